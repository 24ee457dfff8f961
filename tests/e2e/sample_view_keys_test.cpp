// The view's keys and the jump in the sample game, played by the bound keys out of Podish: keypad + pressed twenty
// times zooms the view in, keypad - forty times out, ] brings the normal view back; F5 turns the view with the car,
// F7 tilts it with the speed and F6 widens it with the speed; Insert held 1.4 s fills the jump's charge, and let go
// the car stays on the ground (the sample's jump has no force, as README says). The run prints what it measures;
// the test checks it against what README says. A second run presses the zoom keys as a player does while driving,
// each press held a while, and the game keeps driving in the open world.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/current_world.h"
#include "core/view_state.h"
#include "core/world_open.h"
#include "fixtures/key_press.h"
#include "fixtures/sample_game_run.h"
#include "fixtures/sample_game_steps.h"
#include "fixtures/sample_tree.h"
#include "fixtures/tempdir.h"
#include "game/flow/game_rto.h"
#include "game/view/game_view.h"
#include "menus/iscreen_game.h"
#include "units/action_dispatcher.h"
#include "units/tovrel_unit.h"

namespace {

using fixtures::heldKeys;

enum Stage {
    Menu, Leaving, Settle, ZoomIn, ZoomOut, ZoomReset, TurnMode, SlopeMode, ScaleMode, Stop, Charge, Flight, Done
};
Stage stage = Menu;
int pass = 0, stagePass = 0, frames = 0, stageFrame = 0;
int startX = 0, startY = 0, startZ = 0, topZ = 0, baseZoom = 0, leastSlope = 0;
void next(Stage s) {
    stage = s;
    stagePass = 0;
    stageFrame = 0;
}

int wrapped(int d, int size) { return ((d % size) + size + size / 2) % size - size / 2; }

void releaseDriving() {
    for (SDL_Scancode k : {SDL_SCANCODE_UP, SDL_SCANCODE_LEFT, SDL_SCANCODE_RIGHT, SDL_SCANCODE_DOWN})
        heldKeys[k] = 0;
}

void script() {
    if (!fixtures::stagedScriptHead(pass, stagePass, stage, 40000, Menu, Leaving, Done, next)) return;
    if (!world_is_open || frameCount == frames) return;
    frames = frameCount;
    ++stageFrame;
    TovrelUnit* u = actionDispatcher.playerUnit;
    if (!u) return;
    switch (stage) {
    case Leaving:
        if (u->doorState == 1) next(Settle);
        break;
    case Settle:  // out of the gate: 1 s of Up, then the car rolls to a stop
        heldKeys[SDL_SCANCODE_UP] = stageFrame <= 14;
        if (stageFrame == 60) {
            baseZoom = ViewState::zoom;
            std::printf("SCRIPT base zoom %d (car mass %.0f, jump range %d)\n", baseZoom, u->mass, u->jump_distance);
            next(ZoomIn);
        }
        break;
    case ZoomIn:  // twenty presses of keypad +, one every third frame, then the view settles
        if (stageFrame <= 60 && stageFrame % 3 == 0) fixtures::pushKeyPress(SDL_SCANCODE_KP_PLUS);
        if (stageFrame == 120) {
            std::printf("SCRIPT zoomed in %d\n", ViewState::zoom);
            next(ZoomOut);
        }
        break;
    case ZoomOut:  // forty presses of keypad -
        if (stageFrame <= 120 && stageFrame % 3 == 0) fixtures::pushKeyPress(SDL_SCANCODE_KP_MINUS);
        if (stageFrame == 180) {
            std::printf("SCRIPT zoomed out %d\n", ViewState::zoom);
            next(ZoomReset);
        }
        break;
    case ZoomReset:
        if (stageFrame == 1) fixtures::pushKeyPress(SDL_SCANCODE_RIGHTBRACKET);
        if (stageFrame == 80) {
            std::printf("SCRIPT zoom reset %d\n", ViewState::zoom);
            fixtures::pushKeyPress(SDL_SCANCODE_F5);
            next(TurnMode);
        }
        break;
    case TurnMode:  // F5: the view turns with the car while Up and Left drive it round
        heldKeys[SDL_SCANCODE_UP] = heldKeys[SDL_SCANCODE_LEFT] = stageFrame <= 30;
        if (stageFrame == 50) {
            std::printf("SCRIPT turn %d heading %d\n", ViewState::turn, u->heading);
            fixtures::pushKeyPress(SDL_SCANCODE_F5);
            next(SlopeMode);
        }
        break;
    case SlopeMode:  // F7 after the view has turned back: the view tilts with the speed while Up drives on
        if (stageFrame == 60) fixtures::pushKeyPress(SDL_SCANCODE_F7);
        heldKeys[SDL_SCANCODE_UP] = stageFrame > 60 && stageFrame <= 120;
        if (stageFrame > 60 && ViewState::slope < leastSlope) leastSlope = ViewState::slope;
        if (stageFrame == 120) {
            std::printf("SCRIPT slope %d\n", leastSlope);
            fixtures::pushKeyPress(SDL_SCANCODE_F7);
            next(ScaleMode);
        }
        break;
    case ScaleMode:  // F6: the view widens with the speed while Up drives on for 3 s (the zoom follows on a spring)
        if (stageFrame == 40) {
            std::printf("SCRIPT slope back %d\n", ViewState::slope);
            fixtures::pushKeyPress(SDL_SCANCODE_F6);
        }
        heldKeys[SDL_SCANCODE_UP] = stageFrame > 40 && stageFrame <= 100;
        if (stageFrame == 100) {
            std::printf("SCRIPT scaled %d speed %d\n", ViewState::zoom,
                        static_cast<int>(std::lround(std::sqrt(u->V.x * u->V.x + u->V.y * u->V.y))));
            fixtures::pushKeyPress(SDL_SCANCODE_F6);
            releaseDriving();
            next(Stop);
        }
        break;
    case Stop:  // the car comes to rest
        if (stageFrame == 80) {
            startX = u->x;
            startY = u->y;
            startZ = topZ = u->z;
            heldKeys[SDL_SCANCODE_INSERT] = 1;
            next(Charge);
        }
        break;
    case Charge:  // Insert held 20 frames (1.4 s), then let go
        if (stageFrame == 19) std::printf("SCRIPT charge %d\n", u->jump_charge);
        if (stageFrame == 20) {
            heldKeys[SDL_SCANCODE_INSERT] = 0;
            next(Flight);
        }
        break;
    case Flight:
        if (u->z > topZ) topZ = u->z;
        if (stageFrame == 60) {
            const int dx = wrapped(u->x - startX, 2048), dy = wrapped(u->y - startY, 1 << 30);
            std::printf("SCRIPT jump rise %d distance %d\n", topZ - startZ,
                        static_cast<int>(std::lround(std::sqrt(double(dx) * dx + double(dy) * dy))));
            next(Done);
        }
        break;
    default: break;
    }
}

int valueAfter(const std::string& out, const std::string& key) {
    const size_t at = out.find("SCRIPT " + key + " ");
    return at == std::string::npos ? -99999 : std::atoi(out.c_str() + at + 8 + key.size());
}

TEST(SampleViewKeys, TheViewKeysAndTheJumpDoWhatReadmeSays) {
    fixtures::TempDir dir;
    fixtures::writeSampleTree(dir.path());
    fixtures::stayInTowns = false;
    const fixtures::ChildResult r = fixtures::runSampleGame(dir.path(), script);
    ASSERT_EQ(r.exitCode, 0) << r.log;
    const std::string& out = r.out;
    std::printf("%s", out.c_str());
    const int base = valueAfter(out, "base zoom");
    ASSERT_GT(base, 0) << out;
    // Keypad + zooms in toward half the normal width, keypad - out toward one and a half times; ] goes back.
    const int in = valueAfter(out, "zoomed in"), outward = valueAfter(out, "zoomed out");
    EXPECT_LT(in, base * 3 / 4) << out;
    EXPECT_GE(in, base / 2) << out;
    EXPECT_GT(outward, base * 5 / 4) << out;
    EXPECT_LE(outward, base * 3 / 2) << out;
    EXPECT_EQ(valueAfter(out, "zoom reset"), base) << out;
    // F5: the view has turned with the car (of 4096 to a turn).
    const int turn = valueAfter(out, "turn");
    EXPECT_GT(std::abs(wrapped(turn, 4096)), 100) << out;
    // F7: the view tilts at speed (a negative slope, the most it reached while Up drove on).
    EXPECT_LT(valueAfter(out, "slope"), -60) << out;
    // F6: at speed the view widens (the sample car is slow: a twentieth and more at its speed).
    EXPECT_GT(valueAfter(out, "scaled"), base * 21 / 20) << out;
    // The jump: the charge rises while Insert is held; the sample's jump has no force, the car stays down.
    EXPECT_GE(valueAfter(out, "charge"), 15) << out;
    EXPECT_LT(valueAfter(out, "jump rise"), 4) << out;
}

// The zoom keys as a player presses them while driving: out of Podish the car drives forth and back along the road
// (the keyboard repeating the held key as it does), and keypad + is pressed twenty times, each press held 0.28 s
// (4 frames) with 0.21 s between, then keypad - forty times the same way. The run reports the zoom after each
// series, and whether the world stayed open (and why it closed if not).
namespace held {

enum Stage { Menu, Leaving, ZoomIn, ZoomOut, Drive, Done };
Stage stage = Menu;
int pass = 0, stagePass = 0, frames = 0, stageFrame = 0, baseZoom = 0;
bool closedReported = false;
int lastX = 0, lastY = 0;

void next(Stage s) {
    stage = s;
    stagePass = 0;
    stageFrame = 0;
}

void pushKey(Uint32 type, SDL_Scancode code, bool repeat) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.scancode = code;
    e.key.keysym.sym = SDL_GetKeyFromScancode(code);
    e.key.repeat = repeat ? 1 : 0;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    SDL_PushEvent(&e);
}

// The frame's part of a series of `count` presses of `code`, each held 4 frames with 3 frames between: the key goes
// down at the first frame of its 7 and up at the fifth. True once the presses are done.
bool pressSeries(SDL_Scancode code, int count) {
    const int n = (stageFrame - 1) / 7, at = (stageFrame - 1) % 7;
    if (n >= count) return true;
    if (at == 0) {
        heldKeys[code] = 1;
        pushKey(SDL_KEYDOWN, code, false);
    }
    if (at == 4) {
        heldKeys[code] = 0;
        pushKey(SDL_KEYUP, code, false);
    }
    return false;
}

void script() {
    if (!fixtures::stagedScriptHead(pass, stagePass, stage, 40000, Menu, Leaving, Done, next)) return;
    if (!world_is_open) {
        if (stage != Leaving && !closedReported) {
            closedReported = true;
            std::printf("SCRIPT world closed in stage %d frame %d end type %d town %d at %d %d\n", stage, stageFrame,
                        gameEndType, iscreen_in_town, lastX, lastY);
            releaseDriving();
            heldKeys[SDL_SCANCODE_KP_PLUS] = heldKeys[SDL_SCANCODE_KP_MINUS] = 0;
            next(Done);
        }
        return;
    }
    if (frameCount == frames) return;
    frames = frameCount;
    ++stageFrame;
    TovrelUnit* u = actionDispatcher.playerUnit;
    if (!u) return;
    lastX = u->x;
    lastY = u->y;
    if (stage != Leaving) {
        // Driving: 2.8 s forward and 1.4 s back in turn, straight along the road out of the gate (more forward than
        // back, so that the car keeps clear of the gate), the held key repeated by the keyboard as it does.
        const bool forth = (stageFrame - 1) % 60 < 40;
        heldKeys[SDL_SCANCODE_UP] = forth;
        heldKeys[SDL_SCANCODE_DOWN] = !forth;
        pushKey(SDL_KEYDOWN, forth ? SDL_SCANCODE_UP : SDL_SCANCODE_DOWN, true);
    }
    switch (stage) {
    case Leaving:
        if (u->doorState == 1) {
            baseZoom = ViewState::zoom;
            std::printf("SCRIPT base zoom %d\n", baseZoom);
            next(ZoomIn);
        }
        break;
    case ZoomIn:
        if (pressSeries(SDL_SCANCODE_KP_PLUS, 20) && stageFrame == 20 * 7 + 30) {
            std::printf("SCRIPT zoomed in %d\n", ViewState::zoom);
            next(ZoomOut);
        }
        break;
    case ZoomOut:
        if (pressSeries(SDL_SCANCODE_KP_MINUS, 40) && stageFrame == 40 * 7 + 30) {
            std::printf("SCRIPT zoomed out %d\n", ViewState::zoom);
            next(Drive);
        }
        break;
    case Drive:  // driving on for 2 s: the game still drives
        if (stageFrame == 30) {
            std::printf("SCRIPT still driving world %d open %d pending %d\n", CurrentWorld, world_is_open,
                        pendingRTOID);
            releaseDriving();
            next(Done);
        }
        break;
    default: break;
    }
}

}  // namespace held

TEST(SampleViewKeys, ZoomKeysHeldWhileDrivingKeepTheGameDriving) {
    fixtures::TempDir dir;
    fixtures::writeSampleTree(dir.path());
    fixtures::stayInTowns = false;
    const fixtures::ChildResult r = fixtures::runSampleGame(dir.path(), held::script);
    ASSERT_EQ(r.exitCode, 0) << r.log;
    const std::string& out = r.out;
    std::printf("%s", out.c_str());
    EXPECT_EQ(out.find("SCRIPT world closed"), std::string::npos) << out;
    EXPECT_NE(out.find("SCRIPT still driving world 0 open 1 pending 0"), std::string::npos) << out;
    const int base = valueAfter(out, "base zoom");
    ASSERT_GT(base, 0) << out;
    // Keypad + held in turn zooms in down to half the normal width, keypad - out up to one and a half times.
    EXPECT_EQ(valueAfter(out, "zoomed in"), base / 2) << out;
    EXPECT_EQ(valueAfter(out, "zoomed out"), base * 3 / 2) << out;
}

}  // namespace

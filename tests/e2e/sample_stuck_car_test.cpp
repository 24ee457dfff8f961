// The sample game's car driven out of Podish by the bound keys as a new user drives it: forward, then turbo over
// the lake, keys let go on the far side; or into the lake and its own shot fired there. Wherever it comes to rest,
// the keys drive it on: the side hop brings a car lying on its side back onto its wheels, Up then moves it.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "core/world_open.h"
#include "fixtures/key_press.h"
#include "fixtures/sample_game_run.h"
#include "fixtures/sample_game_steps.h"
#include "fixtures/sample_tree.h"
#include "fixtures/tempdir.h"
#include "game/view/game_view.h"
#include "menus/iscreen_game.h"
#include "units/action_dispatcher.h"
#include "units/tovrel_unit.h"
#include "world/bullet_object.h"
#include "world/jump_ball.h"

namespace {

using fixtures::heldKeys;

// The stages of the run, and the frames and passes of the current one.
enum Stage { Menu, Leaving, Forward, Firing, Turbo, Rest, SideHop, Settle, DriveOn, Done };
Stage stage = Menu;
int pass = 0, stagePass = 0, frames = 0, stageFrame = 0;
double restX = 0, restY = 0;
void next(Stage s) {
    stage = s;
    stagePass = 0;
    stageFrame = 0;
}

// The body's up axis against the world's vertical: 1 on its wheels on level ground, about 0 on its side.
double upright(const TovrelUnit* u) { return u->A_l2g(2, 2); }

void report(const char* what, const TovrelUnit* u) {
    std::printf("SCRIPT %s %.0f %.0f %.0f %.2f %d\n", what, u->R.x, u->R.y, u->R.z, upright(u), u->dynamicState);
}

// Frames at the game's 20 a second: Up held 0.8 s, Left Shift added, both let go 3 s after Up was pressed.
constexpr int UpFrames = 16;
int TurboEnd = 60;  // the frame Up and Left Shift are let go
// A run that fires instead: Up held this many frames, then Ctrl held for `firingFrames`.
int driveFrames = 0, firingFrames = 0;
constexpr int RestFrames = 100, HopFrames = 40, SettleFrames = 60, DriveFrames = 60;

void script() {
    if (!fixtures::stagedScriptHead(pass, stagePass, stage, 20000, Menu, Leaving, Done, next)) return;
    if (!world_is_open || frameCount == frames) return;
    frames = frameCount;
    ++stageFrame;
    TovrelUnit* u = actionDispatcher.playerUnit;
    if (!u) return;
    switch (stage) {
    case Leaving:
        if (u->doorState == 1) {
            report("out", u);
            heldKeys[SDL_SCANCODE_UP] = 1;
            next(Forward);
        }
        break;
    case Forward:
        if (firingFrames && stageFrame == driveFrames) {
            heldKeys[SDL_SCANCODE_UP] = 0;
            heldKeys[SDL_SCANCODE_LCTRL] = 1;
            report("firing", u);
            next(Firing);
        } else if (!firingFrames && stageFrame == UpFrames) {
            heldKeys[SDL_SCANCODE_LSHIFT] = 1;
            next(Turbo);
        }
        break;
    case Firing:
        if (stageFrame == firingFrames) {
            heldKeys[SDL_SCANCODE_LCTRL] = 0;
            report("fired", u);
            std::printf("SCRIPT bullets %d jumpballs %d\n", bulletList.count, jumpBallList.count);
            next(Rest);
        }
        break;
    case Turbo:
        if (stageFrame == TurboEnd - UpFrames) {
            heldKeys[SDL_SCANCODE_UP] = heldKeys[SDL_SCANCODE_LSHIFT] = 0;
            report("let-go", u);
            next(Rest);
        }
        break;
    case Rest:
        if (stageFrame == RestFrames) {
            report("rest", u);
            // The side hop's key, held while the car lies on its side.
            if (upright(u) < 0.7) heldKeys[SDL_SCANCODE_END] = 1;
            next(SideHop);
        }
        break;
    case SideHop:
        if (stageFrame == HopFrames) {
            heldKeys[SDL_SCANCODE_END] = 0;
            next(Settle);
        }
        break;
    case Settle:
        if (stageFrame == SettleFrames) {
            report("settled", u);
            restX = u->R.x;
            restY = u->R.y;
            heldKeys[SDL_SCANCODE_UP] = 1;
            next(DriveOn);
        }
        break;
    case DriveOn:
        if (stageFrame == DriveFrames) {
            heldKeys[SDL_SCANCODE_UP] = 0;
            report("drove", u);
            std::printf("SCRIPT moved %.0f\n", std::hypot(fixtures::wrappedDelta(static_cast<int>(u->R.x - restX), 2048),
                                                         fixtures::wrappedDelta(static_cast<int>(u->R.y - restY), 1024)));
            next(Done);
        }
        break;
    default: break;
    }
}

std::string line(const std::string& out, const std::string& key) {
    const std::string tag = "SCRIPT " + key + " ";
    const size_t at = out.find(tag);
    if (at == std::string::npos) return "(none)";
    const size_t from = at + tag.size();
    return out.substr(from, out.find('\n', from) - from);
}

// The run's end: the car on its wheels once it has settled, and the forward key moved it on.
void expectDrivenOn(const fixtures::ChildResult& r) {
    ASSERT_EQ(r.exitCode, 0) << r.log;
    double x, y, z, up;
    int state;
    ASSERT_EQ(std::sscanf(line(r.out, "settled").c_str(), "%lf %lf %lf %lf %d", &x, &y, &z, &up, &state), 5) << r.out;
    EXPECT_GT(up, 0.7) << "the car is still on its side\n" << r.out;
    double moved = 0;
    ASSERT_EQ(std::sscanf(line(r.out, "moved").c_str(), "%lf", &moved), 1) << r.out;
    EXPECT_GT(moved, 40.0) << "the forward key did not move the car\n" << r.out;
}

TEST(SampleStuckCar, TurboOverTheLakeEndsWithACarTheKeysDriveOn) {
    fixtures::TempDir dir;
    fixtures::writeSampleTree(dir.path());
    fixtures::stayInTowns = false;
    // Let go 3 s after Up was pressed (the report's run), and later, when the car is further over the water.
    for (const int end : {60, 100}) {
        SCOPED_TRACE("let go at frame " + std::to_string(end));
        TurboEnd = end;
        driveFrames = firingFrames = 0;
        expectDrivenOn(fixtures::runSampleGame(dir.path(), script));
    }
}

// Into the lake by Up, stopped there, Ctrl (the car's own shot) held for four seconds: the car is not held among
// its own shots, the forward key drives it on.
TEST(SampleStuckCar, CtrlShotsFromTheLakeLeaveTheCarFree) {
    fixtures::TempDir dir;
    fixtures::writeSampleTree(dir.path());
    fixtures::stayInTowns = false;
    driveFrames = 70;
    firingFrames = 80;
    expectDrivenOn(fixtures::runSampleGame(dir.path(), script));
    driveFrames = firingFrames = 0;
}

}  // namespace

// Short presses in the sample game: out of Podish by the bound keys, the car rolling straight, one tap of Left so
// short that the key is up again before the next frame looks at the keyboard. The game takes it as one frame of
// steering: the car turns a little, as a frame of the held key turns it, where before the tap was lost.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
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

namespace {

using fixtures::heldKeys;

// The stages of the run, and the frames and passes of the current one.
enum Stage { Menu, Leaving, Rolling, Tapped, Done };
Stage stage = Menu;
int pass = 0, stagePass = 0, frames = 0, stageFrame = 0, headingBefore = 0;
bool tap = true;  // false: the same run without the tap
void next(Stage s) {
    stage = s;
    stagePass = 0;
    stageFrame = 0;
}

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
            heldKeys[SDL_SCANCODE_UP] = 1;
            next(Rolling);
        }
        break;
    case Rolling:  // 1 s of Up along the road, then (in the tapping run) Left tapped, Up still held
        if (stageFrame == 20) {
            headingBefore = u->heading;
            if (tap) fixtures::pushKeyPress(SDL_SCANCODE_LEFT);  // down and up in the same pass
            next(Tapped);
        }
        break;
    case Tapped:
        if (stageFrame == 1) std::printf("SCRIPT rudder %d\n", u->rudder);
        if (stageFrame == 20) {
            heldKeys[SDL_SCANCODE_UP] = 0;
            const int d = (u->heading - headingBefore + 6144) % 4096 - 2048;
            std::printf("SCRIPT turned %d\n", d);
            next(Done);
        }
        break;
    default: break;
    }
}

int turned(const fixtures::ChildResult& r) {
    const size_t at = r.out.find("SCRIPT turned ");
    return at == std::string::npos ? 9999 : std::atoi(r.out.c_str() + at + 14);
}

TEST(SampleShortPress, ATapOfTheTurnKeyShorterThanAFrameTurnsTheCarALittle) {
    fixtures::TempDir dir;
    fixtures::writeSampleTree(dir.path());
    fixtures::stayInTowns = false;
    tap = false;
    const fixtures::ChildResult straight = fixtures::runSampleGame(dir.path(), script);
    tap = true;
    const fixtures::ChildResult tapped = fixtures::runSampleGame(dir.path(), script);
    ASSERT_EQ(straight.exitCode, 0) << straight.log;
    ASSERT_EQ(tapped.exitCode, 0) << tapped.log;
    const int without = turned(straight), with = turned(tapped);
    ASSERT_NE(without, 9999) << straight.out;
    ASSERT_NE(with, 9999) << tapped.out;
    // Of 4096 to a turn: a frame of steering turns the rolling car by some units (left is the heading's plus
    // side), and by far less than the 200 (about 17 degrees) of eight frames of the held key.
    EXPECT_GT(std::abs(with - without), 4) << "the tap was lost: " << with << " against " << without;
    EXPECT_LT(std::abs(with - without), 200) << with << " against " << without;
}

}  // namespace

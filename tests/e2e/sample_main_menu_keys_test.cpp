// The main menu of the sample game as a player meets it: the window appears under a pointer at rest at its centre
// (the platform reports a motion there) and Return starts a new game, as the menu's default entry says; and on a
// key-binding screen, Escape while a field waits for its key keeps the old key and the screen, the next Escape
// goes back to the main menu.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <string>

#include "core/world_open.h"
#include "fixtures/key_press.h"
#include "fixtures/sample_game_run.h"
#include "fixtures/sample_game_steps.h"
#include "fixtures/sample_talk_steps.h"
#include "fixtures/sample_tree.h"
#include "fixtures/tempdir.h"
#include "menus/iscreen_game.h"
#include "menus/iscreen_records.h"

namespace {

int pass = 0, stage = 0, waitUntil = 0;
void next(int after) {
    ++stage;
    waitUntil = pass + after;
}
void quit() {
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
}
const char* screenName() {
    const iScrScreen* s = iscreen_dispatcher ? iscreen_dispatcher->curScreen : nullptr;
    return s ? s->name.c_str() : "none";
}
const char* fieldText(const char* element) {
    const iScrScreen* s = iscreen_dispatcher ? iscreen_dispatcher->curScreen : nullptr;
    iScrListItem* e = s ? s->find(element) : nullptr;
    return e ? static_cast<iScrStringElement*>(e)->text : "?";
}

// The pointer at rest at the window's centre when the window appears: the platform's motion there.
void pointerAtCentre() {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = 400;
    e.motion.y = 300;
    SDL_PushEvent(&e);
}

void firstStartScript() {
    ++pass;
    if (pass == 8000) {
        std::printf("SCRIPT stuck %d %s\n", stage, screenName());
        quit();
    }
    if (pass < waitUntil) return;
    switch (stage) {
    case 0:
        if (iscreen_dispatcher && iscreen_dispatcher->curScreen) {
            pointerAtCentre();
            next(60);
        }
        break;
    case 1:
        if (!fixtures::buttonEventRunning()) {
            const iScrObject* o = iscreen_dispatcher->curScreen->selected;
            std::printf("SCRIPT chosen %s\n", o ? o->name.c_str() : "none");
            fixtures::pushKeyPress(SDL_SCANCODE_RETURN);
            next(200);
        }
        break;
    case 2:
        std::printf("SCRIPT after-return %s world %d\n", iscreen_running ? screenName() : "game", world_is_open ? 1 : 0);
        quit();
        next(100000);
        break;
    default: break;
    }
}

void bindingScript() {
    ++pass;
    if (pass == 8000) {
        std::printf("SCRIPT stuck %d %s\n", stage, screenName());
        quit();
    }
    if (pass < waitUntil) return;
    // While the field waits for its key, its event runs: the key goes to it then.
    if (stage != 3 && fixtures::buttonEventRunning()) return;
    switch (stage) {
    case 0:
        if (iscreen_dispatcher && iscreen_dispatcher->curScreen) next(40);
        break;
    case 1:  // Down to "Key bindings", Return
        if (fixtures::keyTowardMenuEntry("Key bindings") == 2) next(40);
        break;
    case 2:
        std::printf("SCRIPT screen %s\n", screenName());
        fixtures::clickScreenObject("Key3");  // "Forward"'s first field
        next(20);
        break;
    case 3:
        std::printf("SCRIPT waiting [%s]\n", fieldText("KeyID3"));
        fixtures::pushKeyPress(SDL_SCANCODE_ESCAPE);
        next(60);
        break;
    case 4:
        std::printf("SCRIPT after-escape %s [%s]\n", screenName(), fieldText("KeyID3"));
        fixtures::pushKeyPress(SDL_SCANCODE_ESCAPE);
        next(60);
        break;
    case 5:
        std::printf("SCRIPT second-escape %s\n", screenName());
        quit();
        next(100000);
        break;
    default: break;
    }
}

bool has(const std::string& out, const std::string& text) { return out.find(text) != std::string::npos; }

TEST(SampleMainMenuKeys, ReturnOnAFirstStartWithThePointerAtTheCentreStartsANewGame) {
    fixtures::TempDir dir;
    fixtures::writeSampleTree(dir.path());
    fixtures::stayInTowns = true;
    const fixtures::ChildResult r = fixtures::runSampleGame(dir.path(), firstStartScript);
    ASSERT_EQ(r.exitCode, 0) << r.log;
    EXPECT_TRUE(has(r.out, "SCRIPT chosen New game")) << r.out;
    // The new game's first town: its screen is named after the town (the world opens when the town is left).
    EXPECT_TRUE(has(r.out, "SCRIPT after-return Podish world 0")) << r.out;
}

TEST(SampleMainMenuKeys, EscapeOnAWaitingBindingFieldKeepsTheKeyAndTheScreen) {
    fixtures::TempDir dir;
    fixtures::writeSampleTree(dir.path());
    const fixtures::ChildResult r = fixtures::runSampleGame(dir.path(), bindingScript);
    ASSERT_EQ(r.exitCode, 0) << r.log;
    EXPECT_TRUE(has(r.out, "SCRIPT screen Controls screen")) << r.out;
    EXPECT_TRUE(has(r.out, "SCRIPT waiting [_]") || has(r.out, "SCRIPT waiting [ ]")) << r.out;  // the cursor blinks
    EXPECT_TRUE(has(r.out, "SCRIPT after-escape Controls screen [Up]")) << r.out;
    EXPECT_TRUE(has(r.out, "SCRIPT second-escape Main menu")) << r.out;
}

}  // namespace

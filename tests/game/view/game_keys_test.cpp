// The key handler while driving: (keys held, key pressed) -> (state changes, output lines).
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "fixtures/memory_frame.h"
#include "fixtures/tempdir.h"
#include "core/controls.h"
#include "game/view/game_keys.h"
#include "game/view/game_view.h"
#include "media/screenshot.h"
#include "interface/acs_menu.h"
#include "lib/zurur/xrto.h"
#include "units/camera_state.h"
#include "game/view/game_view_state.h"
#include "interface/interface_state.h"

namespace {

// One entry per scancode, nonzero while that key is held. It lives at namespace scope because
// fakeKeyboard is handed over as a plain function pointer and has no object to keep state in.
std::vector<Uint8> keyboard(512);
// Has the shape of SDL_GetKeyboardState: the array is returned and its length goes out through the
// pointer. The length is written without a test, so the caller has to pass a real int.
const Uint8* fakeKeyboard(int* length) {
    *length = static_cast<int>(keyboard.size());
    return keyboard.data();
}

// The state the handler reads and changes.
struct State {
    int pause = 0;
    int turn = 0, slope = 0, scale = 0;
    int zoom = 400;      // cameraZoomTarget
    int flags = 0;       // game view flags
    int timer = 50;      // the game frame's Timer
    // Comparing whole states makes a case fail when a key changes a field it should leave alone,
    // not just when the expected field is wrong.
    bool operator==(const State&) const = default;
};

std::ostream& operator<<(std::ostream& os, const State& s) {
    return os << "{pause " << s.pause << ", turn " << s.turn << ", slope " << s.slope << ", scale " << s.scale
              << ", zoom " << s.zoom << ", flags " << s.flags << ", timer " << s.timer << "}";
}

// The table uses designated initialisers, so a field that is not named keeps its State default. An
// empty before is therefore the unpaused state with zoom 400 and timer 50, and an empty after
// expects exactly that state again.
struct Case {
    const char* name;
    std::vector<int> held;  // scancodes held down
    int mods;               // SDL modifier state
    int captured;           // keyboardTaken
    State before;
    int key;
    State after;
    const char* output;
};

class GameKeys : public testing::Test {
protected:
    iGameMap view;
    // Registered in the runtime object table by SetUp, so that the timer change made by the keypad
    // divide key can be read back from here.
    XRuntimeObject frame{1, 50};

    void SetUp() override {
        controls_create();
        controlsKeyboardState = fakeKeyboard;
        // The zoom limits follow from this width: 400 gives a floor of 200, a ceiling of 600 and a
        // reset value of 400, the numbers the zoom cases expect.
        view.xsize = 400;
        iGameMapPtr = &view;
        rto_table_create(13);
        rto_register(&frame);
    }
    void TearDown() override {
        // SDL keeps the modifier state for the whole process, so a Ctrl left set here would still
        // be held in the next test.
        SDL_SetModState(KMOD_NONE);
    }

    void put(const State& s) {
        pauseState = s.pause;
        cameraTurnMode = s.turn;
        cameraSlopeMode = s.slope;
        // State has one scale field for two globals. They start equal here, and get() checks that
        // the handler has moved them together.
        cameraScaleMode = cameraScaleMode2 = s.scale;
        cameraZoomTarget = s.zoom;
        view.flags = s.flags;
        frame.Timer = s.timer;
    }
    State get() {
        EXPECT_EQ(cameraScaleMode, cameraScaleMode2);
        return {pauseState, cameraTurnMode, cameraSlopeMode, cameraScaleMode, cameraZoomTarget, view.flags, frame.Timer};
    }
};

}  // namespace

TEST_F(GameKeys, KeysAndHeldBindings) {
    const int LCTRL = KMOD_LCTRL, RCTRL = KMOD_RCTRL, LSHIFT = KMOD_LSHIFT, RSHIFT = KMOD_RSHIFT, LALT = KMOD_LALT;
    // One key press moves the zoom by 8, so 400 becomes 392 or 408, and 204 is stopped at 200
    // instead of reaching 196. The overlay is the bit of value 4: flags 5 become 1, which shows
    // that the other bit survives. The keypad divide key still works in a pause, unlike F5, F6, F7
    // and the zoom.
    const Case cases[] = {
        {"Escape pauses", {}, 0, 0, {}, 41, {.pause = 1}, "road.KeyCenter:41\n"},
        {"Escape while paused only prints", {}, 0, 0, {.pause = 2}, 41, {.pause = 2}, "road.KeyCenter:41\n"},
        {"Escape with the pause requested", {}, 0, 0, {.pause = 1}, 41, {.pause = 1}, "road.KeyCenter:41\n"},
        {"F5 turn mode on", {}, 0, 0, {}, 62, {.turn = 1}, ""},
        {"F5 turn mode off", {}, 0, 0, {.turn = 1}, 62, {}, ""},
        {"F5 while paused", {}, 0, 0, {.pause = 1}, 62, {.pause = 1}, ""},
        {"F6 both scale flags", {}, 0, 0, {.scale = 1}, 63, {}, ""},
        {"F6 on", {}, 0, 0, {}, 63, {.scale = 1}, ""},
        {"F6 while paused", {}, 0, 0, {.pause = 3}, 63, {.pause = 3}, ""},
        {"F7 slope mode", {}, 0, 0, {}, 64, {.slope = 1}, ""},
        {"F7 while paused", {}, 0, 0, {.pause = 2, .slope = 1}, 64, {.pause = 2, .slope = 1}, ""},
        {"Ctrl+PrintScreen overlay on", {}, LCTRL, 0, {}, 70, {.flags = 4}, ""},
        {"Ctrl+PrintScreen overlay off", {}, RCTRL, 0, {.flags = 5}, 70, {.flags = 1}, ""},
        {"PrintScreen without Ctrl", {}, LSHIFT | LALT, 0, {}, 70, {}, ""},
        {"Shift+keypad divide unpaced", {}, RSHIFT, 0, {}, 84, {.timer = 0}, ""},
        {"Ctrl+keypad divide slow", {}, LCTRL, 0, {.timer = 0}, 84, {.timer = 500}, ""},
        {"keypad divide alone", {}, LALT, 0, {}, 84, {}, ""},
        {"Ctrl+keypad divide while paused", {}, LCTRL, 0, {.pause = 2}, 84, {.pause = 2, .timer = 0}, ""},
        // Zoom: on every key while the binding is held, not only its own key.
        {"zoom in on any key", {87}, 0, 0, {}, 4, {.zoom = 392}, ""},
        {"zoom in on its own key", {87}, 0, 0, {}, 87, {.zoom = 392}, ""},
        {"zoom in stops at half the width", {87}, 0, 0, {.zoom = 204}, 4, {.zoom = 200}, ""},
        {"zoom in at the floor", {87}, 0, 0, {.zoom = 200}, 4, {.zoom = 200}, ""},
        {"zoom out", {86}, 0, 0, {}, 30, {.zoom = 408}, ""},
        {"zoom out stops at one and a half widths", {86}, 0, 0, {.zoom = 596}, 30, {.zoom = 600}, ""},
        {"zoom reset", {48}, 0, 0, {.zoom = 123}, 30, {.zoom = 400}, ""},
        {"zoom in then out", {87, 86}, 0, 0, {}, 30, {}, ""},
        {"zoom in, out, then reset", {87, 86, 48}, 0, 0, {.zoom = 250}, 30, {.zoom = 400}, ""},
        {"zoom while paused", {87, 48}, 0, 0, {.pause = 2, .zoom = 300}, 30, {.pause = 2, .zoom = 300}, ""},
        {"no zoom once Escape has paused", {87}, 0, 0, {}, 41, {.pause = 1}, "road.KeyCenter:41\n"},
        {"F5 and zoom", {87}, 0, 0, {}, 62, {.turn = 1, .zoom = 392}, ""},
        {"nothing held, other key", {}, 0, 0, {.zoom = 300}, 30, {.zoom = 300}, ""},
        // The in-game menu or the chat owns the keyboard: nothing at all.
        {"captured Escape", {87}, 0, 1, {}, 41, {}, ""},
        {"captured F5", {}, 0, 1, {}, 62, {}, ""},
        {"captured Ctrl+PrintScreen", {}, LCTRL, 1, {}, 70, {}, ""},
    };
    for (const Case& c : cases) {
        // Clears the keys of the previous case; without it the held bindings would add up from
        // case to case.
        keyboard.assign(512, 0);
        for (int k : c.held)
            keyboard[static_cast<size_t>(k)] = 1;
        SDL_SetModState(static_cast<SDL_Keymod>(c.mods));
        keyboardTaken = c.captured;
        put(c.before);
        // The capture wraps the handler call alone, so the expected text is exactly what that one
        // key prints.
        testing::internal::CaptureStdout();
        gameKeyHandler(c.key);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(get(), c.after) << c.name;
        EXPECT_EQ(out, c.output) << c.name;
    }
}

TEST_F(GameKeys, ZoomFollowsTheBindingsAndTheViewWidth) {
    view.xsize = 640;
    // After these two calls 87 no longer zooms in and 20 does, which shows that the handler looks
    // the keys up in the bindings at each press instead of using fixed scancodes.
    controls_set_binding(26, 0, 0);
    controls_set_binding(26, 20, 1);  // zoom in on Q
    keyboard.assign(512, 0);
    keyboard[87] = 1;                 // the old zoom-in key does nothing now
    put({.zoom = 400});
    gameKeyHandler(4);
    EXPECT_EQ(cameraZoomTarget, 400);
    keyboard[20] = 1;
    put({.zoom = 330});
    gameKeyHandler(4);
    EXPECT_EQ(cameraZoomTarget, 322);
    // 325 - 8 = 317 lies below the floor for a width of 640, so the zoom stops at 320.
    put({.zoom = 325});
    gameKeyHandler(4);
    EXPECT_EQ(cameraZoomTarget, 320);  // 640 * 128 >> 8
    // No put() comes before this press: the zoom starts from the 320 left above and the reset
    // takes it to the view width, 640.
    keyboard.assign(512, 0);
    keyboard[48] = 1;
    gameKeyHandler(4);
    EXPECT_EQ(cameraZoomTarget, 640);
}

TEST_F(GameKeys, F11TakesAScreenshotEvenWhilePaused) {
    fixtures::TempDir dir;
    // The screenshot goes to the working directory. The change of directory is declared after the
    // temporary directory, so it is undone first and the directory is no longer in use when it is
    // removed.
    fixtures::ScopedChdir cd(dir.path());
    fixtures::MemoryFrame image(16, 8, 3);
    // The counter gives the number in the file name, so it has to start at 0 for the names
    // expected below.
    screenshotCount = 0;
    put({.pause = 2});
    keyboard.assign(512, 0);
    testing::internal::CaptureStdout();
    gameKeyHandler(68);
    gameKeyHandler(68);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "ScreenShot name:Tovrels0000.bmp\nScreenShot name:Tovrels0001.bmp\n");
    EXPECT_EQ(screenshotCount, 2);
    EXPECT_NE(fixtures::readFile(dir.file("Tovrels0001.bmp")), "");
    // The key leaves the pause and the other handler state as they were.
    EXPECT_EQ(get(), (State{.pause = 2}));
    screenshotCount = 0;
}

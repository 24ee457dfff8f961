// Key bindings: the default table, resets and keep flags, lookups, held-state tests and "controls.dat".
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "fixtures/child.h"
#include "fixtures/le_bytes.h"
#include "fixtures/tempdir.h"
#include "core/controls.h"
#include "lib/joystick/xjoystick.h"
#include "lib/zurur/xevent.h"
#include "game/view/game_view_state.h"

namespace {

// The default bindings, action by action, slot 0 and slot 1 (SDL scancodes).
const int defaultBindings[37][2] = {
    {0, 0},     {80, 0},  {79, 0},  {82, 0},  {81, 0},  {77, 54},  {78, 55},  {75, 0},  {74, 0},  {73, 56},
    {225, 0},   {0, 0},   {40, 0},  {44, 0},  {30, 0},  {31, 0},   {32, 0},   {33, 0},  {224, 228}, {43, 0},
    {58, 0},    {59, 0},  {60, 0},  {62, 0},  {63, 0},  {64, 0},   {87, 0},   {86, 0},  {48, 0},  {6, 0},
    {34, 0},    {257, 0}, {43, 0},  {53, 0},  {22, 0},  {69, 0},   {67, 0},
};

std::vector<uint8_t> controlsFile(int actions, int slots, const std::vector<int32_t>& entries) {
    std::vector<uint8_t> out;
    fixtures::putLE32(out, static_cast<uint32_t>(actions));
    fixtures::putLE32(out, static_cast<uint32_t>(slots));
    for (int32_t e : entries)
        fixtures::putLE32(out, static_cast<uint32_t>(e));
    return out;
}

std::vector<int32_t> defaultEntries() {
    std::vector<int32_t> v;
    for (const auto& a : defaultBindings) {
        v.push_back(a[0]);
        v.push_back(a[1]);
    }
    return v;
}

std::vector<int32_t> currentEntries() {
    return std::vector<int32_t>(controlsTable->current, controlsTable->current + CONTROL_BINDING_COUNT);
}

// A keyboard state of a given length (so that ASan sees any read past it) with some scancodes held.
std::vector<Uint8> keyboard(512);
const Uint8* fakeKeyboard(int* length) {
    if (length)
        *length = static_cast<int>(keyboard.size());
    return keyboard.data();
}

// Each test starts without a table, as the program does, and with a fake keyboard.
class Controls : public testing::Test {
protected:
    void SetUp() override {
        gameViewStateReset();
        keyboard.assign(512, 0);
        controlsKeyboardState = fakeKeyboard;
    }
    void TearDown() override { gameViewStateReset(); }
};

}  // namespace

TEST_F(Controls, WithoutATableNothingIsBoundAndNothingChanges) {
    controls_set_binding(3, 99, 0);
    controls_reset_defaults();
    EXPECT_EQ(controlsTable, nullptr);
    EXPECT_EQ(controls_binding(3, 0), 0);
    EXPECT_EQ(controls_has_key(0, 0), 0);
    EXPECT_EQ(controls_action_of_key(80), -1);
    EXPECT_EQ(controls_action_pressed(3), 0);
    fixtures::TempDir dir;
    fixtures::ScopedChdir cd(dir.path());
    controls_save();
    controls_load();
    EXPECT_EQ(fixtures::readFile(dir.file("controls.dat")), "");
}

TEST_F(Controls, TheSavedDefaultTableIsByteForByteTheFileLayout) {
    controls_create();
    fixtures::TempDir dir;
    fixtures::ScopedChdir cd(dir.path());
    controls_save();
    const std::string bytes = fixtures::readFile(dir.file("controls.dat"));
    const std::vector<uint8_t> expected = controlsFile(37, 2, defaultEntries());
    ASSERT_EQ(bytes.size(), 304u);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.end()), expected);
    for (int a = 0; a < 37; ++a)
        EXPECT_EQ(controlsTable->keep[a], a == 31 ? 2 : 0) << a;
}

TEST_F(Controls, ResetKeepsTheJoystickDirectionButtonOnlyAfterTheFirstReset) {
    controls_create();
    EXPECT_EQ(controlsResetDone, 1);
    controls_set_binding(31, 0x10000000 + 4, 0);
    controls_set_binding(3, 26, 0);
    controls_clear_binding(5, 1);
    controls_reset_defaults();
    EXPECT_EQ(controls_binding(31, 0), 0x10000000 + 4);
    EXPECT_EQ(controls_binding(3, 0), 82);
    EXPECT_EQ(controls_binding(5, 1), 54);
    // A table created again after the first reset copies only the actions that are not kept: with the run's
    // first reset done, 31 keeps the zero it was allocated with.
    delete controlsTable;
    controlsTable = nullptr;
    controls_create();
    EXPECT_EQ(controls_binding(31, 0), 0);
    EXPECT_EQ(controls_binding(1, 0), 80);
}

TEST_F(Controls, LookupsByCode) {
    controls_create();
    EXPECT_EQ(controls_has_key(5, 54), 1);
    EXPECT_EQ(controls_has_key(5, 77), 1);
    EXPECT_EQ(controls_has_key(5, 55), 0);
    EXPECT_EQ(controls_has_key(1, 0), 1);   // slot 1 unbound
    EXPECT_EQ(controls_has_key(18, 0), 0);  // both slots bound
    EXPECT_EQ(controls_action_of_key(43), 19);  // Tab: 19 and 32
    EXPECT_EQ(controls_action_of_key(228), 18);
    EXPECT_EQ(controls_action_of_key(0), 0);
    EXPECT_EQ(controls_action_of_key(12345), -1);
    controls_set_binding(36, 12345, 1);
    EXPECT_EQ(controls_action_of_key(12345), 36);
    // Out-of-range actions and slots read as unbound and change nothing.
    controls_set_binding(37, 5, 0);
    controls_set_binding(2, 5, 2);
    controls_set_binding(-1, 5, 0);
    EXPECT_EQ(controls_binding(37, 0), 0);
    EXPECT_EQ(controls_binding(2, 2), 0);
    EXPECT_EQ(currentEntries(), [] {
        auto v = defaultEntries();
        v[73] = 12345;
        return v;
    }());
}

TEST_F(Controls, LoadReplacesTheBindingsOnlyFromAFileWithTheRightCounts) {
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        std::vector<int32_t> expected;  // the current table afterwards
    };
    std::vector<int32_t> custom;
    for (int i = 0; i < 74; ++i)
        custom.push_back(1000 + i);
    std::vector<int32_t> twoReplaced = defaultEntries();
    twoReplaced[0] = 1000;
    twoReplaced[1] = 1001;
    std::vector<uint8_t> shortFile = controlsFile(37, 2, {1000, 1001});
    shortFile.insert(shortFile.end(), {0x11, 0x22, 0x33});  // a partial third entry
    std::vector<uint8_t> longFile = controlsFile(37, 2, custom);
    longFile.insert(longFile.end(), 40, 0x7F);
    const std::vector<Case> cases = {
        {"whole file", controlsFile(37, 2, custom), custom},
        {"trailing bytes ignored", longFile, custom},
        {"short file replaces what it holds", shortFile, twoReplaced},
        {"counts only", controlsFile(37, 2, {}), defaultEntries()},
        {"36 actions", controlsFile(36, 2, custom), defaultEntries()},
        {"3 slots", controlsFile(37, 3, custom), defaultEntries()},
        {"header cut", {37, 0, 0, 0, 2, 0}, defaultEntries()},
        {"empty", {}, defaultEntries()},
    };
    for (const Case& c : cases) {
        SetUp();
        controls_create();
        fixtures::TempDir dir;
        fixtures::ScopedChdir cd(dir.path());
        fixtures::writeFile(dir.file("controls.dat"), std::vector<unsigned char>(c.file.begin(), c.file.end()));
        controls_load();
        EXPECT_EQ(currentEntries(), c.expected) << c.name;
    }
    // A valid file replaces kept actions too; a missing one changes nothing.
    SetUp();
    controls_create();
    fixtures::TempDir dir;
    fixtures::ScopedChdir cd(dir.path());
    controls_load();
    EXPECT_EQ(currentEntries(), defaultEntries());
    const std::vector<uint8_t> customFile = controlsFile(37, 2, custom);
    fixtures::writeFile(dir.file("controls.dat"), std::vector<unsigned char>(customFile.begin(), customFile.end()));
    controls_load();
    EXPECT_EQ(controls_binding(31, 0), 1062);
    // Saved and loaded again: the same bytes.
    controls_set_binding(9, 0x4000000 + 13, 1);
    controls_save();
    std::vector<int32_t> saved = currentEntries();
    controls_reset_defaults();
    controls_load();
    EXPECT_EQ(currentEntries(), saved);
}

TEST_F(Controls, HeldKeysByScancodeAndByKeycode) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();  // the keymap behind keycodes
    controls_create();
    keyboard[55] = 1;  // Period: slot 1 of action 6
    EXPECT_EQ(controls_action_pressed(6), 1);
    EXPECT_EQ(controls_action_pressed(5), 0);
    EXPECT_EQ(controls_action_pressed(0), 0);  // unbound: scancode 0 is never read
    keyboard[0] = 1;
    EXPECT_EQ(controls_action_pressed(0), 0);
    controls_set_binding(28, 0x40000000 | 87, 0);  // SDLK_KP_PLUS, the keycode of scancode 87
    EXPECT_EQ(controls_action_pressed(28), 0);
    keyboard[87] = 1;
    EXPECT_EQ(controls_action_pressed(28), 1);
    // A keycode of no key (0x40000000 | 55: the Period key's keycode is '.') is never held, not even by
    // reading scancode 0.
    controls_set_binding(26, 0x40000000 | 55, 0);
    EXPECT_EQ(controls_action_pressed(26), 0);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Up tapped and let go before the frame looks (the keyboard state shows it up): Forward counts as held until the
// frame's end clears the presses; Down, never pressed, is not held.
TEST_F(Controls, AKeyTappedSinceTheLastFrameCountsAsHeld) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    controls_create();
    xt_clear_key_presses();
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = SDL_SCANCODE_UP;
    SDL_PushEvent(&e);
    e.type = SDL_KEYUP;
    SDL_PushEvent(&e);
    xt_poll_events();
    EXPECT_EQ(keyboard[SDL_SCANCODE_UP], 0);
    EXPECT_EQ(controls_action_pressed(ACTION_FORWARD), 1);
    EXPECT_EQ(controls_action_pressed(ACTION_BACKWARD), 0);
    xt_clear_key_presses();
    EXPECT_EQ(controls_action_pressed(ACTION_FORWARD), 0);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

TEST_F(Controls, CodesOutsideTheKeyboardStateAreNeverHeld) {
    controls_create();
    keyboard.assign(60, 1);  // a short keyboard state, every key held
    struct Case {
        int32_t code;
        int held;
    };
    const Case cases[] = {
        {59, 1},
        {60, 0},
        {511, 0},
        {0x3FFFFFF, 0},                       // the largest plain code
        {static_cast<int32_t>(0x80000005u), 0},  // negative, no device bit
        {0x10000000 + 3, 0},                  // a joystick button without a joystick
        {0x8000000 + 1, 0},                   // a controller button without a controller
        {0x4000000 + 1, 0},                   // a hat without a joystick
    };
    for (const Case& c : cases) {
        controls_set_binding(3, c.code, 0);
        EXPECT_EQ(controls_action_pressed(3), c.held) << std::hex << c.code;
    }
}

TEST(ControlsDevices, JoystickButtonsAndHatsOfAnOpenJoystick) {
    auto r = fixtures::runInChild([] {
        SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS);
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_UNKNOWN;
        desc.naxes = 2;
        desc.nbuttons = 4;
        desc.nhats = 2;
        desc.name = "Test Stick";
        if (SDL_JoystickAttachVirtualEx(&desc) < 0 || !JoystickDetect())
            std::exit(10);
        static std::vector<Uint8> none(512);
        controlsKeyboardState = [](int* n) -> const Uint8* {
            *n = 512;
            return none.data();
        };
        controls_create();
        SDL_Joystick* j = JoystickGetDevice();
        controls_set_binding(3, 0x10000000 + 3, 0);
        controls_set_binding(4, 0x4000000 + 10 + SDL_HAT_UP, 0);  // hat 1 up
        controls_set_binding(7, 0x4000000 + 10 + SDL_HAT_RIGHTUP, 1);
        controls_set_binding(8, 0x10000000 + 9, 0);                // no such button
        controls_set_binding(1, 0x4000000 + 20 + SDL_HAT_UP, 0);    // no such hat
        controls_set_binding(2, 0x8000000 + 0, 0);                  // a controller button: no controller
        if (controls_action_pressed(3) || controls_action_pressed(4))
            std::exit(11);
        SDL_JoystickSetVirtualButton(j, 3, 1);
        SDL_JoystickSetVirtualHat(j, 1, SDL_HAT_UP);
        SDL_JoystickUpdate();
        if (controls_action_pressed(3) != 1 || controls_action_pressed(4) != 1 || controls_action_pressed(7))
            std::exit(12);
        SDL_JoystickSetVirtualHat(j, 1, SDL_HAT_LEFTUP);  // up-left is not up
        SDL_JoystickUpdate();
        if (controls_action_pressed(4))
            std::exit(13);
        SDL_JoystickSetVirtualHat(j, 1, SDL_HAT_RIGHTUP);
        SDL_JoystickUpdate();
        if (controls_action_pressed(4) || controls_action_pressed(7) != 1)
            std::exit(14);
        if (controls_action_pressed(8) || controls_action_pressed(1) || controls_action_pressed(2))
            std::exit(15);
    });
    EXPECT_EQ(r.exitCode, 0) << r.out;
}

TEST(ControlsDevices, GameControllerButtons) {
    auto r = fixtures::runInChild([] {
        SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS);
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = 6;
        desc.nbuttons = 15;
        desc.nhats = 0;
        desc.name = "Test Pad";
        if (SDL_JoystickAttachVirtualEx(&desc) < 0 || !JoystickDetect() || !JoystickGetController())
            std::exit(10);
        controls_create();
        controls_set_binding(13, 0x8000000 + SDL_CONTROLLER_BUTTON_B, 1);
        controls_set_binding(14, 0x8000000 + 40, 0);  // beyond the controller's buttons
        SDL_Joystick* j = JoystickGetDevice();
        if (controls_action_pressed(13))
            std::exit(11);
        SDL_JoystickSetVirtualButton(j, SDL_CONTROLLER_BUTTON_B, 1);
        SDL_JoystickUpdate();
        SDL_GameControllerUpdate();
        if (controls_action_pressed(13) != 1 || controls_action_pressed(14))
            std::exit(12);
    });
    EXPECT_EQ(r.exitCode, 0) << r.out;
}

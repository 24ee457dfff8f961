// Tests of the joystick reader with SDL virtual devices: detection, polling, direction codes, key codes.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "fixtures/child.h"
#include "lib/joystick/xjoystick.h"
#include "lib/zurur/xevent.h"
#include "lib/zurur/xrto.h"

namespace {

// The tests' own millisecond clock. start() installs fakeTicks as xtTicksFunction, so the refresh
// interval of the queries depends on how far a test moves this number and not on how fast the
// machine runs.
int fakeNow = 1000;
int fakeTicks() { return fakeNow; }

// Returns the index SDL gives the new device, or -1 when attaching fails. Indices follow the order
// of attaching, so the first device of a child is 0 and the second is 1. The name depends on the
// type because the tests compare it with the text that detection prints.
int attach(SDL_JoystickType type, int buttons, int axes = 2, int hats = 1) {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = static_cast<Uint16>(type);
    desc.naxes = static_cast<Uint16>(axes);
    desc.nbuttons = static_cast<Uint16>(buttons);
    desc.nhats = static_cast<Uint16>(hats);
    desc.name = type == SDL_JOYSTICK_TYPE_GAMECONTROLLER ? "Test Pad" : "Test Stick";
    return SDL_JoystickAttachVirtualEx(&desc);
}

// Each test runs in a child so that detection starts from nothing.
class Joystick : public ::testing::Test {
protected:
    // Has to come before attach(), since SDL takes virtual devices only once its joystick
    // subsystem is initialised. The clock is replaced here too, before detection or a query can
    // read the time.
    static void start() {
        SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS);
        xtTicksFunction = fakeTicks;
    }
};

TEST_F(Joystick, ControllerAtIndexOneIsPreferredToAPlainJoystickAtIndexZero) {
    auto r = fixtures::runInChild([] {
        start();
        // The plain stick goes first so that it holds index 0 and a search that took the first
        // device would choose wrongly. The child reports to the parent through its exit code, with
        // a different number for each check that can fail.
        if (attach(SDL_JOYSTICK_TYPE_UNKNOWN, 4) != 0 || attach(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 15) != 1)
            std::exit(10);
        if (!JoystickDetect())
            std::exit(11);
        if (!JoystickGetController() || JoystickGetDevice() != SDL_GameControllerGetJoystick(JoystickGetController()))
            std::exit(12);
        if (!JoystickActive)
            std::exit(13);
    });
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(r.out,
              "Index 'Test Stick' is not a compatible controller.\n"
              "Index '1' is a compatible controller, named 'Test Pad'\n");
}

TEST_F(Joystick, PlainJoystickIsOpenedWhenNoControllerExists) {
    auto r = fixtures::runInChild([] {
        start();
        attach(SDL_JOYSTICK_TYPE_UNKNOWN, 4);
        if (!JoystickDetect() || JoystickGetController() || !JoystickGetDevice())
            std::exit(10);
    });
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(r.out,
              "Index 'Test Stick' is not a compatible controller.\n"
              "Index '0' is a compatible joystick, named 'Test Stick'\n");
}

TEST_F(Joystick, NothingAttachedDetectsNothingAndEveryQueryIsFalse) {
    auto r = fixtures::runInChild([] {
        start();
        if (JoystickDetect() || JoystickActive)
            std::exit(10);
        // The operands run from left to right, and the next one runs only if the one before gave
        // zero or false. All three trace lines in the expected output therefore also prove that
        // all three queries were made. 0x101 is the 257 printed there.
        if (XJoystickInput() != 0 || isJoystickButtonPressed(0x101) || JoystickWhatsPressedNow() != 0)
            std::exit(11);
    });
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(r.out, "XJoystickInput\nisJoystickButtonPressed 257\nJoystickWhatsPressedNow \n");
}

TEST_F(Joystick, DirectionCodesFromTheAxesWhileTheDirectionButtonIsHeld) {
    auto r = fixtures::runInChild([] {
        start();
        attach(SDL_JOYSTICK_TYPE_UNKNOWN, 4);
        JoystickDetect();
        SDL_Joystick* j = JoystickGetDevice();
        struct Case { int x, y, held, expected; };
        // An axis counts as deflected from 16 on, in either direction. {-15, 16} leaves x in the
        // middle and y down, so it gives JOYSTICK_DOWN, while {15, -15} is still the centre. In
        // the last two rows the button is up: the code is 0 although the axes are far out.
        const Case cases[] = {
            {-20000, 10, 1, JOYSTICK_LEFT},   {10, -20000, 1, JOYSTICK_UP},        {20000, 20000, 1, JOYSTICK_DOWN_RIGHT},
            {3, -3, 1, JOYSTICK_CENTER},      {20000, 0, 1, JOYSTICK_RIGHT},       {-16, -16, 1, JOYSTICK_UP_LEFT},
            {16, -16, 1, JOYSTICK_UP_RIGHT},  {-15, 16, 1, JOYSTICK_DOWN},         {-30000, 30000, 1, JOYSTICK_DOWN_LEFT},
            {15, -15, 1, JOYSTICK_CENTER},    {-20000, 10, 0, 0},                  {20000, 20000, 0, 0},
        };
        // The exit code tells which row failed: 20 plus its index, so 27 means the eighth row,
        // {-15, 16}.
        int code = 20;
        for (const Case& c : cases) {
            SDL_JoystickSetVirtualAxis(j, 0, static_cast<Sint16>(c.x));
            SDL_JoystickSetVirtualAxis(j, 1, static_cast<Sint16>(c.y));
            SDL_JoystickSetVirtualButton(j, 1, static_cast<Uint8>(c.held));  // 258 names button 1
            // The clock stands still during this loop, yet every call must see the new values. The
            // 20 ms limit thus belongs to the queries, and a direct XJoystickInput reads the
            // device each time. The axis values are stored even when no direction results.
            if (XJoystickInput() != 1 || JoystickDirection != c.expected || JoystickAxisX != c.x || JoystickAxisY != c.y)
                std::exit(code);
            ++code;
        }
        // Direction button 0: no direction ever.
        JoystickDirectionButton = 0;
        SDL_JoystickSetVirtualAxis(j, 0, -20000);
        XJoystickInput();
        if (JoystickDirection != 0)
            std::exit(40);
    });
    EXPECT_EQ(r.exitCode, 0) << r.out;
}

TEST_F(Joystick, QueriesRefreshAtMostEvery20Ms) {
    auto r = fixtures::runInChild([] {
        start();
        attach(SDL_JOYSTICK_TYPE_UNKNOWN, 40);
        JoystickDetect();
        SDL_Joystick* j = JoystickGetDevice();
        SDL_JoystickSetVirtualButton(j, 3, 1);
        if (!isJoystickButtonPressed(0x101 + 3))
            std::exit(10);
        SDL_JoystickSetVirtualButton(j, 3, 0);
        // The first query refreshed at 1000. At 1019 the button is already up, but the stored
        // state still says pressed; at 1021 more than 20 ms have gone by and the release shows.
        fakeNow += 19;
        if (!isJoystickButtonPressed(0x101 + 3))  // still the state of the first refresh
            std::exit(11);
        fakeNow += 2;
        if (isJoystickButtonPressed(0x101 + 3))
            std::exit(12);
        // A device with 40 buttons reports only buttons 0 to 31.
        SDL_JoystickSetVirtualButton(j, 35, 1);
        SDL_JoystickSetVirtualButton(j, 31, 1);
        fakeNow += 30;
        if (JoystickWhatsPressedNow() != 0x101 + 31)
            std::exit(13);
        if (isJoystickButtonPressed(0x101 + 35) || isJoystickButtonPressed(0x300 + 1))
            std::exit(14);
        // A direction outranks a button; other codes are never pressed.
        SDL_JoystickSetVirtualButton(j, 1, 1);
        SDL_JoystickSetVirtualAxis(j, 1, -20000);
        fakeNow += 30;
        if (JoystickWhatsPressedNow() != JOYSTICK_UP || !isJoystickButtonPressed(JOYSTICK_UP) ||
            isJoystickButtonPressed(JOYSTICK_DOWN) || isJoystickButtonPressed(0x42))
            std::exit(15);
        // Button 31 was down at the last refresh and the clock has not moved since. The query must
        // turn false at once, without waiting for the next refresh.
        JoystickDisable();
        if (isJoystickButtonPressed(0x101 + 31) || XJoystickInput() != 0)
            std::exit(16);
    });
    EXPECT_EQ(r.exitCode, 0) << r.out;
    // Two queries within 20 ms refresh only once.
    const std::string start =
        "isJoystickButtonPressed 260\nXJoystickInput\nisJoystickButtonPressed 260\n"
        "isJoystickButtonPressed 260\nXJoystickInput\n";
    // Detection has printed its own lines before, so the comparison starts at the first query. The
    // expected text is the trace of three queries for code 260 (0x101 + 3): the first and third
    // are followed by a refresh, the second is not.
    const size_t at = r.out.find("isJoystickButtonPressed");
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(r.out.substr(at, start.size()), start);
}

std::vector<std::pair<char, int>> hookCodes;
int onPress(int code) {
    hookCodes.push_back({'p', code});
    return 0;
}
int onRelease(int code) {
    hookCodes.push_back({'u', code});
    return 0;
}

TEST_F(Joystick, DeviceEventsReachTheKeyHooksWithTheirCodes) {
    auto r = fixtures::runInChild([] {
        start();
        attach(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 15, 6, 2);
        JoystickDetect();
        xtMessageBuffer = new XMessageBuffer;
        xt_set_key_handlers(onPress, onRelease);
        SDL_Joystick* j = JoystickGetDevice();
        // Delivers what attaching and opening the device left in the queue. The codes are cleared
        // afterwards, so that what follows comes from the hat alone.
        xt_event_pump();
        hookCodes.clear();
        SDL_JoystickSetVirtualHat(j, 1, SDL_HAT_UP);
        // SDL compares the virtual state with the previous one only in this update, and creates
        // events for the differences. Without an update between up and centred, the hat would seem
        // not to have moved and no code would arrive.
        SDL_JoystickUpdate();
        xt_event_pump();
        SDL_JoystickSetVirtualHat(j, 1, SDL_HAT_CENTERED);
        SDL_JoystickUpdate();
        xt_event_pump();
        // Both changes arrive as presses, and returning to the centre gives no release. The
        // numbers are 10 for hat 1 plus SDL's hat value: 1 for up makes 11, 0 for centred makes
        // 10.
        const std::vector<std::pair<char, int>> hats = {{'p', 0x4000000 + 11}, {'p', 0x4000000 + 10}};
        if (hookCodes != hats)
            std::exit(10);
        hookCodes.clear();
        // Button 0 of the controller (A): a joystick button and a controller button code.
        SDL_JoystickSetVirtualButton(j, 0, 1);
        SDL_JoystickUpdate();
        xt_event_pump();
        SDL_JoystickSetVirtualButton(j, 0, 0);
        SDL_JoystickUpdate();
        xt_event_pump();
        // One physical button gives two kinds of code. They are counted instead of compared as a
        // list, so the test does not depend on whether the joystick or the controller event comes
        // first.
        int joyPress = 0, joyRelease = 0, padPress = 0, padRelease = 0;
        for (auto [k, c] : hookCodes) {
            joyPress += k == 'p' && c == 0x10000000;
            joyRelease += k == 'u' && c == 0x10000000;
            padPress += k == 'p' && c == 0x8000000 + SDL_CONTROLLER_BUTTON_A;
            padRelease += k == 'u' && c == 0x8000000 + SDL_CONTROLLER_BUTTON_A;
        }
        if (joyPress != 1 || joyRelease != 1 || padPress != 1 || padRelease != 1)
            std::exit(11);
    });
    EXPECT_EQ(r.exitCode, 0) << r.out;
}

}  // namespace

// The player's driving controls of a frame: each driving action's default key fills its control, the inverted
// turbo, the keyboard taken by a menu, and the world quant filling the record before anything moves.
#include <gtest/gtest.h>

#include <SDL.h>

#include <vector>

#include "core/view_state.h"
#include "dynamics/vehicle_controls.h"
#include "fixtures/world_builder.h"
#include "game/view/game_view_env.h"
#include "game/objects/world_quant.h"
#include "core/controls.h"
#include "game/view/vehicle_controls_frame.h"
#include "menus/aci_turbo.h"
#include "interface/acs_menu.h"
#include "world/debris.h"

namespace {

std::vector<Uint8> keyboard(512);
const Uint8* fakeKeyboard(int* length) {
    if (length)
        *length = static_cast<int>(keyboard.size());
    return keyboard.data();
}

class VehicleControlsFrame : public testing::Test {
protected:
    void SetUp() override {
        keyboard.assign(512, 0);
        controlsKeyboardState = fakeKeyboard;
        controls_create();  // the default bindings
    }
};

}  // namespace

// Each driving action's default key (slot 0, and slot 1 where there is one) held alone fills its own control only.
TEST_F(VehicleControlsFrame, EachDefaultKeyFillsItsOwnControl) {
    using C = VehicleControls;
    const struct Case {
        int scancode;
        bool C::*control;
    } cases[] = {
        {82, &C::forward},  {81, &C::backward}, {225, &C::turbo},    {6, &C::handBrake},
        {80, &C::turnLeft}, {79, &C::turnRight}, {77, &C::sideLeft}, {54, &C::sideLeft},
        {78, &C::sideRight}, {55, &C::sideRight}, {75, &C::up},      {74, &C::down},
        {73, &C::jump},     {56, &C::jump},
    };
    bool C::*const all[] = {&C::forward, &C::backward, &C::turbo, &C::handBrake, &C::turnLeft, &C::turnRight,
                            &C::sideLeft, &C::sideRight, &C::jump, &C::up, &C::down, &C::keysTaken};
    for (const Case& c : cases) {
        keyboard.assign(512, 0);
        keyboard[c.scancode] = 1;
        const VehicleControls k = readVehicleControls();
        for (bool C::*field : all)
            EXPECT_EQ(k.*field, field == c.control) << "scancode " << c.scancode;
    }
    keyboard.assign(512, 0);
    const VehicleControls none = readVehicleControls();
    for (bool C::*field : all)
        EXPECT_FALSE(none.*field);
}

// The inverted-turbo option turns the turbo on while its key is not held, and leaves it on while it is.
TEST_F(VehicleControlsFrame, TheInvertedTurboIsInTheRecord) {
    const struct {
        bool held;
        int inverted;
        bool turbo;
    } cases[] = {{false, 0, false}, {true, 0, true}, {false, 1, true}, {true, 1, true}};
    for (const auto& c : cases) {
        keyboard[225] = c.held ? 1 : 0;
        turboInverted = c.inverted;
        EXPECT_EQ(readVehicleControls().turbo, c.turbo) << c.held << " " << c.inverted;
    }
}

// While a menu or the chat line has the keyboard, the record says so and holds no control, whatever is held.
TEST_F(VehicleControlsFrame, AMenuHoldingTheKeyboardLeavesNoControls) {
    keyboard[82] = keyboard[73] = keyboard[225] = 1;
    turboInverted = 1;
    keyboardTaken = 1;
    const VehicleControls k = readVehicleControls();
    EXPECT_TRUE(k.keysTaken);
    EXPECT_FALSE(k.forward);
    EXPECT_FALSE(k.jump);
    EXPECT_FALSE(k.turbo);
}

// The world quant fills the frame's record from the keys held when it starts, before any object steps.
TEST(VehicleControlsFrameQuant, TheWorldQuantFillsTheRecordBeforeAnyObjectSteps) {
    game_view_test::FrameGuard guard;  // puts the real keyboard back: the fake one goes in after it
    fixtures::WorldBuilder world{11};
    iGameMap view;
    iGameMapPtr = &view;
    ViewState::cameraX = ViewState::cameraY = 1000;
    view.init(400, 300, 400, 300);
    calcViewProjection();
    keyboard.assign(512, 0);
    controlsKeyboardState = fakeKeyboard;
    controls_create();
    struct Seer : BaseObject {
        VehicleControls seen;
        int steps = 0;
        void Quant() override {
            seen = playerControls;
            ++steps;
        }
    } seer;
    seer.x = seer.y = 1000;
    debrisList.Connect(&seer);
    keyboard[82] = keyboard[80] = 1;  // Up and Left
    worldQuant(gameObjectDispatcher);
    ASSERT_EQ(seer.steps, 1);
    EXPECT_TRUE(seer.seen.forward);
    EXPECT_TRUE(seer.seen.turnLeft);
    EXPECT_FALSE(seer.seen.backward);
    EXPECT_FALSE(seer.seen.keysTaken);
    keyboardTaken = 1;
    worldQuant(gameObjectDispatcher);
    EXPECT_TRUE(seer.seen.keysTaken);
    EXPECT_FALSE(seer.seen.forward);
    iGameMapPtr = nullptr;
}

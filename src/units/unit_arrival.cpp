// The arrival states of a new unit: leaving a town through a gate, coming out of a passage, arriving at a map
// point; the player's armor and energy kept from its previous unit come back.
#include "core/sound_effects.h"
#include "network/net_clock.h"
#include "network/net_connect.h"
#include "network/net_players.h"
#include "terrain/palette_transition.h"
#include "units/action_dispatcher.h"
#include "units/camera.h"
#include "units/tovrel_unit.h"
#include "units/unit_creation.h"
#include "units/unit_net.h"
#include "world/entry_engine.h"
#include "world/interface_calls.h"

namespace {

void restoreSaved(TovrelUnit& unit) {
    if (savedArmor != -1 && savedEnergy != -1) {
        unit.armor = savedArmor;
        unit.energy = savedEnergy;
    }
}

// State 1 at once: the unit drives from where it was placed.
void driveAtOnce(TovrelUnit& unit) {
    unit.doorState = 1;
    unit.doorEngine = nullptr;
    unit.doorTimer = 0;
    unit.doorBusy = 0;
    unit.collisionsOn = 1;
    unit.switch_analysis(0);
}

}  // namespace

void TovrelUnit::leave_town(EnterEngine* gate, SensorDataType* sensor) {
    doorEngine = sensor;
    doorTimer = gate ? gate->exit_time() : 0;
    doorBusy = 1;
    collisionsOn = 1;
    switch_analysis(1);
    if (Status & STATUS_DRIVEN_HERE) restoreSaved(*this);
}

void TovrelUnit::arrive_by_passage(PassageEngine* engine, int32_t ex, int32_t ey, int32_t ez) {
    const bool own = (Status & STATUS_DRIVEN_HERE) != 0;
    if (!own && !inView) {
        driveAtOnce(*this);
        return;
    }
    doorState = 4;
    doorEngine = engine ? engine->action : nullptr;
    doorTimer = engine ? engine->ActiveTime : 0;
    doorBusy = 1;
    collisionsOn = 0;
    switch_analysis(1);
    materialise(Int3(ex, ey, ez), 500);
    if (!own) return;
    actionDispatcher.passageCooldown = 50;
    paletteTransitionQueue.post(2, doorTimer, nullptr);
    camera_fly_to(x, y, 256, 0, 0, doorTimer + 1);
    restoreSaved(*this);
}

void TovrelUnit::arrive_at_point() {
    if (!(Status & STATUS_DRIVEN_HERE)) {
        // A copy of another player's vehicle arrives with the animation only when it is in view and its
        // record was updated less than 2816 units (11 s) ago.
        const auto* record = static_cast<const NetPlayer*>(netRecord);
        const int64_t age = record ? int64_t(net_time()) - body_s32(record->body, 20) : 0;
        if (!record || !inView || age >= 2816 || age <= -2816) {
            driveAtOnce(*this);
            return;
        }
        doorState = 4;
        doorTimer = 120;
        doorBusy = 1;
        collisionsOn = 0;
        switch_analysis(1);
        materialise(Int3(x, y, z), 500);
        place(1, x, y, 255, 0, -heading, 0);
        return;
    }
    if (vehicleChoice != -1) {
        doorState = 21;
        doorEngine = nullptr;
        doorTimer = 100;
        doorBusy = 0;
        collisionsOn = 1;
        switch_analysis(1);
        vehicleChoice = -1;
        paletteTransitionQueue.post(2, 100, nullptr);
        place(8, x, y, z, 0, -heading, 0);
        soundPlay(SOUND_BOOT, 1, 0);
        return;
    }
    doorState = 4;
    doorTimer = 120;
    doorBusy = 1;
    collisionsOn = 0;
    switch_analysis(1);
    materialise(Int3(x, y, z), 500);
    if (!net_game_on || !interfaceCalls.inTown())
        paletteTransitionQueue.post(2, 120, nullptr);
    restoreSaved(*this);
    place(1, x, y, 255, 0, -heading, 0);
}

// The vehicle of a driver of the universe: ektUnitType (energy, armor, cargo, car values) and TovrelUnit with
// its per-frame step.
#pragma once

#include <cstdint>

#include "core/math3d.h"
#include "units/action_unit.h"
#include "units/ai_factor.h"
#include "units/remote_units_standin.h"
#include "universe/ekt_list.h"

class StuffObject;
class SensorDataType;
class MoleProcess;
struct UnitMatrix;

// Status bits of units beyond the object system's own.
constexpr int32_t STATUS_COMPUTER_DRIVEN = 0x4;  // the autopilot of the player's unit, and every AI unit

// Item codes the vehicle step looks at.
enum UnitItemCode : int32_t {
    ITEM_COPTER_RIG = 14,
    ITEM_CUTTER_RIG = 16,
    ITEM_CROT_RIG = 18,
    ITEM_SPY = 22,
    ITEM_RACE_0 = 33,
    ITEM_RACE_1A = 34,
    ITEM_RACE_1B = 35,
    ITEM_RACE_2 = 36,
    ITEM_37 = 37,
    ITEM_38 = 38,
};

class ektUnitType : public ektKernel {
public:
    int32_t cargoCount = 0;
    StuffObject* cargo = nullptr;   // first carried item, the rest linked through cargoNext
    UnitMatrix* slotLayout = nullptr;
    int32_t maxEnergy = 0, maxArmor = 0, armor = 0, energy = 0;  // 16.16
    int32_t energyRegen = 0, energyLow = 0, dropPeriod = 0, dropTimer = 0;
    int32_t jumpReserve = 0;
    int32_t oxygenMax = 0, oxygen = 0;
    int32_t passageMax = 0, passageCount = 0;
    int32_t explosionClass = 0;
    uint8_t carFlags = 0;           // 0x1 special shot, 0x2 carries rigs, 0x4 cutter rig without an item

    virtual ~ektUnitType() = default;
    virtual void ItemsQuant() {}
    virtual void LoadCargo() { cargo = nullptr; }
    virtual void UnloadCargo() {}
    virtual void CheckItem() {}
    virtual void ItemRemoved() {}

    // The first carried item of the code, or null.
    StuffObject* find_item(int32_t code) const;
};

class TovrelUnit : public TrackUnit, public ektUnitType, public aiFactorType {
public:
    int32_t frameCounter = 0;
    int32_t destroyStep = 0;
    int32_t secondId = 0;
    int32_t sendRequest = 0;
    int32_t aiMode = 0;
    int32_t aiEventCounts[3] = {};  // entries of the three AI event lists
    int32_t rigFlags = 0;
    StuffObject* copterItem = nullptr;
    StuffObject* crotItem = nullptr;
    StuffObject* cutterItem = nullptr;
    int32_t raceState = 0;
    int32_t actionRequest = 0;
    int32_t killerClient = 0;
    MoleProcess* signProcesses[3] = {};
    TovrelUnit* exchangePartner = nullptr;
    int32_t exchangeState = 0;
    int32_t doorState = 1, doorTimer = 0, doorBusy = 0, collisionsOn = 1;
    SensorDataType* doorEngine = nullptr;      // the sensor (or door end) the running door state works with
    SensorDataType* previousSensor = nullptr;  // the door sensor of the previous frame
    SensorDataType* currentSensor = nullptr;   // the door sensor touched this frame
    int32_t pushSteps = 0, pushAngle = 0;
    // An inactive town or passage sensor the unit stands at (the AI waits there), and its wait counter.
    SensorDataType* waitingSensor = nullptr;
    int32_t waitingCounter = 1;
    // The AI's current town or passage event: type 4 (object: the town's EnterCenter), 5 (object: the
    // ektPassage), 0 none.
    int32_t aiTargetType = 0;
    void* aiTargetObject = nullptr;
    void* netRecord = nullptr;
    int32_t lastSentArmor = 0, lastSentEnergy = 0;
    int32_t taskFlags = 0;
    int32_t light = 76800, lightMax = 76800, lightLevel = 0;
    int32_t killedByPlayer = 0;
    int32_t presence = 1;           // cleared and set by the door and passage logic
    int32_t dustA = 0, dustB = 0;   // dust words of the terrain contacts
    int32_t autoDrive = 0;          // the player's automatic driving is on
    int32_t netMenuCode = 0;        // code of the unit's entry in the network players menu
    int32_t specialMarker = 0;      // not 0: the map shows the unit with the special marker
    // Network position updates: the pending flag and the tick time of the last update.
    int32_t positionPending = 0;
    int32_t lastPositionTime = 0;
    // Frames left after the unit came up from under the ground (it meets no vehicles and no items meanwhile),
    // and the dig depth of the last frame (0 on the surface, 256 fully dug in).
    int32_t surfacingTimer = 0;
    int32_t previousDigDepth = 0;
    int32_t disguiseFlag = 0;       // set while the unit wears the insect shape of its device
    // Creation and set-up: the colour class of the body, the AI sight distances and wanted item kinds, the
    // AI start delay, the burrow flag and vehicles-menu code, the frame of the last station use, the state
    // record's exchange and kept device bytes, the state record's four times, the last
    // leave time received, the frame of the last impulse sound and the pre-step's previous action request.
    int32_t colourClass = 0;
    int32_t unitSight = 400, itemSight = 400;
    int32_t wantedKind[2] = {-1, -1};
    int32_t aiDelay = 0;
    int32_t burrowFlag = 0, vehiclesMenuCode = 0;
    int32_t lastStationFrame = -1;
    uint8_t exchangeByte = 0, keptDeviceByte = 0;
    int32_t stateTimes[4] = {};
    int32_t lastLeaveTime = 0;
    int32_t lastImpulseFrame = 0;
    int32_t previousActionRequest = 0;

    void Init(ObjectStack* pool) override;
    using GeneralObject::Init;
    // The pre-step: the base one, then the door sensor of this frame becomes the last frame's (a network game's
    // copies of other players' vehicles keep theirs).
    void PreQuant() override;
    void Quant() override;
    void NetEvent(int code, int id, int client, int time, int x, int y, int radius) override;
    void TerrainContact(int x, int y, int strength, int upper, int wheel) override;
    void CrotRigStart() override;
    int CopterRig(int use) override;
    int CrotRig(int use) override;
    int CutterRig(int use) override;
    void Place() override;
    void ReleaseToEkt() override { UnloadCargo(); }
    // A vehicle's contact with another: a touch event of queue 2.
    void Touch(GeneralObject* other) override;
    // The collision test after the motion step: bullets, earlier units, items, creatures, danger zones.
    int TestCollisions() override;
    // The model, then the oxygen and liquid rules and the players' names.
    void DrawQuant() override;
    // World 2: the active explosive objects the unit's bound model reaches while it touches the ground.
    void touch_explosives();
    // The nearest danger zone's sound and task event of the own unit.
    void danger_events();
    // The oxygen and liquid rules of the draw step (door state 1).
    void liquid_rules();
    // A burst of water drops thrown up at the unit.
    void water_burst();
    // In a network game: the names of the players whose universe vehicle this unit is, over it; returns how
    // many were written.
    int draw_player_names();
    // The surfacing timer: 20 when the unit came up from fully dug in, else counting down to 0.
    void surfacing_step();

    // The door and passage step, first in the vehicle step.
    void door_quant();
    // The step of the running door state, and its door-ride part.
    void door_state_step();
    void door_ride_step();
    // The own unit's armor and energy kept for the player's next unit.
    void keep_armor_for_next_unit();
    // Contact with a sensor the unit overlaps: its Touch, a push, the door sensor or the waiting sensor.
    void touch_sensor(SensorDataType* sensor);
    // Particles that fly from the unit's model to the point (r: spread of the rest); only in view.
    void dissolve(const Int3& point, int radius);
    // The reverse of dissolve: particles that gather from a ring around the point into the model.
    void materialise(const Int3& point, int radius, int lifetime = 120);

    void player_controls() {}  // weapon and device controls of the player's unit
    void marks_quant() { surfacing_step(); }  // light and sign markers, the surfacing timer

    // Steps of the vehicle step, in their order.
    void cargo_scan();
    void crossing_test();
    void driving_branch();
    void darkness_step();
    void network_step();

    // Creation (unit_setup.cpp, unit_arrival.cpp): the universe values of the vehicle, the common set-up, the
    // AI choice, and the three ways of arriving on the map.
    void set_from_vehicle(ektTovrel* vehicle);
    void setup();
    void ai_setup();
    // Leaving a town through a gate (doorState 5 or 6 is set by the caller): the gate's entry engine and its
    // action sensor, both null when the town has no gate on this map.
    void leave_town(class EnterEngine* gate, SensorDataType* sensor);
    // Coming out of a passage at (ex, ey, ez): the passage's engine, null when it has none on this map.
    void arrive_by_passage(class PassageEngine* engine, int32_t ex, int32_t ey, int32_t ez);
    void arrive_at_point();

};

// Whether a rig item answers for a unit (the shared body of the three rig slots).
int rig_available(TovrelUnit& unit, int itemCode, int rigFlag, int use);

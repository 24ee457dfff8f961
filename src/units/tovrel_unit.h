// The vehicle of a driver of the universe: ektUnitType (energy, armor, cargo, car values) and TovrelUnit with
// its per-frame step.
#pragma once

#include <cstdint>
#include <vector>

#include "core/math3d.h"
#include "units/action_unit.h"
#include "units/ai_events.h"
#include "units/ai_factor.h"

#include "units/weapon_slot.h"
#include "universe/ekt_list.h"

class StuffObject;
class SensorDataType;
struct ektMechosType;
class MoleProcess;
struct UnitMatrix;

// The stuck limit of a unit without a speed parameter: no stuck test.
constexpr int32_t AI_NO_STUCK_LIMIT = 1 << 24;

// Status bits of units beyond the object system's own.
constexpr int32_t STATUS_COMPUTER_DRIVEN = 0x4;  // the autopilot of the player's unit, and every AI unit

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
    // Every cargo item becomes a forced universe record of the vehicle at its map position and goes back to its
    // pool.
    virtual void UnloadCargo();
    // The touch decision for a map item: 1 take, 2 merge, 3 refuse.
    virtual int CheckItem(StuffObject* /*item*/) { return 3; }
    // An item leaves the unit (it is still in the cargo list).
    virtual void ItemRemoved(StuffObject* /*item*/) {}

    // The item joins the head of the cargo (not mounted).
    void add_item(StuffObject* item);

    // The first carried item of the code, or null.
    StuffObject* find_item(int32_t code) const;
    // The first carried item of the code other than `except`, or null.
    StuffObject* find_other_item(int32_t code, const StuffObject* except) const;
    // Takes the item out of the cargo list (its own links stay as they were); false when it is not carried.
    bool remove_item(StuffObject* item);
    // The first carried item with the network item id, or null.
    StuffObject* find_item_by_id(int32_t id) const;
};

class TovrelUnit : public TrackUnit, public ektUnitType, public aiFactorType {
public:
    // The fields a computer driver's frame reads come first and together (its AI mode, the values the other
    // drivers' scans and reactions read of it, its sight, its decisions and its driving), the weapon slots last:
    // a frame reads a few neighbouring cache lines of the record, not lines spread over all of it. The race state
    // (not 0 while the unit races), the collision switch (0: the unit meets nothing), the sight distances of
    // units and items, the wanted item kinds and the copter rig's item.
    int32_t aiMode = 0;
    int32_t raceState = 0;
    int32_t collisionsOn = 1;
    int32_t unitSight = 400, itemSight = 400;
    int32_t wantedKind[2] = {-1, -1};
    StuffObject* copterItem = nullptr;
    // The AI's current town or passage event: type 4 (object: the town's EnterCenter), 5 (object: the
    // ektPassage), 0 none.
    int32_t aiTargetType = 0;
    void* aiTargetObject = nullptr;
    // The computer driver's decisions (ai_decide.cpp, ai_targets.cpp): movement targets, attack targets and
    // contacts; the four scores; the status word rebuilt every frame (4 and 0x20 always, 8 may fly, 0x80
    // blocked ahead, 0x100 near target); impact and slow memories; the alarm timer and attack stamp; the
    // out-of-ammo and repair flags with the armor threshold; the probe distance; the stuck test (point,
    // counter, distance, limit); the speed parameter; the collector's cargo sums and threshold; the dolly
    // group; the current town or passage event (mirrored in aiTargetType and aiTargetObject); the target check
    // mode; the cloak state (1, or 2 while cloaked) and the damage rate of the mounted guns.
    AiEventList moveTargets, attackTargets;
    AiContactList contacts;
    float scoreAttack = 0, scoreRun = 0, scoreIgnore = 0, scoreNoWay = 0;
    int32_t aiStatus = 0;
    int32_t impactMemory = 0, slowMemory = 0;
    int32_t alarmTimer = 0, attackStamp = 0;
    int32_t outOfAmmo = 0, repairFlag = 0, armorThreshold = 0;
    int32_t probeDistance = 0;
    int32_t stuckX = 0, stuckY = 0, stuckCounter = 0, stuckDistance = 0, stuckLimit = 0;
    int32_t speedParameter = 0;
    int32_t cargoSum = 0, previousCargoSum = 0, cargoThreshold = 0;
    int32_t dollyGroup = 0;
    AiEvent* townEvent = nullptr;
    int32_t targetCheckMode = 0;
    int32_t cloak = 1;
    int32_t sightEntry = -1;  // the unit's entry in the dispatcher's sight grid (units/unit_sight_grid.h)
    int32_t damageRate = 0;
    int32_t shortestRange = 300;    // the smallest Speed x LifeTime of the mounted guns after arming
    // The computer driver's driving (ai_drive.cpp): steer mode (1: the border force corrects the heading),
    // direct-aim sub-state (0 none, 1 fly, 2 jump), jump sub-state (0 ready, 1 jumped, 2 backing) and its
    // counter, the jump range, the speed sum and 30-frame average of the speed target, and the manoeuvre record
    // of a direct drive (start branch, node and point, squared start distance to the point, timer).
    int32_t steerMode = 1, directAimState = 0, jumpState = 0, jumpCounter = 0, jumpRange = 0;
    int32_t speedSum = 0, averageSpeed = 0;
    TrackBranch* startBranch = nullptr;
    TrackNode* startNode = nullptr;
    int32_t startPoint[3] = {};
    int64_t startDistance2 = 0;
    int32_t manoeuvreTimer = 0;
    int32_t frameCounter = 0;
    int32_t destroyStep = 0;
    int32_t secondId = 0;
    int32_t sendRequest = 0;
    int32_t rigFlags = 0;
    StuffObject* crotItem = nullptr;
    StuffObject* cutterItem = nullptr;
    int32_t actionRequest = 0;
    int32_t killerClient = 0;
    MoleProcess* signProcesses[3] = {};
    // A car exchange (car_exchange.cpp): the other vehicle (null: none) and the state (3 just started, 2 cargo
    // handed over, 1 ready to rebuild, 0 done); the partner's car type, place, heading, armor, energy (16.16) and
    // car colour taken at the start.
    TovrelUnit* exchangePartner = nullptr;
    int32_t exchangeState = 0;
    int32_t newCarType = 0;
    int32_t newPlace[3] = {};
    int32_t newHeading = 0;
    int32_t newArmor = 0, newEnergy = 0;
    int32_t newColour = 0;
    int32_t doorState = 1, doorTimer = 0, doorBusy = 0;
    SensorDataType* doorEngine = nullptr;      // the sensor (or door end) the running door state works with
    SensorDataType* previousSensor = nullptr;  // the door sensor of the previous frame
    SensorDataType* currentSensor = nullptr;   // the door sensor touched this frame
    int32_t pushSteps = 0, pushAngle = 0;
    // An inactive town or passage sensor the unit stands at (the AI waits there), and its wait counter.
    SensorDataType* waitingSensor = nullptr;
    int32_t waitingCounter = 1;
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
    int32_t aiDelay = 0;
    int32_t burrowFlag = 0, vehiclesMenuCode = 0;
    int32_t lastStationFrame = -1;
    uint8_t exchangeByte = 0, keptDeviceByte = 0;
    int32_t stateTimes[4] = {};
    int32_t lastLeaveTime = 0;
    int32_t lastImpulseFrame = 0;
    int32_t previousActionRequest = 0;
    int32_t specialShotCounter = 0;  // frames since the last special shot

    // The eight weapon slots; those of the unit matrix are set up when the unit takes its car type.
    WeaponSlot slots[8];

    // The sign processes go with the unit.
    ~TovrelUnit() override;
    void Init(ObjectStack* pool) override;
    using GeneralObject::Init;
    // The pre-step (unit_prequant.cpp): the base one, the sensors the unit touches and its reactions, the AI's
    // decisions and its wish to fire.
    void PreQuant() override;
    void Quant() override;
    void NetEvent(const NetEventRecord& event) override;
    void TerrainContact(int x, int y, int strength, int upper, int wheel) override;
    void CrotRigStart() override;
    int CopterRig(int use) override;
    int CrotRig(int use) override;
    int CutterRig(int use) override;
    void Place() override;
    // The item step (unit_items_step.cpp): energy, shedding, losses on destruction, automatic repair, the
    // carried items' own step and the slots' fire step.
    void ItemsQuant() override;
    void ReleaseToEkt() override { UnloadCargo(); }
    // Cargo exchange with the universe (unit_cargo.cpp): the per-unit resources and the universe cargo made into
    // items, and back; an item leaving the unit; every item back to its pool with nothing for the universe.
    void LoadCargo() override;
    void UnloadCargo() override;
    void ItemRemoved(StuffObject* item) override;
    void free_cargo();
    // The car exchange (car_exchange.cpp, car_type.cpp): the cargo step, the universe cargo made into items, and
    // the rebuild around another car type (false, nothing changed, when the type is not in the car table).
    void hand_over_cargo();
    void take_universe_cargo();
    bool take_car_type();
    // The car values of a car type as a new unit takes them: maxima, regeneration, thresholds, oxygen, flags,
    // passage maximum and the unit matrix (armor, energy, the passage count and the cargo stay).
    void take_car_values(const ektMechosType* type, int carType);
    // The node words of the unit matrix, made by LoadCargo and freed by UnloadCargo.
    std::vector<int32_t> matrixNodes;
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

    // Damage and destruction (unit_damage.cpp, unit_destroy.cpp). hit: energy first, the rest from armor, with the
    // kill credit and the player's task events; Damage: a collision's damage, from armor only; area_damage: the
    // blast of this destroyed unit on the units in view around it; destroy_quant: one of the 28 destruction
    // frames, then the unit's outcome.
    void hit(int32_t damage, GeneralObject* attacker);
    void Damage(int damage, GeneralObject* other) override;
    void area_damage();
    void destroy_quant();
    void destroy_outcome();
    void destroy_step_above_water(int32_t explosionClass);
    void destroy_step_under_water();
    void explode_at(const Int3& point, int kind, int size, int spread);
    Int3 front_point() const;
    Int3 back_point() const;
    // The touch decision for a map item: 1 take, 2 merge into a carried item of its type, 3 refuse.
    int CheckItem(StuffObject* item) override;

    // The player's weapon and device keys, polled once a frame (player_controls.cpp).
    void player_controls();
    // The special shot of a car type that has one: a bullet of the tenth shot kind straight ahead, the sound.
    void special_shot(int sound);
    // The terrain marks of the unit: the crater while dug in, the surfacing crater and its timer.
    void marks_quant();
    // An item leaves the vehicle: dropped by its kind (charges reduced by luck), or lost on destruction.
    void drop_item(StuffObject* item);
    void lose_item(StuffObject* item);
    // Reactions to a touched sensor: of a player-driven unit and of an AI unit (sensor_reactions.cpp).
    void sensor_reaction(SensorDataType* sensor);
    void ai_sensor_reaction(SensorDataType* sensor);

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
    // The computer driver's state of a new life: empty lists, the stuck test and speed parameter of the model.
    void ai_reset();
    // Leaving a town through a gate (doorState 5 or 6 is set by the caller): the gate's entry engine and its
    // action sensor, both null when the town has no gate on this map.
    void leave_town(class EnterEngine* gate, SensorDataType* sensor);
    // Coming out of a passage at (ex, ey, ez): the passage's engine, null when it has none on this map.
    void arrive_by_passage(class PassageEngine* engine, int32_t ex, int32_t ey, int32_t ez);
    void arrive_at_point();

    // The AI step of the pre-step: decisions, the way request, the targets, the attacks and the release of
    // completed targets.
    void ai_step();
    void ai_quant();
    // The steps of ai_quant, in its order.
    void ai_keep_memories();
    void ai_seek_repair();
    void ai_collect();
    void ai_scan_contacts();
    void ai_check_position();
    void ai_check_blocked();
    void ai_weigh_contacts();
    void ai_take_touches();
    void ai_renew_target();
    // The reaction to another unit of the threat; the attack stamp, the run result, 0 (no way) or -1 (ignore).
    int react_to_unit(TovrelUnit* other, int32_t threat);
    void choose_target();
    void choose_player_target();
    AiEvent* add_way_target(int32_t type, void* object, int32_t value, void* other, int32_t timer, int32_t flags);
    void add_contact(int32_t type, GeneralObject* object, GeneralObject* other);
    // kind: 0 front collision, 1 back, 2 side, 3 hit.
    void raise_contact(GeneralObject* other, int32_t amount, int kind);
    void target_quant(AiEvent* event);
    void release_item_targets(GeneralObject* item);
    void release_unit_targets(GeneralObject* unit);
    bool has_mounted_kind() const;
    void check_ammo();
    // One frame of an attack on an attack target's unit: the ready slots that sight it fire, or, both units
    // emulated, each armed slot hits it directly.
    void attack_event(AiEvent* event);
    // Completion of a target event: flag 1, and the end of a direct aim.
    void complete_event(AiEvent* event);

    // Driving (ai_drive.cpp).
    void steer_by_border(int32_t& headingOffset, int32_t& accel) const;
    void ai_drive();
    void offscreen_move();
    void jump_ahead();
    int run_away();
    // The way request 2 of a direct drive: its end checks, once per frame.
    void direct_drive_step();
    // The sideways push of a stuck vehicle toward its desired heading (wheel contact bits 0..1 equal to 1).
    void stuck_push();
    // The lane point ahead with a squared distance below the limit, and the escape point; false when none.
    bool lane_point(int64_t limit2, int32_t& px, int32_t& py) const;
    bool escape_point(int32_t& px, int32_t& py, int32_t& pz) const;

};

// Signed estimate of whether the unit outlasts the enemy (positive: it does).
int32_t duel_balance(const TovrelUnit& unit, const TovrelUnit& enemy);

// Whether a network kill of the victim by the attacker is credited under the game type's rules.
int network_kill_credited(const TovrelUnit& victim, const TovrelUnit& attacker);
// The world the own unit comes back to after its death in a network game.
int32_t respawn_world();

// Whether a rig item answers for a unit (the shared body of the three rig slots).
int rig_available(TovrelUnit& unit, int itemCode, int rigFlag, int use);

// The set-up of a new unit: the universe vehicle's car values, the common set-up (network identifiers, body
// colour, door fields, cargo) and the choice of its AI.
#include <cmath>
#include <cstdint>

#include "core/current_world.h"
#include "world/game_lists.h"
#include "core/game_random.h"
#include "core/world_object.h"
#include "units/menu_options.h"
#include "network/net_connect.h"
#include "units/ai_factor.h"
#include "units/tovrel_unit.h"
#include "units/weapon_slot.h"
#include "units/unit_matrix.h"
#include "units/unit_setup.h"
#include "units/weapon_slot.h"
#include "universe/ekt_actors.h"
#include "universe/ekt_items.h"
#include "universe/world_table.h"

// Brings a unit into play from its universe vehicle. set_from_vehicle turns the car type's
// parameters into limits, fills armor and energy to them and takes over the car's kept passage
// count. setup then gives the unit its identifiers, colour, cargo and cleared step state, and ends
// by choosing the AI: ai_setup picks a row through ai_setup_choice, applies its four records and
// leaves the running state to ai_reset. setup reads armor, carFlags, slotLayout and maxArmor, so
// the vehicle's values must be taken before it runs.
void TovrelUnit::set_from_vehicle(ektTovrel* v) {
    tovrel = v;
    const ektMechosType* type = nullptr;
    if (v) {
        v->passage = nullptr;
        if (v->car && MechosTypeTable && v->car->type >= 0 && v->car->type < MechosTypeCount)
            type = MechosTypeTable[v->car->type];
    }
    take_car_values(type, v && v->car ? v->car->type : -1);
    armor = maxArmor;
    energy = maxEnergy;
    if (v && v->car) {
        // The low byte of `kept` is read as a signed count, so 0xFF is -1 and becomes 0. The limit
        // is applied before the floor of 0, so even a negative passageMax ends in a count of 0.
        int32_t kept = static_cast<int8_t>(v->car->kept & 0xFF);
        if (kept > passageMax) kept = passageMax;
        if (kept < 0) kept = 0;
        passageCount = kept;
        // The limited count goes back into the low byte so that car and unit agree; the higher
        // bits of `kept` stay as they were.
        v->car->kept = (v->car->kept & ~0xFF) | (kept & 0xFF);
    } else {
        passageCount = 0;
    }
    cargoCount = 0;
    cargo = nullptr;
    init_weapon_slots(*this);
}

void TovrelUnit::take_car_values(const ektMechosType* type, int carType) {
    // Without a car type every parameter reads as 0, and so do the limits made from them.
    static const int zero[12] = {};
    const int* p = type ? type->params : zero;  // p[n - 1] is parameter n
    // Armor and energy are held in 1/65536ths of a point: a parameter of 100 gives 6553600.
    maxArmor = static_cast<int32_t>(static_cast<int64_t>(p[1]) * 65536);
    maxEnergy = static_cast<int32_t>(static_cast<int64_t>(p[2]) * 65536);
    // Integer divisions toward zero in this order; the products are taken in 64 bits.
    const int64_t timeScale = static_cast<int64_t>(UnitTimeConst) * 100;
    // maxEnergy is divided by 10 before the product. With maxEnergy 6553600, parameter 50 and
    // UnitTimeConst 20 this is 655360 * 50 / 2000 = 16384. A UnitTimeConst of 0 gives no
    // regeneration instead of a division by zero.
    energyRegen = timeScale != 0 ? static_cast<int32_t>(static_cast<int64_t>(maxEnergy / 10) * p[3] / timeScale) : 0;
    // A percentage of the full energy: 25 of 6553600 gives 1638400.
    energyLow = static_cast<int32_t>(static_cast<int64_t>(p[4]) * maxEnergy / 100);
    dropPeriod = p[5];
    dropTimer = 0;
    jumpReserve = static_cast<int32_t>(static_cast<int64_t>(maxEnergy / 100) * p[9]);
    oxygenMax = oxygen = p[8];
    carFlags = static_cast<uint8_t>(p[6]);
    explosionClass = p[10];
    passageMax = p[11];
    slotLayout = nullptr;
    // A car type of -1 leaves the layout null, and the arming, attack and mounted-kind code then
    // returns at once.
    if (carType >= 0) {
        const int m = unit_matrix_of_car_type(carType);
        if (m >= 0 && m < unitMatrixCount && unitMatrices) slotLayout = &unitMatrices[m];
    }
}

void unit_body_colour(TovrelUnit& unit, int colour) {
    static const int ids[4] = {21, 7, 8, 9};
    static const int classes[4] = {0, 1, 2, 2};
    if (colour < 0 || colour > 3) return;
    unit.set_color_id(ids[colour]);
    unit.colourClass = classes[colour];
}

void TovrelUnit::setup() {
    const bool own = (Status & STATUS_DRIVEN_HERE) != 0;
    if (net_game_on && own) {
        // The counter itself runs on unmasked; only the serial taken from it wraps within its
        // bits.
        const int32_t serial = ++netSerialCounters[NETCLASS_UNIT] & NID_SERIAL_MASK;
        // The identifier base (world << 22 | client bits): the other clients pass over the events of an
        // identifier whose world is not theirs, so without the world bits a car outside world 0 is never seen.
        NetID = netIdBase | 0x90000 | serial;
        // The second identifier shares the base and serial of the first and differs only in its
        // class bits.
        secondId = (NetID & ~NID_CLASS_MASK) | (NETCLASS_UNIT_SECOND << 16);
        // The player's colour option must reach the car before unit_body_colour below reads it
        // from there.
        if (tovrel && tovrel->car) tovrel->car->colour = unitsOptionValue(OPTION_COLOR_TRIG);
    } else {
        NetID = 0;
        secondId = 0;
    }
    if (tovrel && tovrel->car) unit_body_colour(*this, tovrel->car->colour);
    actionRequest = 0;
    doorState = 1;
    doorTimer = 0;
    doorBusy = 0;
    collisionsOn = 1;
    currentSensor = {};
    doorEngine = nullptr;
    pushSteps = 0;
    pushAngle = 0;
    // Cargo has to be loaded before ai_setup, since arming a computer driver picks its guns from
    // the cargo list.
    LoadCargo();
    waitingSensor = nullptr;
    waitingCounter = 1;
    dynamicState = 6;
    lightLevel = 0;
    light = lightMax = 76800;
    exchangePartner = nullptr;
    exchangeState = 0;
    lastStationFrame = -1;
    raceState = 0;
    copterItem = crotItem = cutterItem = nullptr;
    ai_setup();
    frameCounter = 0;
    surfacingTimer = 0;
    raceState = 0;
    killerClient = 255;
    exchangeByte = 0;
    keptDeviceByte = 0;
    killedByPlayer = 0;
    taskFlags = 0;
    lastSentArmor = armor;
    lastSentEnergy = energy;
    for (int32_t& t : stateTimes) t = 0;
    lastLeaveTime = 0;
    lastImpulseFrame = 0;
}

// An earlier row hides the later ones: an EKT_GAMER gets mode 1 even when car flag 0x1 is set or
// the status is racing. Moving a row above or below the random one also changes when a game random
// value is drawn.
AiSetupChoice ai_setup_choice(int kind, int status, int carFlags, int world, int cycle) {
    if (kind == EKT_GAMER) return {1, -1, {9, 12, 3, 11}};
    if (kind == EKT_THIEF) return {7, -1, {8, 2, 3, 5}};
    if (kind == EKT_HUNTER) return {6, -1, {9, 0, 3, 5}};
    if (kind == EKT_FORMER_GAMER) return {0, -1, {10, 1, 3, 5}};
    if (carFlags & 0x1) return {4, -1, {10, 2, 3, 5}};
    if (status == EKT_STATUS_RACING) return {4, 33, {6, 1, 3, 5}};
    if (status == EKT_STATUS_RACING_FROM_START) return {4, 36, {6, 1, 3, 5}};
    // A bandit reaches this row before its own, so in world 1 during cycle 1 or 2 it can get mode
    // 5 instead of 6.
    if (world == 1 && (cycle == 1 || cycle == 2) && gameRandom(3) == 0)
        return {5, cycle == 1 ? 35 : 34, {6, 1, 3, 5}};
    if (kind == EKT_BANDIT) return {6, -1, {7, 0, 4, 5}};
    return {3, -1, {10, 1, 3, 5}};
}

void TovrelUnit::ai_setup() {
    aiMode = 1;
    attackRadius = 300;
    fill_branch_weights();
    aiDelay = 5 + static_cast<int32_t>(gameRandom(10));
    // Only a computer driver outside a network game has its guns chosen anew; other units keep
    // what is mounted and just have their fire rate worked out.
    if ((Status & STATUS_COMPUTER_DRIVEN) && !net_game_on)
        tovrel_arm_weapons(*this);
    else
        tovrel_update_fire_rate(*this);
    const int kind = tovrel ? tovrel->kind : 0;
    const int status = tovrel ? tovrel->status : 0;
    const AiSetupChoice c = ai_setup_choice(kind, status, carFlags, CurrentWorld, CurrentCycle);
    aiMode = c.mode;
    wantedKind[0] = c.wanted;
    // The factors return to their defaults first, so nothing from an earlier set-up remains
    // beneath the records applied next.
    static_cast<aiFactorType&>(*this) = aiFactorType{};
    for (int r : c.records) apply(aiFactorTable[r]);
    unitSight = itemSight = 400;
    wantedKind[1] = -1;
    burrowFlag = 0;
    vehiclesMenuCode = 0;
    ai_reset();
}

// Clears only the running state and keeps the mode, wanted kinds, sight and factors chosen by
// ai_setup. The position must already be set, because the stuck test starts from the present x and
// y.
void TovrelUnit::ai_reset() {
    moveTargets.clear();
    attackTargets.clear();
    contacts.clear();
    scoreAttack = scoreRun = scoreIgnore = scoreNoWay = 0;
    aiStatus = impactMemory = slowMemory = alarmTimer = attackStamp = 0;
    outOfAmmo = repairFlag = 0;
    // Two thirds of full armor, 4369066 of 6553600. The doubling is done in 64 bits because it can
    // pass the 32-bit range.
    armorThreshold = static_cast<int32_t>(int64_t(maxArmor) * 2 / 3);
    probeDistance = 3 * radius;
    stuckX = x, stuckY = y, stuckCounter = 0;
    stuckDistance = 4 * radius;
    const double parameter = static_cast<double>(TotalTovrelSpeed) * speed_factor;
    // Rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3.
    speedParameter = static_cast<int32_t>(parameter < 0 ? std::ceil(parameter - 0.5) : std::floor(parameter + 0.5));
    wanderSpeed = speedParameter;
    // Without a speed parameter there is no stuck test: the limit is never reached.
    stuckLimit = speedParameter != 0 ? radius * 16 / speedParameter : AI_NO_STUCK_LIMIT;
    // A negative speed would give a negative limit, which is treated as no limit. With radius 40
    // and speed 20 the limit is 32; a speed above 16 radii gives 0, which is kept.
    if (stuckLimit < 0) stuckLimit = AI_NO_STUCK_LIMIT;
    cargoSum = previousCargoSum = 0;
    cargoThreshold = 5 + static_cast<int32_t>(gameRandom(10));
    dollyGroup = 0;
    townEvent = nullptr;
    aiTargetType = 0;
    aiTargetObject = nullptr;
    targetCheckMode = 0;
    wayRequest = 0;
    steerMode = 1;
    directAimState = jumpState = jumpCounter = 0;
    jumpRange = jump_distance;
    speedSum = averageSpeed = 0;
    startBranch = nullptr;
    startNode = nullptr;
    startDistance2 = 0;
    manoeuvreTimer = 0;
}

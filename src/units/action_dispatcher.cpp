// The dispatcher of the driving units: the global object, the steering tables, the player's unit, taking and
// removing units, network events, the production-cycle hints and the dialogue's item flags.
#include "units/action_dispatcher.h"

#include <algorithm>
#include <cmath>

#include "world/ai_message.h"
#include "core/current_world.h"
#include "world/game_lists.h"
#include "world/interface_calls.h"
#include "units/menu_options.h"
#include "network/net_buffers.h"
#include "network/net_connect.h"
#include "terrain/palette_transition.h"
#include "terrain/world_palette.h"
#include "units/tovrel_unit.h"
#include "universe/universe_state.h"
#include "universe/world_table.h"
#include "world/sky_farmer.h"

// Holds the single dispatcher object and moves units between the idle pool and the active list:
// take_unit pops and links one, remove_unit clears references to it, unlinks it and pushes it
// back. It also resets the player's state when the player's unit changes, passes network events to
// units driven elsewhere, and reacts to a new production cycle with a palette transition and a
// hint. The steering tables are built and freed here as a set.
ActionDispatcher actionDispatcher;

// The game's messages are posted while the player's unit is on the map.
static const bool aiMessagePlayerLinked = [] {
    // The hook reads playerUnit at each call, so it follows later changes of the player's unit.
    aiMessageLinks.playerPresent = [] {
        const TovrelUnit* player = actionDispatcher.playerUnit;
        return player && player->presence;
    };
    return true;
}();

int32_t* SteerCubeRoot = nullptr;
int32_t* SteerPow06 = nullptr;
int32_t* SteerHalf = nullptr;
int32_t* SteerSine = nullptr;

void build_steering_tables() {
    free_steering_tables();
    SteerCubeRoot = new int32_t[256];
    SteerPow06 = new int32_t[256];
    SteerHalf = new int32_t[2049];
    SteerSine = new int32_t[4096];
    for (int i = 0; i < 256; ++i) {
        // Both power tables map 0..255 to 0..1024. For the cube root, i = 32 gives 0.5007 * 1024,
        // truncated to 512, and i = 255 gives 1024.
        SteerCubeRoot[i] = static_cast<int32_t>(std::pow(i / 255.0, 1.0 / 3.0) * 1024.0);
        SteerPow06[i] = static_cast<int32_t>(std::pow(i / 255.0, 0.6) * 1024.0);
    }
    // The end point 2048 is included, hence 2049 entries; it yields 1024.
    for (int i = 0; i <= 2048; ++i) SteerHalf[i] = i >> 1;
    for (int i = 0; i < 4096; ++i) {
        const int32_t s = static_cast<int32_t>(std::sin(i * M_PI / 2048.0) * 1024.0);
        // 4096 steps make a full circle and the result is scaled by 2^20: i = 1024 gives 1024 <<
        // 10 = 1048576. The shift is done unsigned because half of the sines are negative, and
        // shifting a negative signed value left is undefined before C++20.
        SteerSine[i] = static_cast<int32_t>(static_cast<uint32_t>(s) << 10);
    }
}

void free_steering_tables() {
    delete[] SteerCubeRoot;
    delete[] SteerPow06;
    delete[] SteerHalf;
    delete[] SteerSine;
    SteerCubeRoot = SteerPow06 = SteerHalf = SteerSine = nullptr;
}

// Accepts null for no player. Everything tied to the former unit is reset, so no item or spy
// pointer carries over; the items are only forgotten here, not unmounted.
void ActionDispatcher::set_player(TovrelUnit* unit) {
    world7Sensors = 0;
    world3DoorsOpen = 0;
    playerUnit = unit;
    shownLuck = std::clamp(LUCK + LuckBonus, 0, 100);
    shownDominance = std::clamp(DOMINANCE + DominanceBonus, -100, 100);
    std::fill(std::begin(activeItems), std::end(activeItems), nullptr);
    spyCount = 0;
    std::fill(std::begin(spyCandidates), std::end(spyCandidates), nullptr);
    spyTarget = nullptr;
    spyIndex = -1;
    oxygenMaxShown = unit ? MaxOxigenBar : 0;
    oxygenShown = 0;
    oxygenBarTimer = 0;
    deathContinued = 0;
}

// Returns null when the pool is empty, so callers must check the result.
TovrelUnit* ActionDispatcher::take_unit() {
    GeneralObject* object = unitPool.pop();
    if (!object) return nullptr;
    TovrelUnit* unit = static_cast<TovrelUnit*>(object);
    connect_global(unit);
    return unit;
}

// The order matters: references held by other units go first, then the weapon slots and cargo,
// then the list links. The unit is pushed to the pool last, since from then on take_unit may hand
// it out again.
void ActionDispatcher::remove_unit(TovrelUnit* unit) {
    // No computer driver keeps a target or contact on a unit that leaves the map.
    for (BaseObject* p = tail; p; p = p->older) {
        if (p == unit) continue;
        TovrelUnit* other = static_cast<TovrelUnit*>(p);
        other->release_unit_targets(unit);
        for (WeaponSlot& s : other->slots) {
            if (s.target == unit) s.target = nullptr;
            if (s.sightedTarget == unit) s.sightedTarget = nullptr;
        }
    }
    remove_weapon_slots_net(*unit);
    // A unit that leaves without unloading (a destroyed rival) gives its items back to their pools.
    if (unit->cargo) unit->free_cargo();
    gameObjectDispatcher.disconnect(unit);
    disconnect(unit);
    unit->Status |= STATUS_REMOVE;
    unitPool.push(unit);
}

void ActionDispatcher::request_action() {
    if (playerUnit) playerUnit->actionRequest = 1;
}

void ActionDispatcher::NetEvent(const NetEventRecord& event) {
    BaseObject* found = find(event.id);
    TovrelUnit* unit = static_cast<TovrelUnit*>(found);
    // Unknown ids, units already marked for removal and units driven on this machine ignore the
    // event; the local driver stays the authority for its own unit.
    if (!unit || (unit->Status & (STATUS_REMOVE | STATUS_DRIVEN_HERE)))
        return;
    unit->NetEvent(event);
}

void ActionDispatcher::world_cycle_changed(int value) {
    if (value != 1 || CurrentWorld < 0 || CurrentWorld > 2) return;
    // A cycle without a loaded palette falls back to 0: with three palettes, cycle 3 becomes 0.
    WorldCycleIndex = CurrentCycle < CyclePaletteCount && CurrentCycle >= 0 ? CurrentCycle : 0;
    // The index is tested again because the fallback 0 is itself out of range when no palettes are
    // loaded.
    if (CyclePalettes && WorldCycleIndex < CyclePaletteCount)
        paletteTransitionQueue.post(1, 100, CyclePalettes[WorldCycleIndex]);
    sky_farmers_leave();
    cycle_hint();
}

void ActionDispatcher::cycle_hint() {
    // The counter is tested before it is raised, so values 0 to 6 pass and at most seven hints are
    // shown per count.
    if (CurrentWorld != 0 || !playerUnit || cycleHints > 6 || net_game_on ||
        unitsOptionValue(OPTION_TUTORIAL_TRIG) != 0)
        return;
    // Once world 1 has been visited, the hints stop.
    if (WorldTable[1] && WorldTable[1]->visits != 0) return;
    if (CurrentCycle < 0 || CurrentCycle > 2) return;
    aiMessageQueue.post(AI_MSG_CYCLE_HINT_FIRST + CurrentCycle, 0, 255, 0);
    ++cycleHints;
}

void ActionDispatcher::allow_item37() {
    // The flag outlasts the world: open() reads it to switch the item function on again.
    item37Allowed = 1;
    interfaceCalls.activateItemFunction(37, 8);
}

void ActionDispatcher::allow_item38() {
    item38Allowed = 1;
    interfaceCalls.activateItemFunction(38, 6);
}

// The calls by which the world reaches the universe above it (task events, item types, the items of the
// worlds, the clock and LUCK, world sizes, fly farmers, town and passage links, the threall's dialogue): each is
// set once as the program starts by the universe. Links to code, not state: the program reset leaves them; while
// one is null its call does what the world would do without a universe (nothing happens, 0, -1 or none).
#pragma once

#include <cstdint>
#include <vector>

#include "world/task_events.h"

struct ektTarget;
class ektPassage;

// An item the universe keeps on the map of a closed world.
struct WorldItemRecord {
    int x = 0, y = 0, placement = 0, type = 0, param1 = 0, param2 = 0;
};

// The universe's game clock as the world's items read it.
struct WorldClockTime {
    int day = 0, hour = 0, minute = 0;
};

// A fly farmer as the universe keeps it while its world is closed (a sky farmer while it is open).
struct FlyFarmerState {
    int x = 0, y = 0, dx = 0, dy = 0;
    int crop = 0, cropLeft = 0, steps = 0;
};

struct WorldUniverseCalls {
    // One game event for the active tasks (universe/ekt_tabu_tasks.h: ektCheckTabuTasks).
    void (*checkTabuTasks)(ektTaskEvent code, int a, int b, int c) = nullptr;
    // The item type of an item name, -1 when none (universe/ekt_items.h: ektItemTypeByName).
    int (*itemTypeByName)(const char* name) = nullptr;
    // The player enters the threall: the dialogue's entry and its next phrase shown as a message
    // (universe/diagen_model.h: diagenEnterThreall, diagenNextPhrase).
    void (*enterThreall)() = nullptr;
    // The player leaves the threall: the dialogue leaves its room (diagenLeaveRoom).
    void (*leaveThreall)() = nullptr;
    // 1 when an item type of the table has the code (or the second code) (universe/ekt_items.h: ItemTypeTable).
    int (*itemCodeKnown)(int code) = nullptr;
    // The number of item types in the table (ItemTypeCount).
    int (*itemTypeCount)() = nullptr;
    // The code of item type 0..count-1 (ItemTypeTable[type]->code).
    int (*itemTypeCode)(int type) = nullptr;
    // The map size of world 0..9 of the universe, 0 by 0 without one (universe/world_table.h: WorldTable).
    void (*worldSize)(int world, int& width, int& height) = nullptr;
    // The current world's fly farmers, taken from the universe (which frees its records), in their list order.
    std::vector<FlyFarmerState> (*takeFlyFarmers)() = nullptr;
    // A fly farmer of the current world given back to the universe: a new record of its crop (with its random
    // place and step), then the given steps, crop left, step and place, appended to the world's list.
    void (*keepFlyFarmer)(const FlyFarmerState& farmer) = nullptr;
    // The escave (kind 0) or spot (other kinds) of the name takes the enter centre as its location; its record
    // and its busy word, null when no town has the name (universe/universe_state.h: EscaveList, SpotList).
    ektTarget* (*linkTownCentre)(int kind, const char* name, void* centre, int32_t*& busy) = nullptr;
    // The passage of the name takes the engine as its location and opens; null when none has the name
    // (PassageList).
    ektPassage* (*linkPassage)(const char* name, void* engine) = nullptr;
    // The current world's items, taken from the universe (which frees its records), in their list order.
    std::vector<WorldItemRecord> (*takeWorldItems)() = nullptr;
    // The current world's items freed without being placed.
    void (*dropWorldItems)() = nullptr;
    // 1 when the current world is one of the universe's worlds.
    int (*currentWorldKnown)() = nullptr;
    // A new item of the universe on a world's map (universe/ekt_shop.h: ektCreateItem); with params, its two
    // parameters set; 0 when none was made.
    int (*createItem)(int x, int y, int placement, int type, int world, bool withParams, int param1, int param2) =
        nullptr;
    // A random item type of a crypt kind (ektRandomItemType).
    int (*randomItemType)(int kind) = nullptr;
    // The item code of an item type with its parameters (ektSetItemType).
    int (*setItemType)(int type, int param1, int param2) = nullptr;
    // An item leaves the map and goes back to the universe (universe/ekt_values.h: ektReturnItem).
    void (*returnItem)(int type, int param1, int param2) = nullptr;
    // A caught dolly released on the map (ektFreeDolly).
    void (*freeDolly)(int x, int y, int dollyId) = nullptr;
    // The effective LUCK (effectiveLuck).
    int (*luck)() = nullptr;
    // The game clock's day, hour and minute (universe/ekt_clock.h: ektClock).
    WorldClockTime (*clockTime)() = nullptr;
    // The index of the last world 0..9 with the name, -1 when none (WorldTable).
    int (*worldIndexByName)(const char* name) = nullptr;
    // An item's task parameters in world w (universe/ekt_quant.h: ektCheckItemTask).
    int (*checkItemTask)(int type, int& param1, int& param2, int world) = nullptr;
    // A task letter's outcome (universe/ekt_tabu_tasks.h: ektCheckTaskItem).
    int (*checkTaskItem)(int& param2, int task, int outcome) = nullptr;
};
extern WorldUniverseCalls worldUniverseCalls;

inline void worldCheckTabuTasks(ektTaskEvent code, int a, int b, int c) {
    if (worldUniverseCalls.checkTabuTasks)
        worldUniverseCalls.checkTabuTasks(code, a, b, c);
}
inline int worldItemTypeByName(const char* name) {
    return worldUniverseCalls.itemTypeByName ? worldUniverseCalls.itemTypeByName(name) : -1;
}
inline void worldEnterThreall() {
    if (worldUniverseCalls.enterThreall)
        worldUniverseCalls.enterThreall();
}
inline void worldLeaveThreall() {
    if (worldUniverseCalls.leaveThreall)
        worldUniverseCalls.leaveThreall();
}
inline int worldItemCodeKnown(int code) {
    return worldUniverseCalls.itemCodeKnown ? worldUniverseCalls.itemCodeKnown(code) : 0;
}
inline void worldMapSize(int world, int& width, int& height) {
    width = height = 0;
    if (worldUniverseCalls.worldSize)
        worldUniverseCalls.worldSize(world, width, height);
}
inline std::vector<FlyFarmerState> worldTakeFlyFarmers() {
    return worldUniverseCalls.takeFlyFarmers ? worldUniverseCalls.takeFlyFarmers() : std::vector<FlyFarmerState>{};
}
inline void worldKeepFlyFarmer(const FlyFarmerState& farmer) {
    if (worldUniverseCalls.keepFlyFarmer)
        worldUniverseCalls.keepFlyFarmer(farmer);
}
inline ektTarget* worldLinkTownCentre(int kind, const char* name, void* centre, int32_t*& busy) {
    busy = nullptr;
    return worldUniverseCalls.linkTownCentre ? worldUniverseCalls.linkTownCentre(kind, name, centre, busy) : nullptr;
}
inline ektPassage* worldLinkPassage(const char* name, void* engine) {
    return worldUniverseCalls.linkPassage ? worldUniverseCalls.linkPassage(name, engine) : nullptr;
}
inline int worldItemTypeCount() {
    return worldUniverseCalls.itemTypeCount ? worldUniverseCalls.itemTypeCount() : 0;
}
inline int worldItemTypeCode(int type) {
    return worldUniverseCalls.itemTypeCode ? worldUniverseCalls.itemTypeCode(type) : 0;
}
inline std::vector<WorldItemRecord> worldTakeItems() {
    return worldUniverseCalls.takeWorldItems ? worldUniverseCalls.takeWorldItems() : std::vector<WorldItemRecord>{};
}
inline void worldDropItems() {
    if (worldUniverseCalls.dropWorldItems)
        worldUniverseCalls.dropWorldItems();
}
inline int worldCurrentKnown() {
    return worldUniverseCalls.currentWorldKnown ? worldUniverseCalls.currentWorldKnown() : 0;
}
inline int worldCreateItem(int x, int y, int placement, int type, int world) {
    return worldUniverseCalls.createItem ? worldUniverseCalls.createItem(x, y, placement, type, world, false, 0, 0)
                                         : 0;
}
inline int worldCreateItemWith(int x, int y, int placement, int type, int world, int param1, int param2) {
    return worldUniverseCalls.createItem
               ? worldUniverseCalls.createItem(x, y, placement, type, world, true, param1, param2)
               : 0;
}
inline int worldRandomItemType(int kind) {
    return worldUniverseCalls.randomItemType ? worldUniverseCalls.randomItemType(kind) : 0;
}
inline int worldSetItemType(int type, int param1, int param2) {
    return worldUniverseCalls.setItemType ? worldUniverseCalls.setItemType(type, param1, param2) : 0;
}
inline void worldReturnItem(int type, int param1, int param2) {
    if (worldUniverseCalls.returnItem)
        worldUniverseCalls.returnItem(type, param1, param2);
}
inline void worldFreeDolly(int x, int y, int dollyId) {
    if (worldUniverseCalls.freeDolly)
        worldUniverseCalls.freeDolly(x, y, dollyId);
}
inline int worldLuck() {
    return worldUniverseCalls.luck ? worldUniverseCalls.luck() : 0;
}
inline WorldClockTime worldClockTime() {
    return worldUniverseCalls.clockTime ? worldUniverseCalls.clockTime() : WorldClockTime{};
}
inline int worldIndexByName(const char* name) {
    return worldUniverseCalls.worldIndexByName ? worldUniverseCalls.worldIndexByName(name) : -1;
}
inline int worldCheckItemTask(int type, int& param1, int& param2, int world) {
    return worldUniverseCalls.checkItemTask ? worldUniverseCalls.checkItemTask(type, param1, param2, world) : 0;
}
inline int worldCheckTaskItem(int& param2, int task, int outcome) {
    return worldUniverseCalls.checkTaskItem ? worldUniverseCalls.checkTaskItem(param2, task, outcome) : 0;
}

// The links by which the universe reaches the vehicles above it: a driver put onto the map as a vehicle, the
// dispatcher's flags the dialogue reads and sets, the world cycle's notice, the player's vehicle under water or
// carrying item 38, a place's spawn point and the secret-code letters. Each is set once as the program starts by
// the vehicles (units/units_state.cpp); links to code, not state: the program reset leaves them. While one is null
// its call answers as the vehicles do before any vehicle exists.
#pragma once

#include <cstdint>

class TovrelUnit;
class ektTovrel;
class ektEscave;
class ektSpot;
class ektPassage;

struct UniverseUnitLinks {
    // The creators of a vehicle for a universe driver (units/unit_creation.h): null when the pool is empty.
    TovrelUnit* (*createFromSpot)(ektTovrel* vehicle, ektSpot* spot, int isPlayer) = nullptr;
    TovrelUnit* (*createFromEscave)(ektTovrel* vehicle, ektEscave* escave, int isPlayer) = nullptr;
    TovrelUnit* (*createFromPassage)(ektTovrel* vehicle, ektPassage* passage, int isPlayer) = nullptr;
    TovrelUnit* (*createAtPoint)(ektTovrel* vehicle, int x, int y, int isPlayer) = nullptr;
    // The dispatcher's flags (units/action_dispatcher.h): the item menus the dialogue unlocks, the first spot's
    // and the sign's flags still clear, the continued death.
    void (*allowItem37)() = nullptr;
    void (*allowItem38)() = nullptr;
    int (*spot1FlagClear)() = nullptr;
    int (*signFlagClear)() = nullptr;
    int (*deathFlag)() = nullptr;
    // The world's cycle changed.
    void (*worldCycleChanged)(int value) = nullptr;
    // 1 when there is a player's unit and it is below the water level.
    int (*playerBelowLevel)() = nullptr;
    // 1 when there is a player's unit and its cargo holds an item of kind 38 (units/map_markers.h).
    int (*playerHasItem38)() = nullptr;
    // The spawn point of a place by name (units/unit_items.h: find_place_spawn); x and y unchanged when none.
    void (*findPlaceSpawn)(const char* place, int32_t& x, int32_t& y) = nullptr;
    // The secret-code text while the game's data are loaded, else null (units/shuffle_letters.h).
    const char* (*letters)() = nullptr;
};
extern UniverseUnitLinks universeUnitLinks;

inline TovrelUnit* universeCreateFromSpot(ektTovrel* v, ektSpot* s, int isPlayer) {
    return universeUnitLinks.createFromSpot ? universeUnitLinks.createFromSpot(v, s, isPlayer) : nullptr;
}
inline TovrelUnit* universeCreateFromEscave(ektTovrel* v, ektEscave* e, int isPlayer) {
    return universeUnitLinks.createFromEscave ? universeUnitLinks.createFromEscave(v, e, isPlayer) : nullptr;
}
inline TovrelUnit* universeCreateFromPassage(ektTovrel* v, ektPassage* p, int isPlayer) {
    return universeUnitLinks.createFromPassage ? universeUnitLinks.createFromPassage(v, p, isPlayer) : nullptr;
}
inline TovrelUnit* universeCreateAtPoint(ektTovrel* v, int x, int y, int isPlayer) {
    return universeUnitLinks.createAtPoint ? universeUnitLinks.createAtPoint(v, x, y, isPlayer) : nullptr;
}
inline void universeAllowItem37() {
    if (universeUnitLinks.allowItem37)
        universeUnitLinks.allowItem37();
}
inline void universeAllowItem38() {
    if (universeUnitLinks.allowItem38)
        universeUnitLinks.allowItem38();
}
inline int universeSpot1FlagClear() { return universeUnitLinks.spot1FlagClear ? universeUnitLinks.spot1FlagClear() : 1; }
inline int universeSignFlagClear() { return universeUnitLinks.signFlagClear ? universeUnitLinks.signFlagClear() : 1; }
inline int universeDeathFlag() { return universeUnitLinks.deathFlag ? universeUnitLinks.deathFlag() : 0; }
inline void universeWorldCycleChanged(int value) {
    if (universeUnitLinks.worldCycleChanged)
        universeUnitLinks.worldCycleChanged(value);
}
inline int universePlayerBelowLevel() {
    return universeUnitLinks.playerBelowLevel ? universeUnitLinks.playerBelowLevel() : 0;
}
inline int universePlayerHasItem38() {
    return universeUnitLinks.playerHasItem38 ? universeUnitLinks.playerHasItem38() : 0;
}
inline void universeFindPlaceSpawn(const char* place, int32_t& x, int32_t& y) {
    if (universeUnitLinks.findPlaceSpawn)
        universeUnitLinks.findPlaceSpawn(place, x, y);
}
inline const char* universeLetters() { return universeUnitLinks.letters ? universeUnitLinks.letters() : nullptr; }

// The production of a town: ektBunch with its cycles (ektCycle) and their games (ektCycleGame).
#pragma once

#include <cstdint>

#include "lib/zurur/xreader.h"
#include "universe/ekt_list.h"

class PrmFile;
class ektEscave;
class ektDolly;
class ektTovrel;

// Size of a HARVEST game's score list.
constexpr int ektScoreListSize = 200;

// The game of a cycle: a RACE or a HARVEST, with the running words of a run.
struct ektCycleGame {
    int kind = 0;                  // 0 RACE, 1 HARVEST
    int startKind = -1;            // 1 escave, 0 spot, -1 none
    int destKind = -1;             // 1 escave, 0 spot
    listElem* startTown = nullptr; // an ektEscave or ektSpot by startKind
    listElem* destTown = nullptr;  // an ektEscave or ektSpot by destKind
    int goods = 0;
    int finishGoods = -1;
    int endGoods = -1;
    int supply = 0;
    int value = 0;
    int goodsLeft = 0;
    int entryValue = 0;
    int startSignal = 0;
    int finishers = 0;
    int count = 0;
    int registration = 0;
    int wins = 0;
    int plays = 0;
    int missed = 0;
    uint8_t* scores = nullptr;  // HARVEST: 200 bytes

    // Reads the game's tokens after its kind token ("RACE" or "HARVEST").
    XLoadStatus load(PrmFile& file, const char* kindName);
};

// One production cycle.
struct ektCycle {
    char* name = nullptr;
    char* text = nullptr;  // the name of the cycle's palette file (768 bytes)
    int period = 0;        // game seconds
    int cirtQ = 1;         // the counter value that ends the cycle
    int counter = 0;
    int value = 0;
    int value2 = 0;
    ektDolly* dolly = nullptr;
    ektCycleGame* game = nullptr;
};

// The production of an escave: its cycles and the current one.
class ektBunch : public listElem {
public:
    ektEscave* escave = nullptr;
    int bios = 0;  // 0 Eleepods, 1 Beeboorats, 2 Zeexes
    int cycleCount = 0;
    ektCycle* cycles = nullptr;
    int currentCycle = 0;  // picks the cycle palette and the light level
    int timer = 0;
    int status = 0;        // 0 running, bit 0 a dolly of its bios was caught, 2 no cycle left
    int32_t netId = 0;     // network identifier of the bunch's production events

    // One step of the town's production: the rest timer, the end of the current cycle and the next live one.
    void Quant();
    // The index of the first live cycle after the current one (the current one itself last); -1 when no cycle
    // is live, and the bunch is then finished.
    int nextLiveCycle();

    // A record of bunches.prm for a new universe: the record, then the current cycle, the dollies and the
    // timer drawn from the game random generator, and the current cycle's game started.
    XLoadStatus read(PrmFile& file, const char* escaveName);
    // The same record read again for a loaded game, with the run-time words of the saved block.
    XLoadStatus read(XReader& in, PrmFile& file, const char* escaveName, int version);
    // Whether the next live cycle holds a race that starts at the town.
    int nextRaceStartsAt(const char* townName);
    // Whether the current cycle's race starts at the town and admits joiners (`game` out when it admits any).
    int raceOpenAt(const char* townName, ektCycleGame*& game);
    // The go signal for a racer waiting at the start (handing it one unit of the race's goods).
    int raceStartSignal(ektTovrel* tovrel);
    // The ageing of a game minute: every cycle but the current one whose period divides `tick` loses half
    // its counter.
    void age(int tick);
    // The fly farmers and score list of the HARVEST game of the current cycle.
    void startHarvest();

private:
    XLoadStatus readRecord(PrmFile& file, const char* escaveName);
};

// Bios index of a bios name (case-insensitive), -1 when none.
int ektBiosByName(const char* name);
// Deletes a bunch with its cycles' names, games and score lists.
void ektFreeBunch(ektBunch* bunch);

// Whether a bunch has no cycle left: status 2, with or without the caught-dolly bit.
inline bool ektBunchIsFinished(const ektBunch* bunch) { return (bunch->status & ~1) == 2; }

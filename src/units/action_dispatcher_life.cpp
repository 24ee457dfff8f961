// The driving units' life cycle: the pool built at game-data init, world open and close, the release.
#include <algorithm>

#include "core/current_world.h"
#include "world/interface_calls.h"
#include "lib/zurur/xreader.h"
#include "network/net_connect.h"
#include "terrain/parser.h"
#include "terrain/terrain_marks.h"
#include "units/action_dispatcher.h"
#include "units/unit_net.h"
#include "units/device_effect.h"
#include "units/release_object.h"
#include "units/tovrel_unit.h"
#include "units/units_state.h"
#include "world/barrier.h"

namespace {

// The most units the pool may hold; a larger "NumActionUnit" is refused.
constexpr int MAX_ACTION_UNITS = 4096;

}  // namespace

// Builds every unit once and puts it in the pool; play then only moves units between pool and
// active list. The `units` array keeps a pointer to each, so open, close and free reach idle and
// active units alike.
void ActionDispatcher::init(Parser& gameList) {
    UnitList::init(&gameList);
    gameList.find_key("NumActionUnit");
    int n = 0;
    gameList >= n;
    // Checked before n sizes the pool and the array; zero is allowed.
    if (n < 0 || n > MAX_ACTION_UNITS)
        xtAbortOnFailure(XLoadStatus::failure("Bad NumActionUnit", "game.lst", 1, n));
    furyLevel = 0;
    pooledCount = n;
    unitPool.init(n);
    // At least one element is allocated, even for an empty pool.
    units = new TovrelUnit*[static_cast<size_t>(n > 0 ? n : 1)];
    for (int i = 0; i < n; ++i) {
        units[i] = new TovrelUnit;
        units[i]->Init(&unitPool);
        unitPool.push(units[i]);
    }
    playerUnit = holderOfItem37 = holderOfItem38 = nullptr;
    build_steering_tables();
    xtAbortOnFailure(load_sign_font("resource/bml/sign.fnt"));
    // Drops a letter left from an earlier init; deleting null does nothing.
    delete signLetter;
    signLetter = new MoleProcess(83, 83, 83, 0);
    spyLight.Init(nullptr);
    spyLight.alloc(64);
    spyLight.setup(63, 12, 6);
    // These flags and counters are reset here and not in open(), so they carry over from world to
    // world.
    spot1Done = signDone = finalTeleport = deathContinued = 0;
    item38Allowed = item37Allowed = 0;
    spotExits = escaveExits = cycleHints = lastExitKind = lastExitY = 0;
    spotHintCount = escaveHintCount = stuckFrames = 0;
}

void ActionDispatcher::free() {
    free_sign_font();
    spyLight.Free();
    delete signLetter;
    signLetter = nullptr;
    free_steering_tables();
    // Must run before pooledCount is zeroed, as the count bounds the loop.
    for (int i = 0; i < pooledCount; ++i) {
        units[i]->Free();
        delete units[i];
    }
    unitPool.free();
    delete[] units;
    units = nullptr;
    pooledCount = 0;
    // The list is emptied by hand because its units have just been deleted and tail would dangle.
    count = 0;
    tail = nullptr;
}

void ActionDispatcher::open(Parser& levelList) {
    UnitList::open(&levelList);
    // Only worlds 0-2 have a crossing line; -1 marks none.
    switch (CurrentWorld) {
    case 0: crossingLineA = 14700; crossingLineB = 1781; crossingDirection = 0; break;
    case 1: crossingLineA = 2600; crossingLineB = 14830; crossingDirection = 1; break;
    case 2: crossingLineA = 2800; crossingLineB = 15500; crossingDirection = 1; break;
    default: crossingLineA = -1; crossingLineB = -1; crossingDirection = 0; break;
    }
    crossingState = 2;
    for (int i = 0; i < pooledCount; ++i) units[i]->Open();
    playerUnit = holderOfItem37 = holderOfItem38 = nullptr;
    free_effects();
    set_barrier_finder(find_device_barrier);
    startRing.stop();
    commandRing.stop();
    barrierRing.stop();
    insectAttractor.clear();
    protractorByte = messiahByte = 0;
    lightTimer = ringTimer = 0;
    // The interface is brought in line with the saved flags in both directions, so an unlock from
    // another game does not linger.
    if (item37Allowed)
        interfaceCalls.activateItemFunction(37, 8);
    else
        interfaceCalls.deactivateItemFunction(37, 8);
    if (item38Allowed)
        interfaceCalls.activateItemFunction(38, 6);
    else
        interfaceCalls.deactivateItemFunction(38, 6);
    // quant() swaps the sides before use, so the first frame writes side 0 and reads side 1. Both
    // counts are cleared below, so that frame sees no old touches.
    touchSide = 1;
    touchPrevSide = 0;
    for (auto& side : touchCounts) std::fill(std::begin(side), std::end(side), 0);
    raceItem = nullptr;
    spaceLatch = 1;
    passageCooldown = 0;
    world3CameraCount = 0;
    remoteUnitsSeen = pooledCount;
    extraLight = nullptr;
}

void ActionDispatcher::close() {
    // Effects and the extra light end while the units are still on the map.
    free_effects();
    if (extraLight) extraLight->stop();
    extraLight = nullptr;
    BaseObject* p = tail;
    // Collect first: removal unlinks the units from the list being walked.
    while (p) {
        TovrelUnit* unit = static_cast<TovrelUnit*>(p);
        // Steps on before remove_unit unlinks this unit and returns it to the pool.
        p = p->older;
        if (net_game_on) unit_net_remove(*unit, true);
        // In a network game only units driven here are released this way; in a single game all
        // are. It comes before remove_unit, which frees any cargo still aboard.
        if (!net_game_on || (unit->Status & STATUS_DRIVEN_HERE)) unit->ReleaseToEkt();
        remove_unit(unit);
        release_object(unit, 1);
    }
    UnitList::close();
    count = 0;
    tail = nullptr;
    // Runs over the whole array, after the active units have gone back to the pool.
    for (int i = 0; i < pooledCount; ++i) units[i]->Close();
}

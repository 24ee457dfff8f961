// The world life cycle: open_world, close_world and change_world.
#include "game/data/world_life.h"

#include "units/compass_targets.h"
#include "core/current_world.h"
#include "world/effects/effect_dispatcher.h"
#include "units/map_markers.h"
#include "game/net/net_start.h"
#include "core/object_lists.h"
#include "interface/aci_operations.h"
#include "network/net_connect.h"
#include "network/net_catalogue.h"
#include "network/net_game_params.h"
#include "dynamics/motion_scale.h"
#include "terrain/background_stack.h"
#include "terrain/palette_transition.h"
#include "terrain/parser.h"
#include "terrain/vmap.h"
#include "terrain/world_palette.h"
#include "units/action_dispatcher.h"
#include "units/compas.h"
#include "units/insect_unit.h"
#include "units/track_network.h"
#include "universe/ekt_quant.h"
#include "universe/ekt_values.h"
#include "universe/universe_links.h"
#include "universe/universe_state.h"
#include "universe/world_table.h"
#include "world/items_dispatcher.h"
#include "world/local_map_process.h"
#include "world/location_engine.h"
#include "world/mobile_location.h"
#include "world/sky_farmer.h"
#include "world/world_lists.h"
#include "world/world_locker.h"

// Opens, closes and switches the game's worlds. Opening reads the world's "level.lst" through one
// parser that is handed to the subsystems in turn, and only then marks the world as open; closing
// clears that mark first and then shuts the same subsystems down. A change of world is a close
// followed by an open, with the terrain flushed in between. The universe reaches all three through
// universeLinks, and the world concerned is always the one in CurrentWorld.
int world_open_pending = 0;

namespace {

int clampTo(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

}  // namespace

void open_world() {
    // The bonus can push the sum past the range, so LUCK 90 with a bonus of 20 gives 100. This is
    // worked out at opening, before the subsystems start.
    effectiveLuck = clampTo(LUCK + LuckBonus, 0, 100);
    effectiveDominance = clampTo(DOMINANCE + DominanceBonus, -100, 100);

    pendingPassage = -1;
    world_open_pending = 0;
    aciUpdateWorldsMenu();
    paletteTransitionQueue.reset();
    // 1 for worlds 0 to 2, and 0 for the higher ones and for a negative CurrentWorld.
    motionWorldGroup = (CurrentWorld >= 0 && CurrentWorld <= 2) ? 1 : 0;

    char* levelName = worldPath("level.lst");
    Parser level(levelName);
    delete[] levelName;
    LocationEngine::load_all();
    level.find_key("TrackName");
    const char* track = level.next_token();
    // A level without a track name passes an empty string, so load is not given a null pointer.
    TrackNetwork::load(track ? track : "");

    // The object list is emptied by hand, without freeing anything, before the subsystems below
    // are opened.
    gameObjectDispatcher.count = 0;
    gameObjectDispatcher.head = nullptr;
    gameObjectDispatcher.drawHead = nullptr;
    gameObjectDispatcher.firstQuantFlag = 1;
    gameObjectDispatcher.worldAtOpen = CurrentWorld;

    localMapProcess.open(level);
    itemsDispatcher.open(level);
    fishWarriorList.Open();
    hordeSourceList.Open();
    hordeList.Open();
    skyFarmerList.Open();
    clefList.Open();
    ShotLists::Open();
    insectList.Open();
    effectDispatcher.open(level);
    actionDispatcher.open(level);
    EnterCenter::shuffle_all();

    register_compass_targets(CurrentWorld);
    compas_select(nullptr);
    Compas::open();

    // Set once the subsystems are open, so code that tests the flag does not meet a half-opened
    // world.
    world_is_open = 1;
    // The map markers of the world left behind must not be reported in this one.
    reset_map_markers();
    if (net_game_on) open_world_network();
}

void close_world() {
    aciClearNetPlayersMenu();
    world_is_open = 0;
    // Done only in a network game of the checkpoints type, the condition under which these places
    // are released here.
    if (net_game_on && net_game_params.gameType == NET_GAME_CHECKPOINTS) GloryPlace::free_all();

    Compas::close();
    actionDispatcher.close();
    effectDispatcher.close();
    itemsDispatcher.close();
    insectList.Close();
    fishWarriorList.Close();
    hordeSourceList.Close();
    hordeList.Close();
    skyFarmerList.Close();
    clefList.Close();
    ShotLists::Close();
    localMapProcess.close();
    // The tracks and locations, loaded first in open_world, are released after the dispatchers and
    // lists have been closed.
    TrackNetwork::free();
    backgroundStack.clear();
    LocationEngine::free_all();
    paletteTransitionQueue.clear();

    if (net_game_on) net_leave_world();
}

void change_world() {
    // CurrentWorld is not set here: the world that opens is the one it names when this is called.
    close_world();
    MobileLocation::reset_all();
    if (vMap) vMap->flush();
    terrainLoadRequest = 1;
    open_world();
    // The range is tested first because CurrentWorld indexes the factor table below; the cycle is
    // clamped for the same reason, so a CurrentCycle of 5 uses column 2.
    if (CurrentWorld >= 0 && CurrentWorld < WORLD_COUNT && ektWorldHasCycles(CurrentWorld)) {
        WorldCycleIndex = clampTo(CurrentCycle, 0, 2);
        WorldCycleFactor = WorldCycleFactorTable[CurrentWorld][WorldCycleIndex];
    }
}

// The universe opens, closes and changes the world by these.
static const bool universeWorldLifeLinked = [] {
    // Filled in during static initialisation, so the universe calls these through pointers.
    universeLinks.openWorld = open_world;
    universeLinks.closeWorld = close_world;
    universeLinks.changeWorld = change_world;
    return true;
}();

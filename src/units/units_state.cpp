// The shared state of src/units put back to its values at program start.
#include "units/units_state.h"

#include "units/action_dispatcher.h"
#include "units/action_unit.h"
#include "units/ai_contact_index.h"
#include "units/camera.h"
#include "units/camera_state.h"
#include "units/compas.h"
#include "units/insect_unit.h"
#include "units/menu_options.h"
#include "units/panel_values.h"
#include "universe/player_cash.h"
#include "units/unit_items.h"
#include "units/unit_net.h"
#include "units/unit_sight_grid.h"
#include "units/shuffle_letters.h"
#include "units/track_network.h"
#include "units/unit_creation.h"
#include "units/unit_doors.h"
#include "units/unit_net_step.h"
#include "units/unit_requests.h"
#include "units/map_markers.h"
#include "universe/unit_links.h"

// Ties the vehicle code to the universe code and puts the shared variables of the units back to
// their start values. A static initialiser fills the universe's link table, so the links exist
// without a set-up call. unitsStateReset first clears the action dispatcher's values, then frees
// the track network and resets camera, doors, saved words, compass and insect swarm.
// unitsHooksReset covers the index switches, the sight grid and the statistics clock separately,
// so either can be called without the other.
int (*unitsOptionLink)(int n) = nullptr;

// The universe reaches the vehicles through these links.
static const bool universeUnitsLinked = [] {
    // The lambda's result matters only because a variable needs an initialiser; running it is the
    // point. The reference makes the assignments land in the shared table, not in a copy.
    UniverseUnitLinks& l = universeUnitLinks;
    l.createFromSpot = create_tovrel_from_spot;
    l.createFromEscave = create_tovrel_from_escave;
    l.createFromPassage = create_tovrel_from_passage;
    l.createAtPoint = create_tovrel_at_point;
    // Member functions need an object, so small wrappers bind them to the one dispatcher; free
    // functions are linked directly.
    l.allowItem37 = [] { actionDispatcher.allow_item37(); };
    l.allowItem38 = [] { actionDispatcher.allow_item38(); };
    l.spot1FlagClear = [] { return actionDispatcher.spot1_flag_clear(); };
    l.signFlagClear = [] { return actionDispatcher.sign_flag_clear(); };
    l.deathFlag = [] { return actionDispatcher.get_death_flag(); };
    l.worldCycleChanged = [](int value) { actionDispatcher.world_cycle_changed(value); };
    l.playerBelowLevel = player_below_level;
    l.playerHasItem38 = player_has_item_38;
    l.findPlaceSpawn = find_place_spawn;
    l.letters = get_letters;
    return true;
}();

namespace {

// The values of the dispatcher's member initialisers; its pools, light and queued touches stay as they are.
void resetDispatcherValues(ActionDispatcher& d) {
    d.count = 0;
    // Only the list's end pointer is dropped. Units still linked are not deleted here.
    d.tail = nullptr;
    d.pooledCount = 0;
    d.passageCooldown = 0;
    d.playerUnit = nullptr;
    d.signLetter = nullptr;
    d.spyCount = 0, d.spyIndex = -1;
    for (TovrelUnit*& u : d.spyCandidates) u = nullptr;
    d.spyTarget = nullptr;
    d.extraLight = nullptr;
    d.remoteUnitsSeen = 0;
    d.aiEventTotal = 0;
    d.spotExits = d.escaveExits = 0;
    d.cycleHints = 0;
    d.lastExitKind = d.lastExitY = 0;
    d.raceItem = nullptr;
    d.raceCount = 0;
    d.spot1Done = d.signDone = 0;
    d.item38Allowed = d.item37Allowed = 0;
    d.deathContinued = 0;
    d.oxygenMaxShown = d.oxygenShown = 0;
    for (StuffObject*& item : d.activeItems) item = nullptr;
    // These do not all rest at zero: the lines go to -1 and the state to 2, so zeroing them all
    // would not give the start values.
    d.crossingLineA = d.crossingLineB = -1, d.crossingDirection = 0, d.crossingState = 2;
    d.holderOfItem37 = d.holderOfItem38 = nullptr;
    d.spotHintCount = d.escaveHintCount = d.stuckFrames = 0;
    d.protractorByte = d.messiahByte = 0;
    d.free_effects();
    d.startRing.stop();
    d.commandRing.stop();
    d.barrierRing.stop();
    // The attractor is a global of its own, not a dispatcher member, but is cleared together with
    // the dispatcher.
    insectAttractor.clear();
    d.lightTimer = d.ringTimer = d.oxygenBarTimer = d.finalTeleport = 0;
    d.world3CameraCount = d.world3DoorTouched = d.world3DoorsOpen = d.world7Sensors = 0;
    for (auto& side : d.touchCounts)
        for (int32_t& c : side) c = 0;
    d.touchSide = 1, d.touchPrevSide = 0;
    d.shownLuck = d.shownDominance = 0;
    d.spaceLatch = 0;
}

}  // namespace

void unitsStateReset() {
    resetDispatcherValues(actionDispatcher);
    TrackNetwork::free();
    // Assigning a fresh object restores each field's own initialiser, so a field added to
    // CameraState needs no line here. The plain globals after it do.
    cameraState = CameraState{};
    cameraZoomTarget = 400;
    cameraTurnMode = cameraSlopeMode = cameraScaleMode = cameraScaleMode2 = 0;

    // The vehicle state kept across worlds, the game-start draws and the item keys.
    cameraPointGiven = 0;
    terrainLoadRequest = 0;
    passageRecordA = passageRecordB = -1;
    for (int32_t& l : letterOrder) l = 0;
    free_shuffled_letters();
    savedArmor = savedEnergy = -1;
    earthPassageFlag = 0;
    pendingPassage = -1;
    arrivalX = arrivalY = 0;
    for (GeneratorItem& item : special_generator_items) item = GeneratorItem{};
    spyKeyLatch = 0;
    fireKeyLatch = 0;
    reset_place_spawn();

    unitViewWidth = 800, unitViewHeight = 600;
    vehicleChoice = -1;
    playerModelIndex = 0;
    doorRides.clear();
    // The rides are emptied, but the calls are replaced by their default set.
    doorCalls = door_calls_default();
    nextWorld = -1;
    furyLevel = 0;
    aciCash = 0;
    panelValuesReset();
    playerDeviceRequestA = playerDeviceRequestB = 0;
    aciWorldJumpRequest = -1;
    aciVehicleRequest = 0;
    // Close has to come before the assignment, because the fresh object overwrites whatever the
    // old one still held.
    Compas::close();
    compas = Compas{};
    // The swarm's array goes; the object record is the game's to reset.
    delete[] insectList.insects;
    // The pointer is nulled after the delete, so a second reset in a row deletes null, which does
    // nothing.
    insectList.insects = nullptr;
    insectList.insectCount = 0;
    insectList.count = 0;
    insectList.tail = nullptr;
    for (int32_t& c : insectList.kindCounts) c = 0;
}

void unitsHooksReset() {
    // The four switches all return to on, so a test that wants one off must switch it off after
    // this call.
    aiContactIndexOn = true;
    trackNearIndexOn = true;
    trackWayPendingOn = true;
    aiContactGridOn = true;
    unitSightGrid = UnitSightGrid();
    unitSightFrame = 0;
    net_stat_clock_reset();
}

// The world quant, the visibility test, the far-to-near draw list and the draw pass.
#include <cmath>
#include <cstdlib>

#include "game/objects/world_quant.h"

#include "core/current_world.h"
#include "world/effects/effect_dispatcher.h"
#include "world/ai_message.h"
#include "game/view/game_view.h"
#include "game/view/vehicle_controls_frame.h"
#include "game/net/net_start.h"
#include "terrain/map_geometry.h"
#include "core/object_lists.h"
#include "core/view_state.h"
#include "core/world_open.h"
#include "interface/aci_operations.h"
#include "interface/acs_menu.h"
#include "lib/zurur/xrto.h"
#include "network/net_clock.h"
#include "network/net_connect.h"
#include "network/net_game_params.h"
#include "network/net_time_sync.h"
#include "terrain/fixed_tables.h"
#include "terrain/net_state.h"
#include "terrain/object.h"
#include "units/action_dispatcher.h"
#include "units/compas.h"
#include "units/insect_unit.h"
#include "units/tovrel_unit.h"
#include "units/unit_net.h"
#include "universe/ekt_actors.h"
#include "universe/ekt_items.h"
#include "universe/ekt_tabu_tasks.h"
#include "world/world_lists.h"
#include "world/debris.h"
#include "world/glory_place.h"
#include "world/sky_farmer.h"
#include "world/world_locker.h"
#include "world/fish_warrior.h"
#include "world/horde.h"
#include "world/items_dispatcher.h"
#include "world/local_map_process.h"
#include "world/location_engine.h"
#include "world/mobile_location.h"

// The first quant after a world opened: the vehicles menu (the player's former vehicles, kind 8, and a new one in
// worlds 0 to 2) and the task test of a held gun.
static void firstQuantSetUp() {
    // Codes for former vehicles start at 83001 and rise by one per vehicle found; 83000 is left
    // for the entry of a new vehicle. The code is also kept in the unit's netMenuCode, so a menu
    // entry can be matched to its unit.
    int code = 83001;
    for (BaseObject* p = actionDispatcher.tail; p; p = p->older) {
        TovrelUnit* unit = static_cast<TovrelUnit*>(p);
        if (unit->tovrel && unit->tovrel->kind == EKT_FORMER_GAMER) {
            traceFrameStep(FrameStep::AciAddNetPlayerItem);
            // A former vehicle whose `car` is null is listed with the model of type 0.
            aciAddNetPlayerItem(ektMechosModel(unit->tovrel->car ? unit->tovrel->car->type : 0), code);
            unit->netMenuCode = code;
            ++code;
        }
    }
    // `code` is now one past the last one given out, so the new vehicle is offered with at most
    // five former ones: five leave 83006, which passes, and six leave 83007, which does not.
    if (CurrentWorld >= 0 && CurrentWorld <= 2 && code <= 83006) {
        traceFrameStep(FrameStep::AciAddNetPlayerItem);
        aciAddNetPlayerItem(-1, 83000);
    }
    // Clearing the flag is what keeps worldQuant from running this set-up again on the next frame.
    gameObjectDispatcher.firstQuantTime = net_time();
    gameObjectDispatcher.firstQuantFlag = 0;
    if (world_is_open) {
        // Slots may be null. The first item of class 0 raises the event and ends the search, so
        // several such items still raise it once.
        for (StuffObject* item : actionDispatcher.activeItems)
            if (item && item->deviceClass == 0) {
                traceFrameStep(FrameStep::EktCheckTabuTasks);
                ektCheckTabuTasks(EKT_TASK_EVENT_WEAPON_MOUNTED, 1, 0, 0);
                break;
            }
    }
}

// iGameMap::draw calls this before the terrain is drawn and worldDraw after it, so the list built
// at the end here is the one drawn in the same frame.
void worldQuant(GameObjectDispatcher& objects) {
    buildPlayerControls();  // the player's controls of this frame, before anything moves
    view_projected = ViewState::turn != 0 || ViewState::perspective ? 1 : 0;
    // Taken once, ahead of the steps below, so that they start from one common time for the frame.
    net_world_time = net_time();
    if (net_game_on) {
        traceFrameStep(FrameStep::CreateRemoteUnits);
        create_remote_units();
    }
    if (objects.firstQuantFlag) firstQuantSetUp();
    // There may be no player unit, and then the controls built above are not applied here.
    if (actionDispatcher.playerUnit) {
        traceFrameStep(FrameStep::TovrelUnitPlayerControls);
        actionDispatcher.playerUnit->player_controls();
    }
    traceFrameStep(FrameStep::TovrelUnitMarksQuant);
    for (BaseObject* p = actionDispatcher.tail; p; p = p->older) static_cast<TovrelUnit*>(p)->marks_quant();
    // Only the current glory place is stepped. The index is checked against both ends of the list
    // and the list against null, since either may be unset.
    if (net_game_on && net_game_params.gameType == NET_GAME_CHECKPOINTS && gloryPlaceIndex >= 0 &&
        gloryPlaceIndex < gloryPlaceCount && gloryPlaces) {
        traceFrameStep(FrameStep::GloryPlaceQuant);
        gloryPlaces[gloryPlaceIndex].Quant();
    }
    traceFrameStep(FrameStep::LocationEngineQuantAll);
    LocationEngine::quant_all();
    traceFrameStep(FrameStep::LocalMapProcessQuant);
    localMapProcess.quant();
    traceFrameStep(FrameStep::ActionDispatcherQuant);
    actionDispatcher.quant();
    traceFrameStep(FrameStep::ItemsDispatcherQuant);
    itemsDispatcher.quant();
    traceFrameStep(FrameStep::InsectListQuant);
    insectList.Quant();
    traceFrameStep(FrameStep::FishWarriorListQuant);
    fishWarriorList.Quant();
    traceFrameStep(FrameStep::HordeSourceListQuant);
    hordeSourceList.Quant();
    traceFrameStep(FrameStep::HordeListQuant);
    hordeList.Quant();
    traceFrameStep(FrameStep::SkyFarmerListQuant);
    skyFarmerList.Quant();
    traceFrameStep(FrameStep::ClefListQuant);
    clefList.Quant();
    traceFrameStep(FrameStep::BulletListQuant);
    bulletList.Quant();
    traceFrameStep(FrameStep::DebrisListQuant);
    debrisList.Quant();
    traceFrameStep(FrameStep::JumpBallListQuant);
    jumpBallList.Quant();
    traceFrameStep(FrameStep::EffectDispatcherQuant);
    effectDispatcher.quant();
    traceFrameStep(FrameStep::AiMessageQueueQuant);
    aiMessageQueue.quant();
    traceFrameStep(FrameStep::GameObjectDispatcherSortDraw);
    // worldSortDraw inserts into whatever list it is given and does not empty it. Without this
    // line the objects of the last frame would still be linked, and inserting one of them again
    // could close the list into a ring.
    objects.drawHead = nullptr;
    worldSortDraw(objects);
}

// The objects of every layer test their view through the game view: set beside the test, in the file of the frame's
// quant and drawing, so that whatever draws the world's objects has it.
static const bool visibilityTestLinked = [] {
    // The constant exists only so that its initializer runs at program start and sets the hook;
    // the same pattern is used for the link below.
    baseObjectVisibilityTest = worldCheckVisible;
    return true;
}();

// A vehicle's copy placed anew by a received motion state is tested for view at once.
static const bool netStateVisibilityLinked = [] {
    netStateVisibilityCheck = [](Object& o) { o.check_visible(); };
    return true;
}();

// Takes the object's offset from the camera, brings it to the axes of the current view mode and
// compares it with half the view's extent. The object's height plays no part. Visibility is
// written on each path, and worldSortDraw reads it.
void worldCheckVisible(BaseObject& o) {
    using namespace ViewState;
    // Map coordinates are cyclic (calcViewProjection masks the camera point), so the differences
    // are wrapped; an object just across the map's edge would otherwise count as far away.
    const double dx = wrapDX(o.x - cameraX);
    const double dy = wrapDY(o.y - cameraY);
    const Matrix33& M = rotation;
    const double r2 = 2.0 * o.radius;
    double px, py, limitX, limitY;
    if (perspective) {
        const double sx = M[0] * dx + M[1] * dy;
        const double sy = M[3] * dx + M[4] * dy;
        const double sz = M[6] * dx + M[7] * dy + currentFocus;
        // At or behind the camera plane the division below would fail or mirror the point to the
        // other side, so the object is hidden at once.
        if (sz <= 0) {
            o.Visibility = 0;
            return;
        }
        // Perspective shrink: with focusReal 512 and a depth of 1024, k is 0.5 and an offset of
        // 200 lands 100 pixels from the centre.
        const double k = focusReal / sz;
        px = std::round(sx * k);
        py = std::round(sy * k);
        limitX = iGameMapPtr ? iGameMapPtr->xside : 0;
        limitY = iGameMapPtr ? iGameMapPtr->yside : 0;
    } else {
        if (turn) {
            px = std::round(M[0] * dx + M[1] * dy);
            py = std::round(M[3] * dx + M[4] * dy);
        } else {
            px = dx;
            py = dy;
        }
        // Without perspective the offsets stay in map units, so the limits are half the zoom, not
        // half the view's pixels.
        limitX = halfZoomX;
        limitY = halfZoomY;
    }
    // With halfZoomX 400 and a radius of 20 the margin is 40: an object at 439 is still visible,
    // one at 440 is not.
    o.Visibility = std::fabs(px) - r2 < limitX && std::fabs(py) - r2 < limitY ? 1 : 0;
}

// An insertion sort over the all-objects list. The caller must have cleared drawHead and the
// visibility must be up to date, as objects not marked 1 are left out and keep their old draw
// links.
void worldSortDraw(GameObjectDispatcher& objects) {
    using namespace ViewState;
    const int32_t f = currentFocus;
    int32_t cx = cameraX, cy = cameraY, cz = f;
    if (perspective) {
        // In perspective the viewpoint is moved back along y and lowered. With f 512, a sine of
        // -0.5 and a cosine of 0.866 it stands 256 rows beyond cameraY at height 443.
        cy = cameraY - static_cast<int32_t>(std::lround(f * static_cast<double>(fixed_sin(slope))));
        cz = static_cast<int32_t>(std::lround(f * static_cast<double>(fixed_cos(slope))));
    }
    for (BaseObject* o = objects.head; o; o = o->allOlder) {
        if (o->Visibility != 1) continue;
        const int64_t dx = wrapDX(cx - o->x), dy = wrapDY(cy - o->y), dz = static_cast<int64_t>(cz) - o->z;
        // The height term keeps its sign, so an object above the viewpoint counts as nearer. With
        // dx 30 and dy 40, a dz of 512 gives 264644 and a dz of -100 gives -7500.
        const int32_t d = static_cast<int32_t>(dx * dx + dy * dy + dz * (dz < 0 ? -dz : dz));
        o->cameraDistance = d;
        // Before the first listed object that is nearer; after every one at the same distance.
        BaseObject* farther = nullptr;
        BaseObject* nearer = objects.drawHead;
        // With 900, 500, 500, 100 in the list, a new 500 passes both equal ones and goes in before
        // 100.
        while (nearer && nearer->cameraDistance >= d) {
            farther = nearer;
            nearer = nearer->drawNext;
        }
        // Both neighbours are joined to the object; with none farther it becomes the new head.
        o->drawPrev = farther;
        o->drawNext = nearer;
        if (farther) farther->drawNext = o;
        else objects.drawHead = o;
        if (nearer) nearer->drawPrev = o;
    }
}

// Walking from the head paints far objects first, so nearer ones cover them; the bars and the
// compass come afterwards and lie on top.
void worldDraw(GameObjectDispatcher& objects) {
    for (BaseObject* p = objects.drawHead; p; p = p->drawNext) p->DrawQuant();
    traceFrameStep(FrameStep::ActionDispatcherDrawEffectBars);
    actionDispatcher.draw_effect_bars();
    if (net_game_on) {
        traceFrameStep(FrameStep::CompasCheckPoint);
        compas_check_point();
    }
    traceFrameStep(FrameStep::CompasTasks);
    compas_tasks();
    traceFrameStep(FrameStep::CompasQuant);
    compas.quant();
}

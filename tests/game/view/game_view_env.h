// Shared set-up of the game view tests: a fake clock, a recorder of the frame's steps, and a guard that sets the
// game-frame globals, the view state and the object lists the frame touches.
#pragma once

#include <iterator>
#include <string>
#include <vector>

#include "core/current_world.h"
#include "world/effects/effect_dispatcher.h"
#include "world/ai_message.h"
#include "game/flow/game_flow_state.h"
#include "game/flow/game_rto.h"
#include "game/view/game_view.h"
#include "core/object_lists.h"
#include "core/sound_effects.h"
#include "core/world_open.h"
#include "game/data/world_life.h"
#include "lib/zurur/xrto.h"
#include "network/net_clock.h"
#include "network/net_connect.h"
#include "network/net_game_params.h"
#include "network/net_chat.h"
#include "network/net_statistics.h"
#include "network/net_time_sync.h"
#include "terrain/object_view_env.h"
#include "terrain/world_palette.h"
#include "units/action_dispatcher.h"
#include "units/camera.h"
#include "universe/ekt_quant.h"
#include "world/world_lists.h"
#include "world/debris.h"
#include "game/objects/objects_state.h"
#include "game/sound/sound_state.h"
#include "game/view/game_view_state.h"
#include "network/network_state.h"
#include "units/units_state.h"
#include "game/data/game_data_state.h"

namespace game_view_test {

inline int fakeNow = 0;
inline int fakeTicks() { return fakeNow; }

inline std::vector<std::string> recordedSteps;
inline void recordStep(const char* step) { recordedSteps.push_back(step); }

// The name the frame tests give each step of the frame, in FrameStep order.
inline const char* const kFrameStepNames[] = {
    "soundQuant",
    "aciQuant",
    "ektQuant",
    "BackgroundStack::restore_all",
    "MobileLocation::quant_all",
    "GameObjectDispatcher::quant",
    "drawPerspective",
    "vrtMap::drawTurned",
    "vrtMap::drawFlat",
    "GameObjectDispatcher::draw",
    "overlays",
    "actIntDispatcher::quant",
    "actIntDispatcher::flush_all",
    "aciAddNetPlayerItem",
    "ektCheckTabuTasks",
    "create_remote_units",
    "TovrelUnit::player_controls",
    "TovrelUnit::marks_quant",
    "GloryPlace::Quant",
    "LocationEngine::quant_all",
    "LocalMapProcess::quant",
    "ActionDispatcher::quant",
    "ItemsDispatcher::quant",
    "InsectList::Quant",
    "FishWarriorList::Quant",
    "HordeSourceList::Quant",
    "HordeList::Quant",
    "SkyFarmerList::Quant",
    "ClefList::Quant",
    "BulletList::Quant",
    "DebrisList::Quant",
    "JumpBallList::Quant",
    "EffectDispatcher::quant",
    "aiMessageQueue::quant",
    "GameObjectDispatcher::sort_draw",
    "ActionDispatcher::draw_effect_bars",
    "compas_check_point",
    "compas_tasks",
    "Compas::quant",
};
static_assert(std::size(kFrameStepNames) == static_cast<size_t>(FrameStep::CompasQuant) + 1);
inline void recordFrameStep(FrameStep step) { recordStep(kFrameStepNames[static_cast<int>(step)]); }

// Starts every test from a known game frame (on top of the fresh program each test starts from).
class FrameGuard {
public:
    FrameGuard() {
        xtTicksFunction = fakeTicks;
        fakeNow = 100000;
        resetAll();
        netClockFunction = fakeTicks;  // the server time of the frame reads the same fake clock
        recordedSteps.clear();
        gameFrameTrace = recordFrameStep;
        fullRedraw = skipOverlays = 0;
        interfacePaletteHold = 1;  // the palette queue is not part of these tests
        ektClock.tick = 0;
        viewProjectionRestart();
        WorldCycleFactor = 256;
        CurrentWorld = 3;
    }
    // The clock, the frame's globals, the world and the universe clock are put back by the program reset before
    // the next test; the debris list the frame filled from the guard's parts is let go here.
    ~FrameGuard() {
        debrisList.count = 0;
        debrisList.tail = nullptr;
        viewProjectionRestart();
    }
    // The view's own globals, the game flow's, the game data's, the network's, the objects' and the sound's.
    static void resetAll() {
        gameViewStateReset();
        gameFlowStateReset();
        gameDataStateReset();
        networkStateReset();
        gameObjectsStateReset();
        soundStateReset();
    }
    FrameGuard(const FrameGuard&) = delete;
    FrameGuard& operator=(const FrameGuard&) = delete;

private:
    object_test::ViewGuard view;  // the view state and the object render state
};

}  // namespace game_view_test

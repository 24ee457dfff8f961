// The whole program's state back to what a fresh process has, every layer in order.
#include "game/flow/program_state.h"

#include <cstdlib>

#include "core/core_state.h"
#include "dynamics/dynamics_state.h"
#include "game/data/game_data_state.h"
#include "world/effects/game_effects_state.h"
#include "game/flow/game_flow_state.h"
#include "game/messages/game_messages_state.h"
#include "game/net/game_net_state.h"
#include "game/objects/objects_state.h"
#include "game/sound/sound_state.h"
#include "game/view/game_view_state.h"
#include "interface/interface_state.h"
#include "lib/dozuve/xgr_state.h"
#include "lib/joystick/xjoystick.h"
#include "lib/socket/xsocket.h"
#include "lib/zurur/xstate.h"
#include "menus/menus_state.h"
#include "network/network_state.h"
#include "terrain/terrain_state.h"
#include "units/units_state.h"
#include "universe/diagen_model.h"
#include "universe/universe_state.h"
#include "world/world_state.h"

void programStateReset() {
    // The C library's generator as a fresh process has it (the dialogue's random conditions and the loading
    // banner's title line draw from it).
    std::srand(1);
    // The base library.
    xtStateReset();
    xgrStateReset();
    JoystickStateReset();
    xsocketStateReset();
    // The layers above it, lowest first.
    coreStateReset();
    networkStateReset();
    networkHooksReset();
    terrainStateReset();
    dynamicsStateReset();
    worldStateReset();
    unitsStateReset();
    unitsHooksReset();
    universeStateReset();
    diagenStateReset();
    gameDataStateReset();
    gameObjectsStateReset();
    gameEffectsStateReset();
    soundStateReset();
    gameMessagesStateReset();
    gameViewStateReset();
    gameNetStateReset();
    gameFlowStateReset();
    menusStateReset();
    interfaceStateReset();
}

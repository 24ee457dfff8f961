// The interface including the layers below it: compiles.
#include "dynamics/moving_object.h"
#include "interface/aci_game_links.h"
#include "interface/save_block_table.h"
#include "menus/aci_turbo.h"
#include "units/action_dispatcher.h"
#include "universe/universe_state.h"
#include "world/interface_calls.h"

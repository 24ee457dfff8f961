// The vehicles including the layers below them (the universe, the world, the dynamics): compiles.
#include "dynamics/moving_object.h"
#include "units/action_dispatcher.h"
#include "units/menu_options.h"
#include "universe/unit_links.h"
#include "world/interface_calls.h"

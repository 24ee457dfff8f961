// The universe including the layers below it: compiles.
#include "dynamics/moving_object.h"
#include "universe/unit_links.h"
#include "universe/universe_links.h"
#include "world/interface_calls.h"
#include "world/universe_calls.h"

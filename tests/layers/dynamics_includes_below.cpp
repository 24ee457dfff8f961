// The dynamics including the layers below them: compiles.
#include "core/view_state.h"
#include "dynamics/hazard_zone.h"
#include "dynamics/moving_object.h"
#include "lib/zurur/xbuffer.h"
#include "network/net_connect.h"
#include "terrain/vmap.h"

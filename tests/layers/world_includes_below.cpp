// The world including the layers below it: compiles.
#include "core/view_state.h"
#include "dynamics/moving_object.h"
#include "lib/zurur/xbuffer.h"
#include "media/aci_font.h"
#include "network/net_connect.h"
#include "terrain/vmap.h"
#include "world/items_dispatcher.h"
#include "world/unit_calls.h"

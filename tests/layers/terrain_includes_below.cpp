// The terrain including the layers below it: compiles.
#include "core/view_state.h"
#include "lib/zurur/xbuffer.h"
#include "network/net_connect.h"
#include "terrain/vmap.h"

// The network client including the layers below it: compiles.
#include "core/edition.h"
#include "lib/zurur/xbuffer.h"
#include "network/net_clock.h"

// Stand-in: the items dispatcher (replaced by the items' own code).
#include "world/items_dispatcher_standin.h"

ItemsDispatcher itemsDispatcher;

// The base library's start-up state of src/lib/zurur.
#include "lib/zurur/xstate.h"

#include "lib/zurur/xevent.h"
#include "lib/zurur/xrto.h"

void xtStateReset() {
    xtEventStateReset();
    xtRuntimeStateReset();
}

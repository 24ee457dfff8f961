// The program entry: start-up steps, the run-time object loop, shutdown.
#include <SDL.h>

#include <cstdio>
#include <cstring>

#include "lib/dozuve/xgraph.h"
#include "lib/zurur/xevent.h"
#include "lib/zurur/xgame.h"
#include "lib/zurur/xplatform.h"
#include "lib/zurur/xrto.h"
#include "lib/zurur/xtrace.h"

int main(int argc, char** argv) {
    // The start-up line stays; the crash-report library is not loaded (a bare name would be searched for
    // in the working directory).
    xt_trace("Load backtrace\n");
    xt_trace("Set priority class\n");
    xt_raise_priority();
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "-fullscreen") == 0)
            XGR_FullScreen = 1;
    xt_set_key_handlers(nullptr, nullptr);
    xtMessageBuffer = new XMessageBuffer;
    int first = gameInit();
    xt_run_loop(first);
    gameDone();
    xt_run_exit_functions();
    return 0;
}

// The fresh scene of the frame benchmarks: the program's globals as at its start, the platform clock the scene's
// own (50 ms a frame, from 0) until the scene ends, and the thread time the frames are timed by.
#pragma once

#include <ctime>

#include "game/flow/program_state.h"
#include "lib/zurur/xrto.h"

namespace bench {

// The platform clock of the scene: the scene adds 50 ms a frame (the game's pace), whatever the machine's speed,
// since the vehicles' rig timers read it.
inline int sceneTicks = 0;
inline int sceneClock() { return sceneTicks; }

// Every global of the program as at its start (random states, camera, touch queues, pools) and the scene's clock
// from 0, before anything of the scene is made: the scene is the same at every start. The platform clock is put
// back when the scene ends; as the scene's first member it ends last.
struct FreshStart {
    int (*savedTicks)() = nullptr;
    FreshStart() {
        programStateReset();
        savedTicks = xtTicksFunction;
        sceneTicks = 0;
        xtTicksFunction = sceneClock;
    }
    ~FreshStart() { xtTicksFunction = savedTicks; }
    FreshStart(const FreshStart&) = delete;
    FreshStart& operator=(const FreshStart&) = delete;
};

// The thread's processor time in seconds.
inline double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

}  // namespace bench

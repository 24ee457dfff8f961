// Test entry: headless SDL drivers and the trace on for every test program, every test started from the state of
// a fresh program, then GoogleTest.
#include <gtest/gtest.h>

#include <cstdlib>

#include "game/flow/program_state.h"
#include "lib/zurur/xtrace.h"

namespace {

// Before each test (and before its fixture is made): the whole program's state as at start-up, so that no test
// sees what another left, in any order.
class FreshProgramState : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        programStateReset();
        // The tests read the program's trace lines.
        xtTraceOn = 1;
    }
};

}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    xtTraceOn = 1;
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshProgramState);
    return RUN_ALL_TESTS();
}

// Leaks are checked at the end of every test program; what the program keeps on purpose until it ends is
// listed, each with its reason, in tests/lsan.supp.
extern "C" const char* __asan_default_options() { return "detect_leaks=1"; }
extern "C" const char* __lsan_default_options() { return "suppressions=" TOVRELS_LSAN_SUPPRESSIONS; }

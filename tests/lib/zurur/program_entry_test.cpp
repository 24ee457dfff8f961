// The two edition programs: start-up lines, the fresh error log and the end when nothing is there to run.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "fixtures/child.h"
#include "fixtures/tempdir.h"

namespace {

// Runs one of the built programs in a fresh directory that holds a stale "logfile.txt".
fixtures::ChildResult runProgram(const std::string& name, const char* argument) {
    const std::string program = std::string(TOVRELS_PROGRAM_DIR) + "/" + name;
    return fixtures::runInChild([&] {
        fixtures::writeFile("logfile.txt", "record of an earlier run\n");
        // The program keeps some data on purpose until it ends: the leak checker is told which.
        setenv("LSAN_OPTIONS", "suppressions=" TOVRELS_LSAN_SUPPRESSIONS, 1);
        std::fflush(stdout);
        execl(program.c_str(), program.c_str(), argument, static_cast<char*>(nullptr));
        std::_Exit(99);  // the program could not be started
    });
}

TEST(ProgramEntry, BothEditionsStartEmptyTheLogAndEndWithZero) {
    for (const char* name : {"tovrels", "tovrels_ru"})
        for (const char* argument : {static_cast<const char*>(nullptr), "-fullscreen", "-other"}) {
            const fixtures::ChildResult r = runProgram(name, argument);
            const std::string what = std::string(name) + " " + (argument ? argument : "");
            EXPECT_EQ(r.exitCode, 0) << what;
            // Start-up prints its two steps first, in this order.
            EXPECT_EQ(r.out.rfind("Load backtrace\nSet priority class\n", 0), 0u) << what << ": " << r.out;
            // The run starts with an empty log and nothing fatal happens.
            EXPECT_EQ(r.log, "") << what;
        }
}

}  // namespace

// The two edition programs: start-up lines, the fresh error log, and the end at the first file missing from an
// empty resource tree.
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

TEST(ProgramEntry, BothEditionsStartEmptyTheLogAndEndAtTheFirstMissingFile) {
    struct Edition {
        const char* name;
        const char* banner;
    };
    const Edition editions[] = {
        {"tovrels", "\"TOVRELS: Ulvarine\" by Quorvel (SDL Version)\nRelease (ENG)\n"},
        {"tovrels_ru", "\"TOVRELS\" by Quorvel (SDL Version)\nRelease (RUS)\n"},
    };
    for (const Edition& edition : editions)
        for (const char* argument : {static_cast<const char*>(nullptr), "-fullscreen", "-other"}) {
            const fixtures::ChildResult r = runProgram(edition.name, argument);
            const std::string what = std::string(edition.name) + " " + (argument ? argument : "");
            // The first file the start-up reads is the text font: without a resource tree it is fatal.
            EXPECT_EQ(r.exitCode, 1) << what;
            // Start-up prints its two steps first, in this order, then the edition's banner, and nothing more
            // before the fonts.
            EXPECT_EQ(r.out, std::string("Load backtrace\nSet priority class\n") + edition.banner) << what;
            // The stale log of the earlier run is gone: the log holds exactly the one fatal record.
            EXPECT_EQ(r.log, "Abbort: CREATE/OPEN FAILURE code:1 val:0\nSubj:File name:road.fnt\n") << what;
        }
}

}  // namespace

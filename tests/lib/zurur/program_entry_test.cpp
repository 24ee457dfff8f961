// The two edition programs: start-up lines, the fresh error log, and the end at the first file missing from an
// empty resource tree.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "fixtures/child.h"
#include "fixtures/sample_tree.h"
#include "fixtures/tempdir.h"

namespace {

// Runs one of the built programs in a fresh directory that holds a stale "logfile.txt", with `environment`
// (name=value pairs) set; its standard error goes to `errPath`.
fixtures::ChildResult runProgram(const std::string& name, const char* argument, const std::string& errPath,
                                 const std::vector<std::pair<const char*, const char*>>& environment,
                                 const std::string& dir = "") {
    const std::string program = std::string(TOVRELS_PROGRAM_DIR) + "/" + name;
    return fixtures::runInChild([&] {
        fixtures::writeFile("logfile.txt", "record of an earlier run\n");
        // The program keeps some data on purpose until it ends: the leak checker is told which.
        setenv("LSAN_OPTIONS", "suppressions=" TOVRELS_LSAN_SUPPRESSIONS, 1);
        for (const auto& [key, value] : environment) {
            if (value)
                setenv(key, value, 1);
            else
                unsetenv(key);
        }
        std::fflush(stdout);
        if (!std::freopen(errPath.c_str(), "w", stderr))
            std::_Exit(98);
        execl(program.c_str(), program.c_str(), argument, static_cast<char*>(nullptr));
        std::_Exit(99);  // the program could not be started
    }, dir);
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
    const std::string record = "Abbort: CREATE/OPEN FAILURE code:1 val:0\nSubj:File name:road.fnt\n";
    fixtures::TempDir errDir;
    const std::string errPath = errDir.file("stderr.txt");
    for (const Edition& edition : editions)
        for (const char* argument : {static_cast<const char*>(nullptr), "-fullscreen", "-other"})
            for (const char* trace : {static_cast<const char*>(nullptr), "1"}) {
                const fixtures::ChildResult r = runProgram(edition.name, argument, errPath, {{"TOVRELS_TRACE", trace}});
                const std::string err = fixtures::readFile(errPath);
                const std::string what = std::string(edition.name) + " " + (argument ? argument : "") +
                                         (trace ? " traced" : "");
                // The first file the start-up reads is the text font: without a resource tree it is fatal.
                EXPECT_EQ(r.exitCode, 1) << what << err;
                // Start-up prints its two trace steps first when asked to, in this order, then the edition's
                // banner, and nothing more before the fonts.
                const std::string steps = trace ? "Load backtrace\nSet priority class\n" : "";
                EXPECT_EQ(r.out, steps + edition.banner) << what;
                // The stale log of the earlier run is gone: the log holds exactly the one fatal record, and
                // standard error shows the same record and where the log is.
                EXPECT_EQ(r.log, record) << what;
                EXPECT_EQ(err, record + "(this record is also in logfile.txt)\n") << what;
            }
}

TEST(ProgramEntry, WithoutADisplayTheGameEndsWithTheVideoMessage) {
    // No X display and no driver asked for: the game must not run unseen on a fallback driver. It ends
    // when the screen opens (after the fonts, before the banner is drawn), with the start-up's own record.
    fixtures::TempDir errDir, tree;
    fixtures::writeSampleTree(tree.path());
    const std::string errPath = errDir.file("stderr.txt");
    const fixtures::ChildResult r = runProgram("tovrels", nullptr, errPath,
                                               {{"SDL_VIDEODRIVER", nullptr}, {"DISPLAY", nullptr},
                                                {"WAYLAND_DISPLAY", nullptr}, {"TOVRELS_TRACE", nullptr}},
                                               tree.path());
    const std::string err = fixtures::readFile(errPath);
    EXPECT_EQ(r.exitCode, 1) << err;
    EXPECT_EQ(r.log, "Abbort: Error video initialization code:1 val:-1\nSubj:") << err;
}

}  // namespace

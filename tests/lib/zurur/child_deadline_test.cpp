// The tests' child runner: a run that does not end by its deadline is killed and says so, instead of holding its
// test until the test runner's own limit ends it without a word.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <cstdio>

#include "fixtures/child.h"
#include "fixtures/tempdir.h"

namespace {

TEST(ChildDeadline, ARunThatHangsIsKilledAtItsDeadlineAndSaysSo) {
    fixtures::TempDir dir;
    fixtures::StartedChild child = fixtures::startInChild(
        [] {
            std::printf("waiting\n");
            std::fflush(stdout);
            for (;;)
                pause();
        },
        dir.path(), dir.file("out.txt"));
    const fixtures::ChildResult r = fixtures::finishChild(child, 1);
    EXPECT_EQ(r.signal, SIGKILL);
    EXPECT_EQ(r.exitCode, -1);
    EXPECT_EQ(r.out, "waiting\n\n[the run had not ended after 1 s: it was killed]\n");
}

TEST(ChildDeadline, ARunThatEndsInTimeKeepsItsOwnResult) {
    fixtures::TempDir dir;
    fixtures::StartedChild child = fixtures::startInChild([] { std::printf("done\n"); }, dir.path(), dir.file("out.txt"));
    const fixtures::ChildResult r = fixtures::finishChild(child);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.out, "done\n");
}

}  // namespace

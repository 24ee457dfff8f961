// Tests of the background-restore stack.
#include "terrain/background_stack.h"

#include <gtest/gtest.h>

#include <string>

#include "fixtures/child.h"

namespace {

// Checks that elements pushed on a BackgroundStack are restored in the reverse order of pushing,
// and that a push beyond the capacity ends the program. Recorders write their letters into one log
// string held by reference, so the order of the restore calls can be read as text such as CBA. The
// fatal pushes run in a child process, whose exit code and log are compared afterwards.
struct Recorder : BackgroundElement {
    Recorder(char n, std::string& l) : name(n), log(l) {}
    void restore() override { log += name; }
    char name;
    std::string& log;
};

TEST(BackgroundStack, RestoresLastPushedFirstAndEmpties) {
    std::string log;
    Recorder a('A', log), b('B', log), c('C', log);
    BackgroundStack s;
    s.init(200);
    s.push(&a);
    s.push(&b);
    s.push(&c);
    s.restore_all();
    EXPECT_EQ(log, "CBA");
    EXPECT_EQ(s.top, 0);
    // The first call emptied the stack, so a second one reaches no element and adds no letter.
    s.restore_all();
    EXPECT_EQ(log, "CBA");
}

TEST(BackgroundStack, ElementPushedTwiceIsRestoredTwice) {
    std::string log;
    Recorder a('A', log), b('B', log);
    BackgroundStack s;
    s.init(4);
    s.push(&a);
    s.push(&b);
    s.push(&a);
    s.restore_all();
    EXPECT_EQ(log, "ABA");
}

TEST(BackgroundStack, ClearDropsWithoutRestoring) {
    std::string log;
    Recorder a('A', log);
    BackgroundStack s;
    s.init(4);
    s.push(&a);
    s.clear();
    s.restore_all();
    EXPECT_EQ(log, "");
    EXPECT_EQ(s.top, 0);
    EXPECT_EQ(s.capacity, 4);
}

TEST(BackgroundStack, BaseElementRestoresNothing) {
    BackgroundElement e;
    BackgroundStack s;
    s.init(1);
    s.push(&e);
    s.restore_all();
    EXPECT_EQ(s.top, 0);
}

TEST(BackgroundStack, The201stPushIsFatal) {
    auto r = fixtures::runInChild([] {
        static BackgroundElement e;
        backgroundStack.init(200);
        for (int i = 0; i < 200; ++i)
            backgroundStack.push(&e);
        // Printed after push 200, so finding this line in the output shows that the full capacity
        // is usable and that push 201 is the fatal one.
        std::printf("200 pushed\n");
        backgroundStack.push(&e);
    });
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "200 pushed\n");
    EXPECT_EQ(r.log, "Abbort: Background stack overflow code:1 val:-1\nSubj:");
}

// A stack without storage answers a push with the same overflow record, whether init never ran or
// free came after it.
TEST(BackgroundStack, PushBeforeInitOrAfterFreeIsFatal) {
    for (bool afterFree : {false, true}) {
        auto r = fixtures::runInChild([afterFree] {
            static BackgroundElement e;
            BackgroundStack s;
            if (afterFree) {
                s.init(3);
                s.free();
            }
            s.push(&e);
        });
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.log, "Abbort: Background stack overflow code:1 val:-1\nSubj:");
    }
}

}  // namespace

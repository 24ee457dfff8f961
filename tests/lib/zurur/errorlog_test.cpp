// The error log's records, byte for byte, and the exit status of a fatal error.
#include <gtest/gtest.h>

#include "fixtures/child.h"
#include "fixtures/tempdir.h"
#include "lib/zurur/xerrh.h"

using fixtures::runInChild;

TEST(ErrorLog, FatalRecordWithSubject) {
    auto r = runInChild([] { xtErrorLog.abort("Parser: Name not found", 1, -1, "ModelNum"); });
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.log, "Abbort: Parser: Name not found code:1 val:-1\nSubj:ModelNum\n");
}

TEST(ErrorLog, NullSubjectLeavesSubjWithoutLineEnd) {
    auto r = runInChild([] { xtErrorLog.abort("ZUrur system error...", 1, -1, nullptr); });
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.log, "Abbort: ZUrur system error... code:1 val:-1\nSubj:");
}

TEST(ErrorLog, NullMessageEndsTheRecordAfterAbbort) {
    auto r = runInChild([] { xtErrorLog.abort(nullptr, 3, 7, "ignored"); });
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_EQ(r.log, "Abbort: ");
}

TEST(ErrorLog, ExitsWithTheCodeAndWritesNegativeValues) {
    auto r = runInChild([] { xtErrorLog.abort("Bad", 2, -12345, "x"); });
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.log, "Abbort: Bad code:2 val:-12345\nSubj:x\n");
}

TEST(ErrorLog, NoteThenFatalAppendAfterEachOther) {
    auto r = runInChild([] {
        xtErrorLog.log("Error load sound: boom.wav");
        xtErrorLog.abort("Out of XBuffer", 1, -1, nullptr);
    });
    EXPECT_EQ(r.log, "Error load sound: boom.wav\nAbbort: Out of XBuffer code:1 val:-1\nSubj:");
}

TEST(ErrorLog, RtcBuildsItsSubjectFromPlaceAndText) {
    auto r = runInChild([] { xtErrorLog.rtc("src/a.cpp", 42, "word"); });
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.log, "Abbort: RTC code:1 val:-1\nSubj:src/a.cpp, LINE: 42\r\nword\n");
}

TEST(ErrorLog, RtcWithAVeryLongTextIsNotCut) {
    std::string longText(5000, 'q');
    auto r = runInChild([&] { xtErrorLog.rtc("f", 1, longText.c_str()); });
    EXPECT_EQ(r.log, "Abbort: RTC code:1 val:-1\nSubj:f, LINE: 1\r\n" + longText + "\n");
}

TEST(ErrorLog, StartOfARunEmptiesTheLog) {
    fixtures::TempDir dir;
    fixtures::writeFile(dir.file("logfile.txt"), "old record\n");
    // A new error log object is what every start builds before main.
    auto r = runInChild(
        [] {
            XErrorLog fresh;
            fresh.log("new");
        },
        dir.path());
    EXPECT_EQ(r.log, "new\n");
}

TEST(ErrorLog, UnwritableLogStillExits) {
    fixtures::TempDir dir;
    fixtures::makeDirs(dir.file("logfile.txt"));  // a directory where the log should be: cannot be opened
    auto r = runInChild([] { xtErrorLog.abort("Lost", 1, 0, nullptr); }, dir.path());
    EXPECT_EQ(r.exitCode, 1);
}

// The shell keeps only the low byte of the exit status: a fatal code whose low byte is 0 must not read as
// success, every other code keeps its low byte.
TEST(ErrorLog, FatalExitStatusIsNeverZero) {
    struct Case {
        int code;
        int status;
    };
    for (Case c : {Case{480000, 1}, Case{256, 1}, Case{0, 1}, Case{257, 1}, Case{258, 2}, Case{480001, 1},
                   Case{480002, 2}, Case{255, 255}}) {
        auto r = runInChild([&] { xtErrorLog.abort("MEMOUT", c.code, -1, nullptr); });
        EXPECT_EQ(r.exitCode, c.status) << c.code;
        EXPECT_EQ(r.log, "Abbort: MEMOUT code:" + std::to_string(c.code) + " val:-1\nSubj:") << c.code;
    }
}

// Tests of the on-screen messages: reading the records of game.lst, the queue frame by frame and the built-in
// luck, dominance and task texts in both languages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/child.h"
#include "world/ai_message.h"
#include "game/view/game_view.h"
#include "core/language_flags.h"
#include "interface/aci_operations.h"
#include "interface/aci_prompt.h"
#include "network/net_connect.h"
#include "terrain/parser.h"
#include "units/action_dispatcher.h"
#include "units/tovrel_unit.h"
#include "core/core_state.h"
#include "game/view/game_view_state.h"
#include "interface/interface_state.h"
#include "network/network_state.h"
#include "units/units_state.h"
#include "game/messages/game_messages_state.h"

namespace {

// Gives the parser the bytes together with their length, so the end of the text doesn't depend on
// a closing zero.
Parser parserOf(const std::string& text) {
    return Parser(reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()), nullptr);
}

// Three records: 0 with strings "abcd" and "efghij", 1 with "one", 2 with "two".
const char* const threeMessages =
    "NumMessage 3\n"
    "TypeString 5 NumString 2\n"
    "  Time: 40 Color: 143 String: abcd\n"
    "  Time: 50 Color: 150 String: efghij\n"
    "TypeString 1 NumString 1 Time: 30 Color: 7 String: one\n"
    "TypeString 2 NumString 1 Time: 31 Color: 8 String: two\n"
    "NumUnitMatrix 0\n";

// Every test starts with the three records above, English texts, frame 100 and a present player.
// Tests that need something else change it after SetUp.
class AiMessageTest : public ::testing::Test {
protected:
    TovrelUnit player;

    void SetUp() override {
        russianTexts = 0;
        // A fresh record has 0 as its last post frame, and a post within 20 frames of the last one
        // is not queued. Starting at 100 lets the first post of each message through.
        frameCount = 100;
        aciPrompt.alloc(16);
        Parser p = parserOf(threeMessages);
        ASSERT_TRUE(load_ai_messages(p).ok());
        // Posts are dropped unless there is a player unit and it is present.
        player.presence = 1;
        actionDispatcher.playerUnit = &player;
    }
    void TearDown() override {
        free_ai_messages();
    }

    // One world quant per frame.
    void frame() {
        // The queue runs before the counter moves, so a post made after frame() already belongs to
        // the next frame.
        aiMessageQueue.quant();
        ++frameCount;
    }
    // -100 stands for an empty screen, since the index of a record can't be negative.
    int currentKind() const { return aiMessageQueue.current ? aiMessageQueue.current->kind : -100; }
    // Copies only the first `count` strings, because the vector has room for more lines than are
    // shown.
    std::vector<std::string> promptLines() const {
        return std::vector<std::string>(aciPrompt.strings.begin(), aciPrompt.strings.begin() + aciPrompt.count);
    }
};

TEST_F(AiMessageTest, RecordsAreReadInKeyOrderWithTheirStringsTimesAndColours) {
    ASSERT_EQ(aiMessageCount, 3);
    const aiMessage& m = aiMessages[0];
    // The type is read from the record and has nothing to do with its position. It later becomes
    // the prompt's alignment: 5 for message 0 and 1 for message 1.
    EXPECT_EQ(m.type, 5);
    EXPECT_EQ(m.stringCount, 2);
    EXPECT_STREQ(m.strings[0], "abcd");
    EXPECT_STREQ(m.strings[1], "efghij");
    EXPECT_EQ(m.times[0], 40);
    EXPECT_EQ(m.times[1], 50);
    EXPECT_EQ(m.colors[0], 143);
    EXPECT_EQ(m.colors[1], 150);
    EXPECT_EQ(m.lastPostFrame, 0);
    EXPECT_STREQ(aiMessages[2].strings[0], "two");
    EXPECT_EQ(aiMessageQueue.count, 0);
}

TEST_F(AiMessageTest, RussianTextsReadTheRussianCountAndStrings) {
    // With this flag rNumString replaces NumString, so one string is read and not three, and its
    // text comes from rString. Loading again also replaces the three records of SetUp.
    russianTexts = 1;
    Parser p = parserOf(
        "NumMessage 1 TypeString 4 NumString 3 rNumString 1 Time: 9 Color: 3 String: english rString: \x93\xA4\xA0\xE7\xA0");
    ASSERT_TRUE(load_ai_messages(p).ok());
    ASSERT_EQ(aiMessageCount, 1);
    EXPECT_EQ(aiMessages[0].stringCount, 1);
    EXPECT_STREQ(aiMessages[0].strings[0], "\x93\xA4\xA0\xE7\xA0");
}

TEST_F(AiMessageTest, CountAndLengthLimits) {
    // The longest text that loads and the shortest that is refused.
    const std::string s198(198, 'x'), s199(199, 'x');
    struct Case {
        std::string text;
        const char* message;  // null: loads
    } cases[] = {
        {"TypeString 0 NumString 15" + [] {
             std::string t;
             for (int i = 0; i < 15; ++i) t += " Time: 1 Color: 2 String: s";
             return t;
         }(),
         nullptr},
        {"TypeString 0 NumString 16 Time: 1 Color: 2 String: s", "Bad aiMessage Num String"},
        {"TypeString 0 NumString -1", "Bad aiMessage Num String"},
        {"TypeString 0 NumString 1 Time: 1 Color: 2 String: " + s198, nullptr},
        {"TypeString 0 NumString 1 Time: 1 Color: 2 String: " + s199, "Bad aiMessage String"},
    };
    for (const Case& c : cases) {
        Parser p = parserOf(c.text);
        aiMessage m;
        // read reports a bad record through its status, while load, used in the next test, ends
        // the program.
        XLoadStatus status = m.read(p);
        if (c.message)
            EXPECT_STREQ(status.message, c.message) << c.text.substr(0, 40);
        else
            EXPECT_TRUE(status.ok()) << c.text.substr(0, 40);
    }
    aiMessage m;
    Parser p = parserOf("TypeString 0 NumString 1 Time: 1 Color: 2 String: " + s198);
    ASSERT_TRUE(m.read(p).ok());
    // The longest text must come through whole, not cut.
    EXPECT_EQ(std::string(m.strings[0]), s198);
}

TEST_F(AiMessageTest, BadRecordsAreFatalWithTheirMessages) {
    auto tooMany = fixtures::runInChild([] {
        // No string follows the count, so the record is refused on the count alone.
        Parser p = parserOf("TypeString 0 NumString 16");
        aiMessage m;
        m.load(p);
    });
    EXPECT_EQ(tooMany.exitCode, 1);
    EXPECT_NE(tooMany.log.find("Abbort: Bad aiMessage Num String"), std::string::npos) << tooMany.log;
    auto tooLong = fixtures::runInChild([] {
        Parser p = parserOf("TypeString 0 NumString 1 Time: 1 Color: 2 String: " + std::string(199, 'y'));
        aiMessage m;
        m.load(p);
    });
    EXPECT_EQ(tooLong.exitCode, 1);
    EXPECT_NE(tooLong.log.find("Abbort: Bad aiMessage String"), std::string::npos) << tooLong.log;
}

TEST_F(AiMessageTest, AMessagePostedEveryFrameIsQueuedOnce) {
    for (int i = 0; i < 30; ++i) {
        // Frames 100 to 129. The first post queues the message. Each later one comes a single
        // frame after the last, so it only moves lastPostFrame on, up to 129.
        aiMessageQueue.post(1, 1, 0, 0);
        ++frameCount;
    }
    EXPECT_EQ(aiMessageQueue.count, 1);
    EXPECT_EQ(aiMessages[1].lastPostFrame, 129);
}

TEST_F(AiMessageTest, AWaitingMessageIsNotQueuedTwiceButAgainAfterItWasShown) {
    aiMessageQueue.post(1, 1, 0, 0);   // frame 100
    frameCount = 130;
    // 30 frames after the last post the 20-frame rule no longer holds it back, but the entry still
    // waits in the queue. In this case lastPostFrame isn't moved either and stays at 100.
    aiMessageQueue.post(1, 1, 0, 0);   // waiting: nothing
    EXPECT_EQ(aiMessageQueue.count, 1);
    EXPECT_EQ(aiMessages[1].lastPostFrame, 100);
    // Shown at 130 ("one": timer 3 / 2 + 10 = 11), on screen for the 11 frames after, removed at frame 142.
    for (int i = 0; i < 12; ++i) frame();
    EXPECT_EQ(currentKind(), 1);
    frame();
    EXPECT_EQ(aiMessageQueue.count, 0);
    EXPECT_EQ(aiMessageQueue.current, nullptr);
    // The frame is now 143, 43 after the last counted post, and no entry is left, so the message
    // is queued again.
    aiMessageQueue.post(1, 1, 0, 0);
    EXPECT_EQ(aiMessageQueue.count, 1);
}

// After the entry has left the queue, a post 20 frames after the last one only refreshes the frame; 21 frames
// after it the message is queued again.
TEST_F(AiMessageTest, RepostAfterTheEntryLeftIsQueuedOnlyAfterTwentyFrames) {
    const struct {
        int gap, queued, lastPost;
    } cases[] = {{20, 0, 120}, {21, 1, 121}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gap);
        // Puts queue, record and frame back, so that the second case isn't affected by the first.
        aiMessageQueue.clear();
        aiMessages[1].lastPostFrame = 0;
        frameCount = 100;
        aiMessageQueue.post(1, 1, 0, 0);
        ASSERT_EQ(aiMessageQueue.count, 1);
        aiMessageQueue.clear();
        // The rule is "more than 20": 120 - 100 = 20 only refreshes the frame, 121 - 100 = 21
        // queues. Both leave the new frame in lastPostFrame.
        frameCount = 100 + c.gap;
        aiMessageQueue.post(1, 1, 0, 0);
        EXPECT_EQ(aiMessageQueue.count, c.queued);
        EXPECT_EQ(aiMessages[1].lastPostFrame, c.lastPost);
    }
    aiMessageQueue.clear();
}

TEST_F(AiMessageTest, IdleShowsTheNewestFirstAndAnEntryPostedMeanwhileFollowsDirectly) {
    aiMessageQueue.post(0, 1, 0, 0);
    aiMessageQueue.post(1, 1, 0, 0);
    frame();  // idle: the newest, message 1
    EXPECT_EQ(currentKind(), 1);
    EXPECT_EQ(promptLines(), std::vector<std::string>{"one"});
    EXPECT_EQ(aciPrompt.align, 1);
    aiMessageQueue.post(2, 1, 0, 0);  // queued while message 1 is on screen
    std::vector<int> shown;
    for (int i = 0; i < 40; ++i) {
        frame();
        // Keeps changes only, so the list shows the order of the messages and not how long each
        // one stayed.
        if (shown.empty() || shown.back() != currentKind()) shown.push_back(currentKind());
    }
    // Message 2 takes over from 1 without a gap. With nothing newer left the screen goes empty,
    // and the idle queue then picks the newest entry remaining, message 0. The timers of 11, 11
    // and 12 frames fit into the 40 frames run.
    EXPECT_EQ(shown, (std::vector<int>{1, 2, -100, 0, -100}));
}

TEST_F(AiMessageTest, TheMaskSelectsStringsAndTheTimerFollowsTheirLength) {
    // Each bit of the mask selects one string: 3 takes both, and 2 below takes only the second.
    aiMessageQueue.post(0, 3, 0, 0);
    frame();
    EXPECT_EQ(promptLines(), (std::vector<std::string>{"abcd", "efghij"}));
    EXPECT_EQ(aciPrompt.lifetimes[0], 40);
    EXPECT_EQ(aciPrompt.lifetimes[1], 50);
    EXPECT_EQ(aciPrompt.colours[1], 150);
    EXPECT_EQ(aciPrompt.align, 5);
    EXPECT_EQ(aiMessageQueue.timer, 15);  // (4 + 6) / 2 + 10
    for (int i = 0; i < 15; ++i) frame();
    EXPECT_EQ(currentKind(), 0);
    frame();
    EXPECT_EQ(aiMessageQueue.current, nullptr);

    // Only 17 frames have passed since the post at frame 100, which is too soon for another. The
    // jump takes the gap to 67.
    frameCount += 50;
    aiMessageQueue.post(0, 2, 0, 0);
    frame();
    EXPECT_EQ(promptLines(), std::vector<std::string>{"efghij"});
    EXPECT_EQ(aiMessageQueue.timer, 13);  // 6 / 2 + 10
}

TEST_F(AiMessageTest, AnEmptyMaskShowsAnEmptyPromptForTenFrames) {
    aiMessageQueue.post(2, 0, 0, 0);
    frame();
    EXPECT_EQ(aciPrompt.count, 0);
    // No string is selected, so only the fixed part remains: 0 / 2 + 10.
    EXPECT_EQ(aiMessageQueue.timer, 10);
}

TEST_F(AiMessageTest, PostsOutsideTheRecordsOrWithoutAPresentPlayerAreIgnored) {
    // The valid indices are 0 to 2. In post_colored the index is the second argument, so the third
    // call is outside the records as well.
    aiMessageQueue.post(3, 1, 0, 0);
    aiMessageQueue.post(-1, 1, 0, 0);
    aiMessageQueue.post_colored(1, 3);
    EXPECT_EQ(aiMessageQueue.count, 0);
    player.presence = 0;
    aiMessageQueue.post(1, 1, 0, 0);
    actionDispatcher.playerUnit = nullptr;
    aiMessageQueue.post(1, 1, 0, 0);
    EXPECT_EQ(aiMessageQueue.count, 0);
}

TEST_F(AiMessageTest, GuardedPostsWaitUntilTenUnmaskedPostsHaveCountedTheGuardDown) {
    aiMessageQueue.post(0, 1, 0, 0);     // guard counter 10
    // A non-zero first argument starts the guard again, so the ten unmasked posts are counted from
    // here.
    aiMessageQueue.post_colored(1, 1);   // masked: the counter is 10 again, dropped
    EXPECT_EQ(aiMessageQueue.find(1), nullptr);
    for (int i = 0; i < 9; ++i) aiMessageQueue.post_colored(0, 2);  // 9 .. 1: dropped
    EXPECT_EQ(aiMessageQueue.find(2), nullptr);
    aiMessageQueue.post_colored(0, 2);   // 0: queued
    ASSERT_NE(aiMessageQueue.find(2), nullptr);
    EXPECT_EQ(aiMessageQueue.find(2)->guard, 1);
    // Messages 0 and 2. Dropped posts are not kept for later, so message 1 never appears.
    EXPECT_EQ(aiMessageQueue.count, 2);
}

TEST_F(AiMessageTest, LuckChangesWhileOneIsOnScreenAreSummedIntoOneWaitingEntry) {
    show_luck_change(5);
    frame();
    EXPECT_EQ(promptLines(), std::vector<std::string>{"Luck +5"});
    EXPECT_EQ(aciPrompt.lifetimes[0], 200);
    EXPECT_EQ(aciPrompt.colours[0], 143);
    EXPECT_EQ(aciPrompt.align, 0);
    EXPECT_EQ(aiMessageQueue.timer, 70);
    show_luck_change(3);
    show_luck_change(-1);
    // One entry is on the screen and one waits. The shown entry keeps its +5, and the two later
    // changes add up to 3 - 1 = +2.
    EXPECT_EQ(aiMessageQueue.count, 2);
    // The timer of 70 keeps the first text up for 70 more frames, and the 71st brings on the
    // waiting entry.
    for (int i = 0; i < 71; ++i) frame();
    EXPECT_EQ(promptLines(), std::vector<std::string>{"Luck +2"});
}

TEST_F(AiMessageTest, BuiltInTexts) {
    struct Case {
        void (*report)(int);
        int value;
        int russian;
        std::vector<std::string> lines;
        int timer;
    } cases[] = {
        {show_luck_change, 0, 0, {"Luck -0"}, 70},
        {show_luck_change, -7, 0, {"Luck -7"}, 70},
        {show_dominance_change, 12, 0, {"Dominance  +12"}, 50},
        {show_tabutask_result, 3, 0, {"TabuTask Complete", "Luck +3"}, 50},
        {show_tabutask_result, 0, 0, {"TabuTask Complete", "Luck -0"}, 50},
        {show_tabutask_result, -4, 0, {"TabuTask Failed", "Luck -4"}, 50},
        {show_luck_change, 2, 1, {"\x93\xA4\xA0\xE7\xA0 +2"}, 70},
        {show_dominance_change, -3, 1, {"\x80\xA2\xE2\xAE\xE0\xA8\xE2\xA5\xE2 -3"}, 50},
        {show_tabutask_result, 1, 1,
         {"\x92\xA0\xA1\xE3\xE2\xA0\xE1\xAA \xA2\xEB\xAF\xAE\xAB\xAD\xA5\xAD", "\x93\xA4\xA0\xE7\xA0 +1"}, 50},
        {show_tabutask_result, -1, 1,
         {"\x92\xA0\xA1\xE3\xE2\xA0\xE1\xAA \xAF\xE0\xAE\xA2\xA0\xAB\xA5\xAD", "\x93\xA4\xA0\xE7\xA0 -1"}, 50},
    };
    for (const Case& c : cases) {
        // Without this the change would be added to an entry still waiting, or have to wait behind
        // the one on the screen.
        aiMessageQueue.clear();
        russianTexts = c.russian;
        c.report(c.value);
        frame();
        EXPECT_EQ(promptLines(), c.lines) << c.value << " russian " << c.russian;
        EXPECT_EQ(aiMessageQueue.timer, c.timer);
        for (int i = 0; i < aciPrompt.count; ++i) {
            EXPECT_EQ(aciPrompt.lifetimes[i], 200);
            EXPECT_EQ(aciPrompt.colours[i], 143);
        }
    }
}

TEST_F(AiMessageTest, NothingIsReportedInANetworkGame) {
    // The reports are dropped before they reach the queue, so nothing is left to show when the
    // network game ends.
    net_game_on = 1;
    show_luck_change(4);
    show_dominance_change(4);
    show_tabutask_result(4);
    EXPECT_EQ(aiMessageQueue.count, 0);
}

TEST_F(AiMessageTest, ClearAndReleaseEmptyTheQueue) {
    aiMessageQueue.post(0, 1, 0, 0);
    show_luck_change(1);
    // Puts one entry on the screen while the other waits, so clear has both a current and a
    // waiting entry to remove.
    frame();
    aiMessageQueue.clear();
    EXPECT_EQ(aiMessageQueue.count, 0);
    EXPECT_EQ(aiMessageQueue.tail, nullptr);
    EXPECT_EQ(aiMessageQueue.current, nullptr);
    EXPECT_EQ(aiMessageQueue.timer, 0);
    show_luck_change(1);
    // Releases the records and also empties the queue, which still holds a waiting entry. TearDown
    // calls it once more, so it must accept that nothing is loaded.
    free_ai_messages();
    EXPECT_EQ(aiMessageQueue.count, 0);
    EXPECT_EQ(aiMessageCount, 0);
    EXPECT_EQ(aiMessages, nullptr);
}

TEST_F(AiMessageTest, ADamagedSectionKeepsNothing) {
    // The count is refused before any record is read. The three records loaded by SetUp are gone
    // as well.
    Parser bad = parserOf("NumMessage 5000 TypeString 0");
    XLoadStatus s = load_ai_messages(bad);
    EXPECT_STREQ(s.message, "Bad game.lst Count");
    EXPECT_EQ(aiMessageCount, 0);
    // The first record is good and the second has 20 strings, above the limit of 15. One bad
    // record discards the whole section, including those already read.
    Parser second = parserOf("NumMessage 2 TypeString 0 NumString 0 TypeString 0 NumString 20");
    EXPECT_STREQ(load_ai_messages(second).message, "Bad aiMessage Num String");
    EXPECT_EQ(aiMessageCount, 0);
    EXPECT_EQ(aiMessages, nullptr);
}

}  // namespace

// The town dialogue in the interface over a small dialogue of its own: phrases wrapped into town info panel 2,
// the talking head assembled by line count, the subject menus of the bar, asking, the gift and choice flags, the
// talk that had already ended, the block and out texts, and the state words cleared at a location's entry.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "fixtures/aci_picture_writer.h"
#include "fixtures/dialogue_writer.h"
#include "interface/aci_dialogue.h"
#include "interface/aci_dialogue_bar.h"
#include "interface/aci_dispatcher.h"
#include "interface/aci_events.h"
#include "interface/aci_location.h"
#include "interface/aci_ml.h"
#include "interface/aci_scheme.h"
#include "interface/fnc_menu.h"
#include "interface/info_panel.h"
#include "interface/interface_state.h"
#include "interface_test_helpers.h"
#include "menus/iscreen_records.h"
#include "universe/diagen_query.h"
#include "universe/dialogue_fixture.h"
#include "universe/ekt_town_visit.h"

namespace {

// Every glyph a solid 6 x 8 block: a letter is 6 pixels wide without spacing, a blank 4.
fixtures::AciFontArt blockFont() {
    fixtures::AciFontArt art;
    art.width = 6;
    art.height = 8;
    art.glyphs.assign(256, std::vector<std::string>(8, "######"));
    return art;
}

std::vector<std::string> linesOf(const InfoPanel& p) {
    std::vector<std::string> out;
    aciElement* e = p.lines.tail;
    for (int i = 0; i < p.lines.count; ++i, e = aciNextLinked(e))
        out.push_back(static_cast<InfoPanelLine*>(e)->text);
    return out;
}

// The room Amber: a greeting of two phrases that opens three subjects, and the room's special texts.
const char* const amberText = R"(
[Greeting]
aaaa bbbb cccc | {A} | {B} | {C}
dddd
[Empty Molecule]
Nothing more.
[Empty Question]
Hmm.
[Block Molecule]
Blocked.
[Out Molecule]
Out.
[Dead Molecule]
Dead text.
)";
const char* const amberGrid = R"(
1 | 1 | 1 | grid
0 | 0 | Greeting | 0 | 0 | 0 | ~ | ~ | ~
)";
const char* const amberQuery = R"(
Ask about:
Bye.
[A] | [A]
@0 | Answer A.
[B] | [B]
@0 | Answer B.
[C] | [C]
@0 | Answer C.
)";

// The room Cedar: an offer whose choice table asks "Yes" (10) or "No" (11); the answer 10 is paid.
const char* const cedarText = R"(
[Offer]
Deal? | @? | 2 | 10 | 11 | Yes | Fine. | No | Pity.
[Paid]
Paid.
[Empty Question]
Hmm.
[Dead Molecule]
Dead text.
)";
const char* const cedarGrid = R"(
2 | 1 | 2 | grid
0 | 0 | Offer | 0 | 1 | 0 | ~ | ~ | ~
1 | 0 | Paid | 0 | 1 | 0 | qcode == 10 | ~ | ~
)";
const char* const cedarQuery = R"(
Ask about:
Bye.
[A] | [A]
@0 | Answer A.
)";

std::vector<std::string> entryTexts(const fncMenu& m) {
    std::vector<std::string> out;
    for (aciElement* e = m.items.head; e; e = e->next)
        out.push_back(static_cast<fncMenuItem*>(e)->str());
    return out;
}

std::vector<int> commands;

class TownDialogue : public ::testing::Test {
protected:
    void SetUp() override {
        aciFntTableS[0] = &font;
        aciFntTableC[0] = &colourFont;
        aciColorSchemes.assign(1, std::vector<uint8_t>(56));
        for (int i = 0; i < 56; ++i)
            aciColorSchemes[0][static_cast<size_t>(i)] = static_cast<uint8_t>(100 + i);
        // The dialogue.
        dgLanguage = 0;
        commands.clear();
        dgInterfaceCommand = [](int c) { commands.push_back(c); };
        dgRandom = [] { return 0; };
        clearDialogue();
        DialogueSet set;
        set.set("data/Amber.text", fixtures::dialogueSourceTokens(amberText));
        set.set("data/Amber.dil", fixtures::dialogueSourceTokens(amberGrid));
        set.setRaw("data/Amber.query", fixtures::dialogueTokens(fixtures::dialogueSourceTokens(amberQuery)));
        set.set("data/Cedar.text", fixtures::dialogueSourceTokens(cedarText));
        set.set("data/Cedar.dil", fixtures::dialogueSourceTokens(cedarGrid));
        set.setRaw("data/Cedar.query", fixtures::dialogueTokens(fixtures::dialogueSourceTokens(cedarQuery)));
        // Birch's one cell says nothing: its talk has ended from the entry on.
        set.set("data/Birch.dil", {"1", "1", "1", "-", "0", "0", "empty", "0", "0", "0", " ", " ", " "});
        dialogue = std::make_unique<DiagenDispatcher>();
        ASSERT_TRUE(set.load(*dialogue).ok());
        diagenDispatcher = dialogue.get();
        // The interface: town info panel 2 bound to a town object's pixels, the bar bound to a 300-pixel element.
        aciCurrentDispatcher = new actIntDispatcher;
        panel = new InfoPanel;
        panel->id = 2;
        panel->sizeX = 60;
        panel->sizeY = 40;
        panel->maxLines = 3;
        panel->hSpace = 0;
        panelPixels.assign(60 * 40, 0);
        target.buffer = aciBuffer{panelPixels.data(), 60, 40, 60};
        panel->town = &target;
        d().townInfoPanels.link(panel);
        d().dialogueBar = new aciDialogueBar;
        element.picSizeX = element.sizeX = 300;
        element.picSizeY = element.sizeY = 40;
        element.alloc();
        object.sizeX = 300;
        object.sizeY = 40;
        object.add_element(&element);
        d().dialogueBar->bind(&object, &element, 0);
        // The scene: one object whose events the head's sequences name by key.
        iML_Replace(true);
        auto scene = std::make_unique<iML_DataSet>();
        auto head = std::make_unique<iML_Data>();
        for (int key : {1, 2, 3, 5, 9}) {
            auto e = std::make_unique<iML_Event>();
            e->keys.push_back(key);
            head->events.push_back(std::move(e));
        }
        scene->data.push_back(std::move(head));
        // start 9, before speaking 1, speaking 2, after 3, end of talk 5; their priorities 10 + the key.
        for (auto [id, key] : {std::pair{8000, 9}, {8004, 1}, {8008, 2}, {8012, 3}, {8016, 5}}) {
            auto s = std::make_unique<iML_EventSeq>();
            s->id = id;
            s->values = {key};
            s->modes = {0};
            s->priority[0] = 10 + key;
            scene->sequences.push_back(std::move(s));
        }
        iMLDispatcher->curSet = scene.get();
        iMLDispatcher->sets.push_back(std::move(scene));
        aciInstallDialogueCalls();
        aciDialogueReset();
    }
    void TearDown() override {
        object.remove_element(&element);
        delete aciCurrentDispatcher;
        aciCurrentDispatcher = nullptr;
        iML_Replace(false);
        clearDialogue();
    }
    static void clearDialogue() {
        eStatus = bStatus = zStatus = sStatus = 0;
        dgRandomArmed = dgCleared = dgRubeecated = dgLastChoice = dgEnterSStatus = dgEndedByCommand = dgSilent = 0;
        dgRoomCounter = 0;
        dgMood = dgTownDead = dgRoomClosed = dgAborted = dgLoading = dgExactAnswers = 0;
        diagenTalkEnded = diagenChoiceOpen = 0;
        ArrivalNoCycleLeft = 0;
    }
    actIntDispatcher& d() { return *aciCurrentDispatcher; }
    aciDialogueBar& bar() { return *d().dialogueBar; }
    // The head's steps as queued on the layer's first channel, and the queue emptied for the next one.
    std::vector<int> queuedHead() {
        std::vector<int> keys;
        iML_ChannelQueue& q = iMLDispatcher->channels[0];
        for (int i = 0; i < q.count; ++i)
            keys.push_back(q.table[(q.first + i) % iML_ChannelSize]->keys.front());
        q.clear();
        return keys;
    }

    aciFont font = interface_test::fontOf(blockFont(), 0);
    aciFont colourFont = interface_test::fontOf(blockFont(), ACI_FONT_COLOUR);
    std::unique_ptr<DiagenDispatcher> dialogue;
    InfoPanel* panel = nullptr;
    std::vector<uint8_t> panelPixels;
    aciTownTarget target;
    iScrObject object;
    iScrBitmapElement element;
};

TEST_F(TownDialogue, PhrasesWrapAtBlanksBelowThePanelsWidth) {
    struct Case {
        int width, maxLines;
        const char* phrase;
        std::vector<std::string> lines;
        bool tooLong;
    } cases[] = {
        {100, 3, "aaaa bbbb cccc", {"aaaa bbbb cccc"}, false},          // 80 wide
        {60, 3, "aaaa bbbb cccc", {"aaaa bbbb", " cccc"}, false},      // 52, then 28
        {52, 3, "aaaa bbbb cccc", {"aaaa", " bbbb", " cccc"}, false},  // 52 is not below 52
        {52, 2, "aaaa bbbb cccc", {"aaaa", " bbbb"}, true},
        {20, 3, "aaaa bbbb", {}, false},  // the first word alone is wider than the panel
        {60, 3, "aaaa bbbbbbbbbbbb", {"aaaa"}, false},  // a later word too wide: the rest is dropped
        // Bytes above 127 are glyphs of the code page like any other: 6 pixels each.
        {30, 3, "\xe0\xe1\xe2 \xf0\xf1\xf2", {"\xe0\xe1\xe2", " \xf0\xf1\xf2"}, false},
    };
    for (const Case& c : cases) {
        panel->clear();
        panel->sizeX = c.width;
        panel->maxLines = c.maxLines;
        testing::internal::CaptureStdout();
        aciShowPhrase(panel, c.phrase);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(linesOf(*panel), c.lines) << c.phrase << " in " << c.width;
        EXPECT_EQ(out, c.tooLong ? "Dialog phrase too long...\n" : "") << c.phrase << " in " << c.width;
    }
    // The lines take the colour of entry 41 twice.
    ASSERT_TRUE(panel->lines.head);
    EXPECT_EQ(static_cast<InfoPanelLine*>(panel->lines.head)->colour, 141 | 141 << 8);
}

TEST_F(TownDialogue, TheTalkShowsPhrasesMenusAndAnswersWithTheHeadSpeakingByLines) {
    dialogue->enterRoom("Amber");
    // The greeting's first phrase takes two lines: the head starts, opens and speaks twice.
    aciSendEvent(ACI_EVENT_DIALOGUE_NEXT);
    d().handle_events();
    EXPECT_EQ(linesOf(*panel), (std::vector<std::string>{"aaaa bbbb", " cccc"}));
    EXPECT_EQ(aciTalkingHead.values, (std::vector<int32_t>{9, 1, 2, 2, 3}));
    EXPECT_EQ(std::vector<int32_t>(aciTalkingHead.priority, aciTalkingHead.priority + 4),
              (std::vector<int32_t>{19, 11, 13, -1}));
    EXPECT_EQ(queuedHead(), (std::vector<int>{9, 1, 2, 2, 3}));
    EXPECT_EQ(aciDialogueHeadStarted, 1);

    // The subject menus: the room's two texts around the subjects, the first subject current.
    aciSendEvent(ACI_EVENT_DIALOGUE_MENUS);
    d().handle_events();
    ASSERT_EQ(bar().menus.count, 3);
    EXPECT_EQ(bar().flags, DB_PREPARED | DB_REDRAW);
    ASSERT_NE(bar().subjectMenu, nullptr);
    EXPECT_EQ(bar().subjectMenu->items.count, 3);
    EXPECT_STREQ(bar().subject_text(), "A");
    EXPECT_STREQ(static_cast<fncMenu*>(bar().menus.tail)->curItem->str(), "Ask about:");
    EXPECT_STREQ(static_cast<fncMenu*>(bar().menus.head)->curItem->str(), "Bye.");
    EXPECT_EQ(bar().subjectMenu->flags & (FM_RANGE_FONT | FM_OPEN), FM_RANGE_FONT | FM_OPEN);
    // The town redraw draws the bar into the bound element.
    d().redraw();
    EXPECT_EQ(bar().flags & DB_REDRAW, 0);
    EXPECT_TRUE(std::any_of(element.pixels.begin(), element.pixels.end(), [](uint8_t p) { return p != 0; }));

    // Asking about the chosen subject: the answer in one line, a head without its start that speaks once.
    bar().subjectMenu->select_down();
    EXPECT_STREQ(bar().subject_text(), "B");
    aciSendEvent(ACI_EVENT_DIALOGUE_ASK);
    d().handle_events();
    EXPECT_EQ(linesOf(*panel), (std::vector<std::string>{"Answer B."}));
    EXPECT_EQ(aciTalkingHead.values, (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(queuedHead(), (std::vector<int>{1, 2, 3}));

    // The next phrase clears the bar and shows the greeting's second phrase.
    aciSendEvent(ACI_EVENT_DIALOGUE_NEXT);
    d().handle_events();
    EXPECT_EQ(bar().menus.count, 0);
    EXPECT_EQ(bar().flags & DB_PREPARED, 0);
    EXPECT_EQ(linesOf(*panel), (std::vector<std::string>{"dddd"}));
    EXPECT_EQ(aciDialogueTalkEnded, diagenTalkEnded);
    std::vector<int32_t> head = {1, 2, 3};
    if (diagenTalkEnded)
        head.push_back(5);
    EXPECT_EQ(aciTalkingHead.values, head);
    EXPECT_EQ(aciDialoguePrevTalkEnded, aciDialogueTalkEnded);

    // Without the bar prepared, asking asks the empty question.
    queuedHead();
    aciDialogueAsk();
    EXPECT_EQ(linesOf(*panel), (std::vector<std::string>{"Hmm."}));
}

TEST_F(TownDialogue, AfterTheGiftNothingIsAskedBuiltOrSpoken) {
    dialogue->enterRoom("Amber");
    aciDialogueNext();
    aciDialogueMenus();
    queuedHead();
    aciDialogueGiftFlag = 1;
    const std::vector<std::string> before = linesOf(*panel);
    aciDialogueAsk();
    EXPECT_EQ(linesOf(*panel), before);
    EXPECT_TRUE(queuedHead().empty());
    // No menus either, and the next phrase is shown without a head.
    aciDialogueBarClear();
    aciDialogueMenus();
    EXPECT_EQ(bar().flags & DB_PREPARED, 0);
    aciDialogueNext();
    EXPECT_EQ(linesOf(*panel), (std::vector<std::string>{"dddd"}));
    EXPECT_TRUE(queuedHead().empty());
}

TEST_F(TownDialogue, AChoiceTableIsListedAndAnsweredWhileTheNextPhraseWaitsForTheAnswer) {
    dialogue->enterRoom("Cedar");
    aciDialogueNext();
    ASSERT_EQ(linesOf(*panel), (std::vector<std::string>{"Deal?"}));
    ASSERT_EQ(diagenChoiceOpen, 1);
    queuedHead();
    // The bar lists the choices, without the room's header and footer.
    aciDialogueMenus();
    ASSERT_EQ(bar().flags & DB_PREPARED, DB_PREPARED);
    ASSERT_EQ(bar().menus.count, 1);
    ASSERT_NE(bar().subjectMenu, nullptr);
    // The menu's list holds the newest entry first; the first choice is the one shown.
    EXPECT_EQ(entryTexts(*bar().subjectMenu), (std::vector<std::string>{"No", "Yes"}));
    EXPECT_STREQ(bar().subject_text(), "Yes");
    // The next phrase waits for the answer: the dead text, the bar emptied.
    aciDialogueNext();
    EXPECT_EQ(linesOf(*panel), (std::vector<std::string>{"Dead text."}));
    EXPECT_EQ(bar().menus.count, 0);
    EXPECT_TRUE(queuedHead().empty());
    // Without the choices in the bar nothing is asked (no empty question).
    aciDialogueAsk();
    EXPECT_EQ(linesOf(*panel), (std::vector<std::string>{"Dead text."}));
    EXPECT_TRUE(queuedHead().empty());
    // The choice shown is the answer: the keeper replies, the table closes and the talk goes on.
    aciDialogueMenus();
    commands.clear();
    aciDialogueAsk();
    EXPECT_EQ(linesOf(*panel), (std::vector<std::string>{"Fine."}));
    EXPECT_EQ(diagenChoiceOpen, 0);
    EXPECT_EQ(dgLastChoice, 10);
    EXPECT_EQ(commands, (std::vector<int>{10, 3}));
    EXPECT_FALSE(queuedHead().empty());
    aciDialogueNext();
    EXPECT_EQ(linesOf(*panel), (std::vector<std::string>{"Paid."}));
}

TEST_F(TownDialogue, ATalkThatHadEndedShowsNothingUntilItContinues) {
    dialogue->enterRoom("Birch");
    ASSERT_EQ(diagenTalkEnded, 1);
    aciDialogueNext();
    EXPECT_EQ(aciDialogueWaiting, 1);
    EXPECT_EQ(aciDialogueTalkEnded, 1);
    EXPECT_EQ(aciDialoguePrevTalkEnded, 1);
    EXPECT_TRUE(linesOf(*panel).empty());
    EXPECT_TRUE(queuedHead().empty());
}

TEST_F(TownDialogue, TheNextPhraseWaitsForThePanelsBinding) {
    dialogue->enterRoom("Amber");
    panel->town = nullptr;
    aciDialogueNext();
    EXPECT_TRUE(linesOf(*panel).empty());
    panel->town = &target;
    aciDialogueNext();
    EXPECT_EQ(linesOf(*panel), (std::vector<std::string>{"aaaa bbbb", " cccc"}));
}

TEST_F(TownDialogue, BlockAndOutTextsComeFromTheRoom) {
    dialogue->enterRoom("Amber");
    aciSendEvent(ACI_EVENT_DIALOGUE_BLOCK_TEXT);
    d().handle_events();
    EXPECT_EQ(linesOf(*panel), (std::vector<std::string>{"Blocked."}));
    EXPECT_TRUE(queuedHead().empty());
    aciML_Command(15);
    EXPECT_EQ(linesOf(*panel), (std::vector<std::string>{"Out."}));
    EXPECT_EQ(queuedHead(), (std::vector<int>{9, 1, 2, 3}));
}

TEST_F(TownDialogue, TheBarsCallsFollowTheMouseOnlyWhilePrepared) {
    dialogue->enterRoom("Amber");
    aciDialogueNext();
    // Unprepared: the brush passing by draws no menus into it, but the brush has shaded the map under the bar anew,
    // so its object is put back over the map as it stands (a blank band); far from it, nothing.
    object.flags &= ~(ISCR_OBJ_REDRAW_NEXT | ISCR_OBJ_RESHADE);
    aciGame.dialogueBarNear(500, 200, 5);
    EXPECT_EQ(object.flags & ISCR_OBJ_REDRAW_NEXT, 0);
    aciGame.dialogueBarNear(150, 20, 5);
    EXPECT_EQ(bar().flags & DB_REDRAW, 0);
    EXPECT_EQ(object.flags & (ISCR_OBJ_REDRAW_NEXT | ISCR_OBJ_RESHADE), ISCR_OBJ_REDRAW_NEXT | ISCR_OBJ_RESHADE);
    object.flags &= ~(ISCR_OBJ_REDRAW_NEXT | ISCR_OBJ_RESHADE);
    aciDialogueMenus();
    bar().redraw();
    const int start = bar().scrollOffset;
    // The picture is narrower than the element here: drags do nothing.
    aciGame.dialogueBarDrag(10, 10, 12, 10);
    EXPECT_EQ(bar().scrollOffset, start);
    aciGame.dialogueBarNear(150, 20, 5);
    EXPECT_EQ(bar().flags & DB_REDRAW, DB_REDRAW);
    bar().redraw();
    // Far from the bar: no redraw asked.
    aciGame.dialogueBarNear(500, 200, 5);
    EXPECT_EQ(bar().flags & DB_REDRAW, 0);
}

TEST_F(TownDialogue, ALocationsEntryClearsTheStateWords) {
    aciDialogueGiftFlag = aciDialogueStartFlag = aciDialogueWaiting = 1;
    aciDialogueTalkEnded = aciDialoguePrevTalkEnded = aciDialogueHeadStarted = diagenChoiceOpen = 1;
    aciDialogueReset();
    for (int32_t w : {aciDialogueGiftFlag, aciDialogueStartFlag, aciDialogueWaiting, aciDialogueTalkEnded,
                      aciDialoguePrevTalkEnded, aciDialogueHeadStarted, diagenChoiceOpen})
        EXPECT_EQ(w, 0);
}

}  // namespace

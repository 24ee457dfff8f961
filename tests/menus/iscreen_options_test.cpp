// The option table: the bound objects, the values and texts through the links, the program's defaults, option 45
// and the camera switches, and "options.dat" written and read.
#include <gtest/gtest.h>

#include <map>

#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "fixtures/le_bytes.h"
#include "fixtures/option_table.h"
#include "fixtures/tempdir.h"
#include "interface/aci_operations.h"
#include "menus/aci_turbo.h"
#include "interface/interface_state.h"
#include "lib/dozuve/xgraph.h"
#include "menus/iscreen_events.h"
#include "menus/iscreen_options.h"
#include "menus/menus_state.h"

namespace {

class Options : public testing::Test {
protected:
    fixtures::TempDir dir;
    fixtures::ScopedChdir here{dir.path()};

    static std::string text(int n) {
        const char* t = iscreen_option_text(n);
        return t ? t : "(none)";
    }
    static iScrTrigger* trigger(int n) { return static_cast<iScrTrigger*>(iscreen_option_object(n)); }
};

std::vector<int> commandsRun;

TEST_F(Options, WithoutATableEveryOptionReadsOneAndNothingHappens) {
    EXPECT_EQ(iscreen_option_value(0), 1);
    EXPECT_EQ(iscreen_option_value(45), 1);
    EXPECT_EQ(iscreen_option_text(20), nullptr);
    iscreen_option_set_value(9, 3);
    iscreen_option_set_text(20, "KIT");
    iscreen_option_refresh(20);
    EXPECT_EQ(iscreen_option_object(9), nullptr);
}

TEST_F(Options, TheTableBindsTheScriptsObjectsOfTheRightKind) {
    fixtures::ScopedOptionTable table;
    ASSERT_TRUE(table.ok) << table.failure;
    // Bound: the sound switches and volumes with their maxima, tips, the colours, the names.
    EXPECT_EQ(iscreen_option_value(1), 10);
    EXPECT_EQ(iscreen_option_value(2), 16);
    EXPECT_EQ(iscreen_option_value(4), 8);
    EXPECT_EQ(iscreen_option_value(5), 16);
    EXPECT_NE(iscreen_option_object(0), nullptr);
    EXPECT_NE(iscreen_option_object(9), nullptr);
    // "DetailTrig" names a text there, not a switch: option 7 has no target and reads 0.
    EXPECT_EQ(iscreen_option_object(7), nullptr);
    EXPECT_EQ(iscreen_option_value(7), 0);
    // Screens the script lacks: no target.
    EXPECT_EQ(iscreen_option_object(22), nullptr);
    EXPECT_EQ(iscreen_option_text(22), nullptr);
    // The camera switches have triggers of their own, two states, state 0.
    for (int n : {42, 43, 44}) {
        ASSERT_NE(trigger(n), nullptr);
        EXPECT_EQ(trigger(n)->numState, 2);
        EXPECT_EQ(iscreen_option_value(n), 0);
    }
    // Out of the table.
    EXPECT_EQ(iscreen_option_value(46), 1);
    EXPECT_EQ(iscreen_option_value(-1), 1);
    // The program's defaults replace the script's texts, along the links.
    EXPECT_EQ(text(20), "Tovrel");
    EXPECT_EQ(text(29), "Tovrel");
    EXPECT_EQ(text(39), "Tovrel");
    EXPECT_EQ(text(12), "ANY TEXT GOES HERE");
    EXPECT_EQ(text(40), "ANY TEXT GOES HERE");
    EXPECT_EQ(text(10), "NONE");
    EXPECT_EQ(text(11), "NONE");
    EXPECT_EQ(text(18), "script");  // a game name: no default
}

// Every option's links, in the order they are made; the options not listed have none.
TEST_F(Options, EveryOptionsLinksInTheirOrder) {
    fixtures::ScopedOptionTable table;
    ASSERT_TRUE(table.ok) << table.failure;
    const std::map<int, std::vector<int>> links = {
        {8, {9, 28}},   {9, {28, 8}},   {10, {11}}, {11, {10}},     {12, {40}},     {18, {19}},
        {19, {18}},     {20, {29, 39}}, {28, {9, 8}}, {29, {20, 39}}, {39, {20, 29}}, {40, {12}},
    };
    for (int n = 0; n < 46; ++n) {
        ASSERT_NE(iscreen_option_table[n], nullptr) << n;
        const auto it = links.find(n);
        EXPECT_EQ(iscreen_option_table[n]->links, it == links.end() ? std::vector<int>{} : it->second) << n;
    }
}

TEST_F(Options, LinkedTextsAndSwitchesMoveTogether) {
    fixtures::ScopedOptionTable table;
    ASSERT_TRUE(table.ok) << table.failure;
    iscreen_option_set_text(39, "KIT");
    EXPECT_EQ(text(20), "KIT");
    EXPECT_EQ(text(29), "KIT");
    EXPECT_EQ(text(12), "ANY TEXT GOES HERE");  // another group
    auto* field = static_cast<iScrElement*>(iscreen_option_object(29));
    EXPECT_EQ(field->owner->flags & (ISCR_OBJ_RELAYOUT | ISCR_OBJ_REDRAW_NEXT), ISCR_OBJ_RELAYOUT | ISCR_OBJ_REDRAW_NEXT);

    iscreen_option_set_value(9, 1);
    EXPECT_EQ(iscreen_option_value(9), 1);
    EXPECT_EQ(iscreen_option_value(8), 1);
    EXPECT_EQ(iscreen_option_value(28), 1);
    // The trigger shows the state it was given: state 1's element visible, state 0's hidden.
    EXPECT_EQ(trigger(28)->states[1]->flags & ISCR_EL_HIDDEN, 0);
    EXPECT_EQ(trigger(28)->states[0]->flags & ISCR_EL_HIDDEN, ISCR_EL_HIDDEN);
    EXPECT_EQ(iscreen_option_value(0), 0);  // not linked

    // A text longer than the field's 50 bytes is cut to 49 characters, in every linked field.
    const std::string longName(60, 'x');
    iscreen_option_set_text(20, longName.c_str());
    EXPECT_EQ(text(39), std::string(49, 'x'));
    // A scroller's value; setting a part-1 option changes nothing.
    iscreen_option_set_value(1, 14);
    EXPECT_EQ(iscreen_option_value(1), 14);
    EXPECT_EQ(static_cast<iScrScrollerElement*>(iscreen_option_object(1))->shownValue, 14);
    iscreen_option_set_value(2, 3);
    EXPECT_EQ(iscreen_option_value(2), 16);
}

TEST_F(Options, OptionFortyFiveStartsFromTheProgramsModeAndItsSwitchChangesTheMode) {
    XGR_FullScreen = 1;
    {
        fixtures::ScopedOptionTable table;
        ASSERT_TRUE(table.ok) << table.failure;
        EXPECT_EQ(iscreen_option_value(45), 1);
        // The engine's state change calls back: the window mode follows (no window here: only the flag).
        trigger(45)->start_state_change(1, 0);
        EXPECT_EQ(XGR_FullScreen, 0);
        trigger(45)->start_state_change(1, -1);
        EXPECT_EQ(XGR_FullScreen, 1);
    }
    XGR_FullScreen = 0;
    fixtures::ScopedOptionTable table;
    EXPECT_EQ(iscreen_option_value(45), 0);
}

// ---- the file

std::vector<uint8_t> readAll(const char* name) {
    const std::string s = fixtures::readFile(name);
    return std::vector<uint8_t>(s.begin(), s.end());
}

void putText(std::vector<uint8_t>& out, const std::string& s) {
    fixtures::putLE32(out, static_cast<uint32_t>(s.size()));
    out.insert(out.end(), s.begin(), s.end());
}

TEST_F(Options, TheFileHoldsTheCountTheSavedRecordsAndTheTurboWordAndIsTheOwnersOnly) {
    fixtures::ScopedOptionTable table;
    ASSERT_TRUE(table.ok) << table.failure;
    turboInverted = 1;
    iscreen_option_set_text(20, "Ann");
    iscreen_option_set_text(12, "pw");
    iscreen_option_set_value(9, 5);
    testing::internal::CaptureStdout();
    iscreen_save_options();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "iScreenDispatcher::save_data\n");
    const std::vector<uint8_t> first = readAll("options.dat");
    // Bound and saved, in number order: 0 to 5, 6, 8, 9, 10, 11, 12, 20, 28, 29, 39, 40, 42, 43, 44, 45 (18 and 19
    // are bound but not saved).
    std::vector<uint8_t> expected;
    fixtures::putLE32(expected, 46);
    for (uint32_t v : {0u, 10u, 16u, 0u, 8u, 16u, 0u, 5u, 5u})  // 0 .. 6, 8, 9
        fixtures::putLE32(expected, v);
    putText(expected, "NONE");
    putText(expected, "NONE");
    putText(expected, "pw");
    putText(expected, "Ann");
    fixtures::putLE32(expected, 5);  // 28
    putText(expected, "Ann");        // 29
    putText(expected, "Ann");        // 39
    putText(expected, "pw");         // 40
    for (uint32_t v : {0u, 0u, 0u, static_cast<uint32_t>(XGR_FullScreen ? 1 : 0)})
        fixtures::putLE32(expected, v);
    fixtures::putLE32(expected, 1);  // the turbo word
    EXPECT_EQ(first, expected);

    testing::internal::CaptureStdout();
    iscreen_save_options();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(readAll("options.dat"), first);
    struct stat st {};
    ASSERT_EQ(stat("options.dat", &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(Options, ReadingBackRestoresEveryOptionAndTheTurbo) {
    fixtures::ScopedOptionTable table;
    ASSERT_TRUE(table.ok) << table.failure;
    iscreen_option_set_text(20, "Ann");
    iscreen_option_set_value(1, 3);
    iscreen_option_set_value(0, 1);
    iscreen_option_set_value(9, 7);
    turboInverted = 1;
    testing::internal::CaptureStdout();
    iscreen_save_options();
    testing::internal::GetCapturedStdout();
    iscreen_option_set_text(20, "Bob");
    iscreen_option_set_value(1, 9);
    iscreen_option_set_value(0, 0);
    iscreen_option_set_value(9, 2);
    turboInverted = 0;
    iscreen_load_options();
    EXPECT_EQ(text(20), "Ann");
    EXPECT_EQ(text(39), "Ann");  // its own record
    EXPECT_EQ(iscreen_option_value(1), 3);
    EXPECT_EQ(iscreen_option_value(0), 1);
    EXPECT_EQ(iscreen_option_value(9), 7);
    EXPECT_EQ(iscreen_option_value(28), 7);
    EXPECT_EQ(turboInverted, 1);
}

TEST_F(Options, AMissingFileKeepsTheDefaultsAndStillRunsTheCommands) {
    fixtures::ScopedOptionTable table;
    ASSERT_TRUE(table.ok) << table.failure;
    commandsRun.clear();
    iscreen_calls.gameCommand = [](int command, int) { commandsRun.push_back(command); };
    turboInverted = 1;
    iscreen_load_options();
    EXPECT_EQ(commandsRun, (std::vector<int>{1, 3, 5, 2, 4, 5, 34, 38, 41, 43}));
    EXPECT_EQ(text(20), "Tovrel");
    EXPECT_EQ(iscreen_option_value(1), 10);
    EXPECT_EQ(turboInverted, 1);
}

TEST_F(Options, ACountOtherThan46ChangesNoOptionAndTheTurboComesNext) {
    fixtures::ScopedOptionTable table;
    ASSERT_TRUE(table.ok) << table.failure;
    std::vector<uint8_t> file;
    fixtures::putLE32(file, 47);
    fixtures::putLE32(file, 1);  // read as the turbo word
    fixtures::putLE32(file, 1);
    iscreen_load_options_bytes(file.data(), file.size());
    EXPECT_EQ(turboInverted, 1);
    EXPECT_EQ(iscreen_option_value(0), 0);
    EXPECT_EQ(iscreen_option_value(1), 10);
    // Too short for the count: nothing, the turbo word stays.
    turboInverted = 0;
    iscreen_load_options_bytes(file.data(), 3);
    EXPECT_EQ(turboInverted, 0);
}

// The records of a file of the fixture table up to option 12's, with option 10's text given.
std::vector<uint8_t> recordsTo12(const std::string& serverName, uint32_t serverLength) {
    std::vector<uint8_t> file;
    fixtures::putLE32(file, 46);
    for (uint32_t v : {1u, 4u, 12u, 1u, 2u, 12u, 1u, 3u, 3u})  // 0 .. 6, 8, 9
        fixtures::putLE32(file, v);
    fixtures::putLE32(file, serverLength);
    file.insert(file.end(), serverName.begin(), serverName.end());
    putText(file, "");       // 11
    putText(file, "secret");  // 12
    return file;
}

TEST_F(Options, TextLengthsZeroFitsTooLongAndNegativeAreHandledAsRuled) {
    fixtures::ScopedOptionTable table;
    ASSERT_TRUE(table.ok) << table.failure;
    // Length 0 gives an empty text; a length of 200 for a 50-byte field is refused (the default stays) and its
    // bytes are passed over, so the next records still read.
    std::vector<uint8_t> file = recordsTo12(std::string(200, 'y'), 200);
    iscreen_load_options_bytes(file.data(), file.size());
    EXPECT_EQ(text(10), "NONE");
    EXPECT_EQ(text(11), "");
    EXPECT_EQ(text(12), "secret");
    EXPECT_EQ(text(40), "ANY TEXT GOES HERE");  // links are not followed by loading
    EXPECT_EQ(iscreen_option_value(0), 1);
    EXPECT_EQ(iscreen_option_value(1), 4);
    EXPECT_EQ(iscreen_option_value(2), 12);
    EXPECT_EQ(iscreen_option_value(9), 3);
    EXPECT_EQ(iscreen_option_value(28), 0);  // its record lies beyond the end: kept

    // 49 characters fit exactly.
    file = recordsTo12(std::string(49, 'z'), 49);
    iscreen_load_options_bytes(file.data(), file.size());
    EXPECT_EQ(text(10), std::string(49, 'z'));

    // A negative length stops the reading: the options after it keep their values.
    iscreen_option_set_text(12, "before");
    file = recordsTo12("", 0xFFFFFFF0u);
    iscreen_load_options_bytes(file.data(), file.size());
    EXPECT_EQ(text(10), std::string(49, 'z'));
    EXPECT_EQ(text(11), "");
    EXPECT_EQ(text(12), "before");
}

TEST_F(Options, ValuesOutOfRangeFromTheFileAreRefused) {
    fixtures::ScopedOptionTable table;
    ASSERT_TRUE(table.ok) << table.failure;
    std::vector<uint8_t> file;
    fixtures::putLE32(file, 46);
    // Switch state 2 of two states, a negative volume, a maximum of 0, switch state -1, volume 5, maximum 20.
    for (uint32_t v : {2u, 0xFFFFFFFFu, 0u, 0xFFFFFFFFu, 5u, 20u})
        fixtures::putLE32(file, v);
    iscreen_option_set_value(0, 1);
    iscreen_option_set_value(3, 1);
    iscreen_load_options_bytes(file.data(), file.size());
    EXPECT_EQ(iscreen_option_value(0), 0);
    EXPECT_EQ(iscreen_option_value(1), 10);
    EXPECT_EQ(iscreen_option_value(2), 16);
    EXPECT_EQ(iscreen_option_value(3), 0);
    EXPECT_EQ(iscreen_option_value(4), 5);
    EXPECT_EQ(iscreen_option_value(5), 20);
    EXPECT_EQ(iscreen_option_value(6), 0);  // beyond the end: kept
}

// A volume above its scroller's maximum (read after it), or a turbo word other than the switch's two states,
// keeps the value the option had: effects 10 of 16, music 8 of 16, turbo 0. A value that fits the maximum the
// same file gives is taken.
TEST_F(Options, AVolumeAboveItsMaximumAndATurboWordBeyondTheSwitchAreRefused) {
    fixtures::ScopedOptionTable table;
    ASSERT_TRUE(table.ok) << table.failure;
    const struct {
        uint32_t effects, effectsMax, music, musicMax, turbo;
        int wantEffects, wantEffectsMax, wantMusic, wantMusicMax, wantTurbo;
    } cases[] = {
        {0x7FFFFFFFu, 16, 0x7FFFFFFFu, 16, 0x7FFFFFFFu, 10, 16, 8, 16, 0},
        {17, 16, 9, 8, 2, 10, 16, 8, 8, 0},
        {20, 30, 4, 4, 1, 20, 30, 4, 4, 1},
        {16, 16, 0, 1, 0, 16, 16, 0, 1, 0},
        // The kept value above the file's smaller maximum: the maximum.
        {40, 5, 9, 3, 0xFFFFFFFFu, 5, 5, 3, 3, 0},
    };
    for (const auto& c : cases) {
        iscreen_option_set_value(1, 10);
        iscreen_option_set_value(4, 8);
        static_cast<iScrScrollerElement*>(iscreen_option_object(2))->maxValue = 16;
        static_cast<iScrScrollerElement*>(iscreen_option_object(5))->maxValue = 16;
        turboInverted = 0;
        std::vector<uint8_t> file;
        fixtures::putLE32(file, 46);
        for (uint32_t v : {0u, c.effects, c.effectsMax, 0u, c.music, c.musicMax, 0u, 0u, 0u})  // 0 .. 6, 8, 9
            fixtures::putLE32(file, v);
        for (const char* t : {"NONE", "NONE", "pw", "Ann"})  // 10, 11, 12, 20
            putText(file, t);
        fixtures::putLE32(file, 0);  // 28
        for (const char* t : {"Ann", "Ann", "pw"})  // 29, 39, 40
            putText(file, t);
        for (uint32_t v : {0u, 0u, 0u, 0u, c.turbo})  // 42 .. 45, the turbo word
            fixtures::putLE32(file, v);
        iscreen_load_options_bytes(file.data(), file.size());
        SCOPED_TRACE(testing::Message() << c.effects << "/" << c.effectsMax << " " << c.music << "/" << c.musicMax);
        EXPECT_EQ(iscreen_option_value(1), c.wantEffects);
        EXPECT_EQ(iscreen_option_value(2), c.wantEffectsMax);
        EXPECT_EQ(iscreen_option_value(4), c.wantMusic);
        EXPECT_EQ(iscreen_option_value(5), c.wantMusicMax);
        EXPECT_EQ(turboInverted, c.wantTurbo);
    }
}

TEST_F(Options, AScrollerMaximumBeyondTheCellsTheScreenShowsIsRefused) {
    fixtures::ScopedOptionTable table;
    ASSERT_TRUE(table.ok) << table.failure;
    // The effects volume scroller runs across (dir 0) with no picture and a space of 5: 800 / 5 = 160 cells.
    const struct {
        uint32_t stored;
        int kept;
    } cases[] = {{0x7FFFFFFFu, 16}, {4000000u, 16}, {161u, 16}, {160u, 160}, {1u, 1}};
    for (const auto& c : cases) {
        iscreen_option_set_value(1, 0);
        static_cast<iScrScrollerElement*>(iscreen_option_object(2))->maxValue = 16;
        std::vector<uint8_t> file;
        fixtures::putLE32(file, 46);
        for (uint32_t v : {0u, 0u, c.stored})
            fixtures::putLE32(file, v);
        iscreen_load_options_bytes(file.data(), file.size());
        EXPECT_EQ(iscreen_option_value(2), c.kept) << c.stored;
    }
}

TEST_F(Options, ASavedFullScreenWinsOverTheProgramsMode) {
    XGR_FullScreen = 0;
    {
        fixtures::ScopedOptionTable table;
        ASSERT_TRUE(table.ok) << table.failure;
        iscreen_option_set_value(45, 1);
        testing::internal::CaptureStdout();
        iscreen_save_options();
        testing::internal::GetCapturedStdout();
    }
    fixtures::ScopedOptionTable table;
    ASSERT_TRUE(table.ok) << table.failure;
    EXPECT_EQ(iscreen_option_value(45), 0);  // the program runs in a window
    iscreen_load_options();
    EXPECT_EQ(iscreen_option_value(45), 1);
    EXPECT_EQ(XGR_FullScreen, 0);  // loading only sets the switch; the main menu applies it
}

}  // namespace

namespace {

// The network start's readings of the player name (option 20), the password (12) and the colour (9).
TEST_F(Options, TheNetworkStartReadsTheNamePasswordAndColourOptions) {
    EXPECT_EQ(aciOptionText20(), nullptr);
    EXPECT_EQ(aciOptionText12(), nullptr);
    EXPECT_EQ(aciOptionValue9(), 1);
    fixtures::ScopedOptionTable table;
    ASSERT_TRUE(table.ok) << table.failure;
    ASSERT_NE(aciOptionText20(), nullptr);
    EXPECT_STREQ(aciOptionText20(), "Tovrel");
    ASSERT_NE(aciOptionText12(), nullptr);
    EXPECT_STREQ(aciOptionText12(), "ANY TEXT GOES HERE");
    iscreen_option_set_value(9, 1);
    EXPECT_EQ(aciOptionValue9(), 1);
    iscreen_option_set_value(9, 0);
    EXPECT_EQ(aciOptionValue9(), 0);
}

}  // namespace

// The named codes of the menus against the words and objects they stand for: the menu script's keywords and
// command words by their codes, and the option numbers by the script objects the option table binds to them.
#include <gtest/gtest.h>

#include <string>

#include "fixtures/option_table.h"
#include "interface/interface_state.h"
#include "menus/iscreen_options.h"
#include "menus/iscreen_records.h"
#include "menus/menus_state.h"
#include "menus/script_file.h"

namespace {

// One expectation: a code and the word it should lead to. The option test uses the same pair for
// an option number and the name of its bound object.
struct NamedWord {
    int code;
    const char* word;
};

// Turns a code without a word into "(none)". A std::string must not be made from a null pointer,
// and this way an unknown code shows up as an ordinary mismatch in the failure message.
std::string wordOf(int code) {
    const char* w = menuScriptKeywordName(code);
    return w ? w : "(none)";
}

// Checks the constants against the keyword table itself, so a constant that has drifted from the
// table's numbering is reported with its code and the word found there.
TEST(MenuScriptNames, KeywordsNameTheWordsOfTheirCodes) {
    // Case matters in these words: "string" and "STRING" have different constants, as do "Event"
    // and "event_line", so the comparison must stay exact.
    const NamedWord cases[] = {
        {ISCR_KW_CLOSE, "}"},           {ISCR_KW_LINE_FEED, "\n"},      {ISCR_KW_EV_COMM, "EvComm"},
        {ISCR_KW_EVENT, "Event"},       {ISCR_KW_ELEMENT, "Element"},   {ISCR_KW_OBJECT, "Object"},
        {ISCR_KW_TRIGGER, "Trigger"},   {ISCR_KW_SCREEN, "Screen"},     {ISCR_KW_NUM_FONTS, "num_fonts"},
        {ISCR_KW_SCANCODE, "scancode"}, {ISCR_KW_KEY, "key"},           {ISCR_KW_TIME, "time"},
        {ISCR_KW_START_TIME, "start_time"}, {ISCR_KW_IF_SELECTED, "if_selected"},
        {ISCR_KW_EVENT_LINE, "event_line"}, {ISCR_KW_X, "x"},           {ISCR_KW_SIZE_Y, "size_y"},
        {ISCR_KW_PROMPT_TEXT, "prompt_text"}, {ISCR_KW_NUM_STATE, "num_state"}, {ISCR_KW_STATE, "State"},
        {ISCR_KW_KIND_STRING, "STRING"}, {ISCR_KW_KIND_BITMAP, "BITMAP"}, {ISCR_KW_KIND_SCROLLER, "SCROLLER"},
        {ISCR_KW_SCALED_TERRAIN, "ScaledTerrain"}, {ISCR_KW_KIND_S_STRING, "S_STRING"}, {ISCR_KW_KIND_AVI, "AVI"},
        {ISCR_KW_ID, "id"},             {ISCR_KW_BORDER_TYPE, "border_type"}, {ISCR_KW_IBS_FILE, "ibs_file"},
        {ISCR_KW_BORDER_FLAT, "FLAT"},  {ISCR_KW_BORDER_SHAPED, "SHAPED"}, {ISCR_KW_STRING, "string"},
        {ISCR_KW_TEXT, "text"},         {ISCR_KW_S_TEXT, "s_text"},     {ISCR_KW_ALIGN_X, "align_x"},
        {ISCR_KW_ALIGN_Y_OFFS, "align_y_offs"}, {ISCR_KW_MAX_VALUE, "max_value"}, {ISCR_KW_NO_SCALE, "no_scale"},
        {ISCR_KW_CENTER, "center"},     {ISCR_KW_DOWN, "down"},         {ISCR_KW_SCALE_NULL, "scale_null"},
        {ISCR_KW_JOYSTICK_TEXT, "joystick_text"}, {ISCR_KW_DEFAULT_SCR, "default_scr"},
        {ISCR_KW_TEXT_OBJECT, "text_object"},
    };
    // The left side is a std::string, so the characters are compared and not the pointers. The
    // loop goes on after a mismatch and reports every wrong code in one run.
    for (const NamedWord& c : cases)
        EXPECT_EQ(wordOf(c.code), c.word) << "code " << c.code;
}

// Commands have no name lookup of their own here: their words sit in the keyword table, shifted by
// a fixed offset, so a change to either numbering breaks the pairing.
TEST(MenuScriptNames, CommandCodesNameTheCommandWords) {
    // A command word's keyword code is its command code plus 12.
    EXPECT_EQ(iscreenCommandKeywordOffset, 12);
    const NamedWord cases[] = {
        {ISCR_CMD_RISE_OBJ, "rise_obj"},         {ISCR_CMD_LOW_OBJ, "low_obj"},
        {ISCR_CMD_HIDE_SCR, "hide_scr"},         {ISCR_CMD_SMOOTH_OBJ, "smooth_obj"},
        {ISCR_CMD_CHANGE_SCROLLER, "change_scroller"}, {ISCR_CMD_CHANGE_AVI, "change_avi"},
        {ISCR_CMD_NEXT_AVI, "next_avi"},         {ISCR_CMD_PREV_AVI, "prev_avi"},
        {ISCR_CMD_JUMP_EXT_SCR, "jump_ext_scr"}, {ISCR_CMD_INPUT_STRING, "input_string"},
        {ISCR_CMD_MOVE2SCREEN, "move2screen"},   {ISCR_CMD_SEND2ACTINT, "send2actint"},
        {ISCR_CMD_SEND_ACI_DATA, "send_aci_data"}, {ISCR_CMD_STOP_AVI, "stop_avi"},
        {ISCR_CMD_PLAY_AVI, "play_avi"},         {ISCR_CMD_SEND2MLDISP, "send2mldisp"},
        {ISCR_CMD_EXT_EVENT, "ext_event"},       {ISCR_CMD_PREV_TRIGGER, "prev_trigger"},
    };
    // For "jump_ext_scr", command code 17, the word is looked up under keyword code 17 + 12 = 29.
    for (const NamedWord& c : cases)
        EXPECT_EQ(wordOf(c.code + iscreenCommandKeywordOffset), c.word) << "command " << c.code;
    // The alignments count from "center" (1) to "down" (5).
    EXPECT_EQ(ISCR_KW_CENTER - iscreenAlignKeywordBase, 1);
    // Together with the check above this fixes both ends of the range, so an alignment is its
    // keyword code minus the base, from 1 to 5.
    EXPECT_EQ(ISCR_KW_DOWN - iscreenAlignKeywordBase, 5);
}

// Adds nothing to the base class; it exists because TEST_F needs a class to take the suite's name
// from.
class OptionNames : public testing::Test {
protected:
};

TEST_F(OptionNames, EachNamedOptionIsBoundToTheObjectOfItsName) {
    // Must outlive every lookup below, so it stays in scope for the whole test. Its ok flag is
    // asserted first, because without a bound table the object checks would mean nothing.
    fixtures::ScopedOptionTable table;
    ASSERT_TRUE(table.ok) << table.failure;
    // The objects of the small script that have the kind their option asks for, and the camera switches.
    const NamedWord cases[] = {
        {OPTION_SOUND_TRIG, "SoundTrig"},        {OPTION_SND_VOLUME, "SndVolumeScroller"},
        {OPTION_SND_VOLUME_MAX, "SndVolumeScroller"}, {OPTION_MUSIC_TRIG, "MusicTrig"},
        {OPTION_MUS_VOLUME, "MusVolumeScroller"}, {OPTION_MUS_VOLUME_MAX, "MusVolumeScroller"},
        {OPTION_TUTORIAL_TRIG, "TutorialTrig"},  {OPTION_COLOR_TRIG_2, "ColorTrig"},
        {OPTION_COLOR_TRIG, "ColorTrig"},        {OPTION_SERVER_NAME, "ServerName"},
        {OPTION_SERVER_INFO_NAME, "ServerName"}, {OPTION_PASSWORD, "PasswordString"},
        {OPTION_GAME_NAME_STR, "GameNameStr"},   {OPTION_GAME_INFO_NAME_STR, "GameNameStr"},
        {OPTION_PLAYER_NAME, "PlayerName"},      {OPTION_CONFIG_COLOR_TRIG, "ColorTrig"},
        {OPTION_CONFIG_PLAYER_NAME, "PlayerName"}, {OPTION_PLAYER_NAME_2, "PlayerName"},
        {OPTION_PASSWORD_2, "PasswordString"},   {OPTION_CAMERA_TURN, "CameraTurn"},
        {OPTION_CAMERA_SLOPE, "CameraSlope"},    {OPTION_CAMERA_SCALE, "CameraScale"},
        {OPTION_FULL_SCREEN_TRIG, "FullScreenTrig"},
    };
    // Several options may share one object: the volume and its maximum both lead to
    // "SndVolumeScroller". A matching name therefore proves the binding to the object, not which
    // of its values the option reads.
    for (const NamedWord& c : cases) {
        const iScrListItem* o = iscreen_option_object(c.code);
        // Fatal, because the next line reads the name through the pointer; the first unbound
        // option ends the test.
        ASSERT_NE(o, nullptr) << "option " << c.code;
        EXPECT_EQ(o->name, c.word) << "option " << c.code;
    }
    // The three options of one colour switch are linked: setting one sets the others.
    iscreen_option_set_value(OPTION_COLOR_TRIG, 1);
    // Only OPTION_COLOR_TRIG was set, so reading 1 through the other two numbers shows that the
    // value was passed on.
    EXPECT_EQ(iscreen_option_value(OPTION_COLOR_TRIG_2), 1);
    EXPECT_EQ(iscreen_option_value(OPTION_CONFIG_COLOR_TRIG), 1);
}

}  // namespace

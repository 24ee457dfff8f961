// The in-game menu script's named keyword codes against the words of the script.
#include <gtest/gtest.h>

#include <string>

#include "interface/acs_script.h"

namespace {

// Checks the table in both directions, so a word inserted or moved in acsKeywords without its
// constant following shows up here.
TEST(AcsScriptNames, KeywordsNameTheWordsOfTheirCodes) {
    const struct {
        int code;
        const char* word;
    } cases[] = {
        {ACS_KW_CLOSE, "}"},         {ACS_KW_LINE_FEED, "\n"},      {ACS_KW_RESOURCE, "resource"},
        {ACS_KW_EV_COMM, "ev_comm"}, {ACS_KW_FRAME_SEQ, "frame_seq"}, {ACS_KW_SCREEN, "screen"},
        {ACS_KW_ID, "id"},           {ACS_KW_BUILD, "build"},       {ACS_KW_OFFS_X, "offs_x"},
        {ACS_KW_OFFS_Y, "offs_y"},   {ACS_KW_SIZE_X, "size_x"},     {ACS_KW_SIZE_Y, "size_y"},
        {ACS_KW_COMMAND, "command"}, {ACS_KW_KEY, "key"},           {ACS_KW_SEQ, "seq"},
        {ACS_KW_X, "x"},             {ACS_KW_Y, "y"},               {ACS_KW_COLORS, "colors"},
        {ACS_KW_STRING_LEN, "string_len"}, {ACS_KW_IFONT, "ifont"}, {ACS_KW_ALIGN_CENTER, "align_center"},
        {ACS_KW_STRING, "string"},   {ACS_KW_BACKGROUND, "background"},
    };
    for (const auto& c : cases) {
        // The range is asserted first because the code then indexes acsKeywords. A failure ends
        // the test instead of reading outside the table.
        ASSERT_GE(c.code, 0);
        ASSERT_LT(c.code, acsKeywordCount);
        EXPECT_EQ(std::string(acsKeywords[c.code]), c.word) << "code " << c.code;
        // The reverse lookup must return the same code, so a listed word may not be found at
        // another place first.
        EXPECT_EQ(acsKeywordIndex(c.word), c.code) << c.word;
    }
}

}  // namespace

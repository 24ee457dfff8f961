// Tests of the parameter-file token reader.
#include "terrain/prmfile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fixtures/child.h"
#include "fixtures/parser_file_writer.h"
#include "fixtures/prm_writer.h"
#include "fixtures/tempdir.h"

namespace {

// Tokenizes a text held in memory and returns every token.
std::vector<std::string> tokensOf(const std::string& text) {
    // The reader gets a writable array one byte longer than the text, ending in a zero that the
    // size given to open leaves out.
    char* b = new char[text.size() + 1];
    std::memcpy(b, text.data(), text.size());
    b[text.size()] = 0;
    PrmFile f;
    f.open(b, static_cast<int>(text.size()), "mem.prm");
    // Tokens come back as pointers, so each is copied into a string at once and the result does
    // not depend on the reader's buffer.
    std::vector<std::string> out;
    while (char* t = f.next())
        out.push_back(t);
    // The end is stable: after the first null, another call must give null again.
    EXPECT_EQ(f.next(), nullptr);
    return out;
}

using Tokens = std::vector<std::string>;

// Blanks, tabs, line ends and commas separate tokens, and a run of them yields none. Quotes and
// comments also end a token without a separator, so one"two"three gives three. An unclosed comment
// swallows the rest of the text quietly, while an unclosed quote is fatal.
TEST(PrmFile, TokenizingCases) {
    struct {
        const char* text;
        Tokens tokens;
    } cases[] = {
        {"a b\tc\r\nd,e", {"a", "b", "c", "d", "e"}},
        {"\"New Town, East\" 12", {"New Town, East", "12"}},
        {"x /* comment, \"with\" words */ y", {"x", "y"}},
        {"\"ab/*cd\" e */ f", {"ab", "f"}},  // a comment opener inside quotes still opens a comment
        {"a /*/ b", {"a", "b"}},             // the opener's star followed by a slash closes it at once
        {"a/*b*/c", {"a", "c"}},
        {"a /* never closed", {"a"}},
        {",,,  \t", {}},
        {"", {}},
        {"\"\" z", {"z"}},                 // an empty quoted token is only NULs
        {"a*/b", {"a*/b"}},                 // a closer outside a comment is text
        {"one\"two\"three", {"one", "two", "three"}},
        {"last", {"last"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tokensOf(c.text), c.tokens) << c.text;
}

// The error ends the process with code 1, so the call runs in a child. The Subj line carries the
// name tokensOf passes to open.
TEST(PrmFile, UnmatchedQuoteIsFatal) {
    auto r = fixtures::runInChild([] { tokensOf("a \"b c"); });
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.log, "Abbort: Wrong PRM format, second <\"> is absent code:1 val:-1\nSubj:mem.prm\n");
}

TEST(PrmFile, OpensEveryParserForm) {
    // Left at its default, the second argument of prmText puts the header before the rows, which
    // check_header needs below.
    std::string text = fixtures::prmText({{"5"}, {"Glorx", "11", "11"}, {"Two Words", "3"}});
    for (auto form : {fixtures::ParserFileForm::Plain, fixtures::ParserFileForm::Stored,
                      fixtures::ParserFileForm::Packed}) {
        fixtures::TempDir dir;
        fixtures::writeParserFile(dir.file("worlds.prm"), text, form);
        PrmFile f;
        f.open(dir.file("worlds.prm").c_str());
        // This consumes the header token, so it has to come before the first need_int.
        f.check_header();
        EXPECT_EQ(f.need_int(), 5);
        EXPECT_STREQ(f.need(), "Glorx");
        EXPECT_EQ(f.need_int(), 11);
        EXPECT_EQ(f.need_int(), 11);
        EXPECT_STREQ(f.need(), "Two Words");
        // Tokens have no type of their own: a number can be read as text too.
        EXPECT_STREQ(f.need(), "3");
        EXPECT_EQ(f.next(), nullptr);
        f.free();
        EXPECT_EQ(f.buf, nullptr);
    }
}

// Conversion stops at the first character that does not fit: "12abc" gives 12 and "0x10" gives 0.
// A word such as "x" also gives 0 and is no error.
TEST(PrmFile, NeedIntConvertsLikeAtoi) {
    PrmFile f;
    std::string text = "12abc -5 x +7 0x10";
    char* b = new char[text.size() + 1];
    std::memcpy(b, text.c_str(), text.size() + 1);
    f.open(b, static_cast<int>(text.size()), "n.prm");
    EXPECT_EQ(f.need_int(), 12);
    EXPECT_EQ(f.need_int(), -5);
    EXPECT_EQ(f.need_int(), 0);
    EXPECT_EQ(f.need_int(), 7);
    EXPECT_EQ(f.need_int(), 0);
}

// The header must match as a whole token: another version digit, an extra trailing character, a
// shortened form and an empty file all fail alike.
TEST(PrmFile, WrongHeaderIsFatalWithTheFileName) {
    struct {
        const char* text;
    } cases[] = {{"uniTovr-ParametersFile_Ver_2 1"}, {"uniTovr-ParametersFile_Ver_1x"}, {"uniTovr"}, {""}};
    for (const auto& c : cases) {
        fixtures::TempDir dir;
        fixtures::writeFile(dir.file("item.prm"), std::string(c.text));
        auto r = fixtures::runInChild([] {
            PrmFile f;
            f.open("item.prm");
            f.check_header();
        }, dir.path());
        EXPECT_EQ(r.exitCode, 1) << c.text;
        EXPECT_EQ(r.log, "Abbort: Wrong Parameter File code:1 val:-1\nSubj:item.prm\n") << c.text;
    }
}

// A comment may precede the header, because the check looks at the first token and not at the
// first bytes.
TEST(PrmFile, RightHeaderPasses) {
    fixtures::TempDir dir;
    fixtures::writeFile(dir.file("item.prm"), std::string("/* head */ uniTovr-ParametersFile_Ver_1\n7"));
    fixtures::ScopedChdir cd(dir.path());
    PrmFile f;
    f.open("item.prm");
    f.check_header();
    EXPECT_EQ(f.need_int(), 7);
}

// The file holds two tokens after its header, so the third need is the fatal one. Where next
// returns null at the end, need stops the program with the same message as a wrong header.
TEST(PrmFile, TokenAskedForPastTheEndIsFatal) {
    fixtures::TempDir dir;
    fixtures::writePrmFile(dir.file("car.prm"), {{"1", "2"}});
    auto r = fixtures::runInChild([] {
        PrmFile f;
        f.open("car.prm");
        f.check_header();
        f.need();
        f.need();
        f.need();
    }, dir.path());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.log, "Abbort: Wrong Parameter File code:1 val:-1\nSubj:car.prm\n");
}

TEST(PrmFile, MissingFileFailsAsTheParserDoes) {
    auto r = fixtures::runInChild([] {
        PrmFile f;
        f.open("absent.prm");
    });
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.log.find("CREATE/OPEN FAILURE"), std::string::npos);
}

// With false as the second argument no header is written. Unquoted, "c,d" would be read back as
// two tokens.
TEST(PrmFile, PrmWriterQuotesTokensWithBlanksOrCommas) {
    EXPECT_EQ(fixtures::prmText({{"a b", "c,d", "e"}}, false), "\"a b\" \"c,d\" e\n");
}

}  // namespace

// Unlike open, load returns the error as a status, so no child process is needed. The unmatched
// quote shows up in load itself, before any token is taken.
TEST(PrmFileStatus, LoadReportsAnUnmatchedQuoteAndTakeMarksTheEnd) {
    std::string text = "uniTovr-ParametersFile_Ver_1 \"a b\" \"c";
    char* b = new char[text.size() + 1];
    std::memcpy(b, text.c_str(), text.size() + 1);
    PrmFile f;
    XLoadStatus s = f.load(b, static_cast<int>(text.size()), "q.prm");
    EXPECT_STREQ(s.message, "Wrong PRM format, second <\"> is absent");
    EXPECT_EQ(s.subject, "q.prm");

    // The same reader is loaded again after the failure, with a fresh buffer.
    text = "uniTovr-ParametersFile_Ver_1 7";
    b = new char[text.size() + 1];
    std::memcpy(b, text.c_str(), text.size() + 1);
    ASSERT_TRUE(f.load(b, static_cast<int>(text.size()), "t.prm").ok());
    EXPECT_TRUE(f.header_ok());
    EXPECT_EQ(f.take_int(), 7);
    // Reading the last token does not set cut; only asking for one more does.
    EXPECT_FALSE(f.cut);
    EXPECT_STREQ(f.take(), "");  // past the end: an empty text, never null
    EXPECT_TRUE(f.cut);
    // Past the end the number is 0, which a real token could give as well, so callers need cut to
    // tell the two apart.
    EXPECT_EQ(f.take_int(), 0);
    // The subject is the name from the latest load, not the one that failed.
    XLoadStatus w = f.wrong_file();
    EXPECT_STREQ(w.message, "Wrong Parameter File");
    EXPECT_EQ(w.subject, "t.prm");
}

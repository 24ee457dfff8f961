// Tests of the text data reader: the three stored forms, key search, tokens, numbers and damaged files.
#include "terrain/parser.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fixtures/child.h"
#include "fixtures/parser_file_writer.h"
#include "fixtures/tempdir.h"

using fixtures::ParserFileForm;

namespace {

// The sample mixes decimal, real, octal and hexadecimal numbers with a quoted name that contains a
// blank. "Size" also occurs inside "MaxSize", so the searches must run in the order of the text to
// hit the right one.
const char kSample[] =
    "// game data\n"
    "NumModel 3\n"
    "MaxSize 2.5\n"
    "ModelNum 0 Name \"red car\" Size 010\n"
    "ModelNum 1 Name blue Size 0x1F\n";

// The parameter is the form in which the sample is stored. The test body is the same for all
// forms, so each has to decode to the identical text.
class ParserForms : public ::testing::TestWithParam<ParserFileForm> {};

TEST_P(ParserForms, ReadsKeysNumbersAndTokensInEachForm) {
    fixtures::TempDir dir;
    std::string path = dir.file("game.lst");
    fixtures::writeParserFile(path, kSample, GetParam());
    Parser p(path.c_str());
    EXPECT_EQ(p.status(), PARSER_OK);
    ASSERT_EQ(p.text_length(), static_cast<int>(std::strlen(kSample)));
    EXPECT_EQ(std::string(p.address(), p.text_length()), kSample);
    // The terminator lies right behind the text and is not counted in text_length().
    EXPECT_EQ(p.address()[p.text_length()], 0);

    int count = 0, num = -1, size = 0;
    double maxSize = 0;
    p.find_key("NumModel");
    // The operator reads a number at the read position into its right operand and moves on behind
    // it. It does not compare.
    p >= count;
    p.find_key("MaxSize");
    p >= maxSize;
    EXPECT_EQ(count, 3);
    EXPECT_DOUBLE_EQ(maxSize, 2.5);

    p.find_key("ModelNum");
    p >= num;
    p.find_key("Name");
    EXPECT_STREQ(p.next_token(), "red car");
    p.find_key("Size");
    p >= size;
    EXPECT_EQ(num, 0);
    EXPECT_EQ(size, 8);

    // The read position now stands behind the first record's size, so the same key leads to the
    // second record.
    p.find_key("ModelNum");
    p >= num;
    p.find_key("Name");
    EXPECT_STREQ(p.next_token(), "blue");
    p.find_key("Size");
    p >= size;
    EXPECT_EQ(num, 1);
    EXPECT_EQ(size, 31);
}

INSTANTIATE_TEST_SUITE_P(Forms, ParserForms,
                         ::testing::Values(ParserFileForm::Plain, ParserFileForm::Stored, ParserFileForm::Packed));

TEST(Parser, StoredBodyYieldsExactlyItsBytes) {
    std::string text = "Key 1";
    auto image = fixtures::parserFileImage(text, ParserFileForm::Stored, 77);
    // A first byte of 0 marks the scrambled forms. The text starts after 11 bytes: 5 in front of
    // the body and 6 at its head, for the method and the unpacked size.
    ASSERT_EQ(image[0], 0);
    ASSERT_EQ(image.size(), 11 + text.size());
    Parser p(image.data(), static_cast<int>(image.size()), nullptr);
    EXPECT_EQ(p.text_length(), 5);
    EXPECT_EQ(std::memcmp(p.address(), "Key 1", 6), 0);  // with the terminator right behind
}

TEST(Parser, ScrambledBodyIsNotPlainText) {
    // The scrambled image must not carry the text in the clear, and another key gives other bytes.
    std::string text(64, 'Q');
    auto a = fixtures::parserFileImage(text, ParserFileForm::Stored, 1);
    auto b = fixtures::parserFileImage(text, ParserFileForm::Stored, 2);
    // Skips the 11 bytes ahead of the text so that only the scrambled text itself is compared.
    std::string bodyA(a.begin() + 11, a.end());
    EXPECT_NE(bodyA, text);
    EXPECT_NE(a, b);
}

TEST(Parser, ScrambleMatchesTheShiftXorKeyStream) {
    // The keys include zero, a negative one and the largest 32-bit value, where a difference in
    // shifts or sign handling between the two routines would show.
    for (int32_t key : {0, 1, -1, 12345, 0x7fffffff}) {
        std::vector<unsigned char> mine(300), theirs(300);
        for (int i = 0; i < 300; ++i)
            mine[i] = theirs[i] = static_cast<unsigned char>(i * 7);
        parserScramble(mine.data(), 300, key);
        fixtures::parserScrambleBody(theirs, key);
        EXPECT_EQ(mine, theirs) << "key " << key;
        // The key stream is applied by exclusive or, so a second run with the same key restores
        // the bytes. One routine therefore serves both directions.
        parserScramble(mine.data(), 300, key);
        for (int i = 0; i < 300; ++i)
            ASSERT_EQ(mine[i], static_cast<unsigned char>(i * 7));
    }
}

TEST(Parser, KeyInsideALongerWordIsFoundThere) {
    std::string t = "NameID 5";
    Parser p(reinterpret_cast<const unsigned char*>(t.data()), static_cast<int>(t.size()), nullptr);
    p.find_key("Name");
    // The search knows no word boundaries: it stops right behind the four letters of "Name", and
    // the rest of the word is read as the next token.
    EXPECT_EQ(p.tell(), 4);
    EXPECT_STREQ(p.next_token(), "ID");
}

TEST(Parser, RepeatedSearchesFindSuccessiveOccurrences) {
    std::string t = "Value 1 other Value 2 Value 3";
    Parser p(reinterpret_cast<const unsigned char*>(t.data()), static_cast<int>(t.size()), nullptr);
    std::vector<int> got;
    for (int i = 0; i < 3; ++i) {
        int v = 0;
        p.find_key("Value");
        p >= v;
        got.push_back(v);
    }
    EXPECT_EQ(got, (std::vector<int>{1, 2, 3}));
    // try_find_key reports a missing key by its result, where find_key would end the process.
    EXPECT_FALSE(p.try_find_key("Value"));
}

TEST(Parser, KeyAtTheReadPositionItselfIsFound) {
    std::string t = "AB";
    Parser p(reinterpret_cast<const unsigned char*>(t.data()), static_cast<int>(t.size()), nullptr);
    EXPECT_TRUE(p.try_find_key("AB"));
    EXPECT_EQ(p.tell(), 2);
    // The first hit moved the position behind the key, and a search does not go back to the start.
    EXPECT_FALSE(p.try_find_key("AB"));
    EXPECT_FALSE(p.try_find_key("ab"));  // case-sensitive
}

struct TokenCase {
    const char* text;
    std::vector<const char*> tokens;  // expected, then null
};

TEST(Parser, NextTokenCases) {
    // A quoted token ends at the closing quote, at a line break or at the end of the text, and no
    // blank is needed behind the quote. Empty quotes give an empty token, which is distinct from
    // the null pointer at the end.
    const TokenCase cases[] = {
        {"  \"red car\"  7", {"red car", "7"}},
        {"\"word\nrest", {"word", "rest"}},
        {"\"\" x", {"", "x"}},
        {"", {}},
        {"   \t\r\n ", {}},
        {"one\ttwo\vthree\ffour", {"one", "two", "three", "four"}},
        {"tail", {"tail"}},
        {"\"open to the end", {"open to the end"}},
        {"\"a b\"c", {"a b", "c"}},
    };
    for (const auto& c : cases) {
        std::string t = c.text;
        Parser p(reinterpret_cast<const unsigned char*>(t.data()), static_cast<int>(t.size()), nullptr);
        for (const char* want : c.tokens) {
            char* got = p.next_token();
            ASSERT_NE(got, nullptr) << c.text;
            EXPECT_STREQ(got, want) << c.text;
            // A token that runs up to the end must not push the position beyond the terminator.
            EXPECT_LE(p.tell(), p.text_length());
        }
        EXPECT_EQ(p.next_token(), nullptr) << c.text;
        // Asked a second time, because reading at the end has to stay harmless and keep giving
        // null.
        EXPECT_EQ(p.next_token(), nullptr) << c.text;
    }
}

TEST(Parser, QuotedTokenThenIntegerScan) {
    std::string t = "  \"red car\"  7";
    Parser p(reinterpret_cast<const unsigned char*>(t.data()), static_cast<int>(t.size()), nullptr);
    EXPECT_STREQ(p.next_token(), "red car");
    int v = 0;
    // The position lies behind the closing quote, so the scan begins at the blanks and finds the
    // 7.
    p >= v;
    EXPECT_EQ(v, 7);
}

TEST(Parser, IntegersFollowTheBasePrefixRules) {
    struct {
        const char* text;
        int value;
    } cases[] = {{"K 010", 8}, {"K 0x1F", 31}, {"K 17", 17}, {"K -0x10", -16}, {"K 0", 0}, {"K 0X1f", 31}};
    for (const auto& c : cases) {
        std::string t = c.text;
        Parser p(reinterpret_cast<const unsigned char*>(t.data()), static_cast<int>(t.size()), nullptr);
        p.find_key("K");
        // No case expects -99, so a read that stored nothing would be noticed.
        int v = -99;
        p >= v;
        EXPECT_EQ(v, c.value) << c.text;
    }
}

TEST(Parser, MissingNumberReadsZeroAndKeepsThePosition) {
    std::string t = "K word";
    Parser p(reinterpret_cast<const unsigned char*>(t.data()), static_cast<int>(t.size()), nullptr);
    p.find_key("K");
    int pos = p.tell();
    int v = 5;
    p >= v;
    EXPECT_EQ(v, 0);
    // The position stays put after a failed number read, so the word can still be taken as a
    // token.
    EXPECT_EQ(p.tell(), pos);
}

TEST(Parser, SeparatorsBecomeBlanks) {
    fixtures::TempDir dir;
    std::string path = dir.file("sep.lst");
    fixtures::writeParserFile(path, "a,b;c d", ParserFileForm::Plain);
    // Each character of the second argument is replaced by one blank. The text keeps its length of
    // 7, and positions in it do not shift.
    Parser p(path.c_str(), ",;");
    EXPECT_EQ(std::string(p.address()), "a b c d");
    EXPECT_EQ(p.text_length(), 7);
}

TEST(Parser, MissingKeyIsFatalWithTheKeyAsSubject) {
    std::string t = "Alpha 1";
    auto r = fixtures::runInChild([&] {
        Parser p(reinterpret_cast<const unsigned char*>(t.data()), static_cast<int>(t.size()), nullptr);
        // The first search uses up the single occurrence, so the second one fails. It runs in a
        // child because a missing key ends the process.
        p.find_key("Alpha");
        p.find_key("Alpha");
    });
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.log, "Abbort: Parser: Name not found code:1 val:0\nSubj:Alpha\n");
}

TEST(Parser, MissingFileIsFatalThroughTheStream) {
    auto r = fixtures::runInChild([] { Parser p("no_such_file.lst"); });
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.log.find("CREATE/OPEN FAILURE"), std::string::npos);
    EXPECT_NE(r.log.find("File name:no_such_file.lst"), std::string::npos);
}

TEST(Parser, ReleaseHandsOverTheText) {
    std::string t = "abc";
    Parser p(reinterpret_cast<const unsigned char*>(t.data()), static_cast<int>(t.size()), nullptr);
    int n = 0;
    // The buffer now belongs to the caller, who frees it with delete[]. The parser is left without
    // text, and its next token is null.
    char* text = p.release(n);
    EXPECT_EQ(n, 3);
    EXPECT_STREQ(text, "abc");
    EXPECT_EQ(p.next_token(), nullptr);
    delete[] text;
}

// ---- damaged and hostile packed files ----

TEST(ParserDamaged, ScrambledFilesShorterThanTheirHeadersGiveAnEmptyText) {
    auto full = fixtures::parserFileImage("Key 1", ParserFileForm::Packed);
    // Covers every length from a single byte up to 10, one short of the complete 11 bytes of
    // headers.
    for (size_t len = 1; len < 11; ++len) {
        ParserText t = parserDecode(full.data(), static_cast<int>(len));
        EXPECT_EQ(t.status, PARSER_TRUNCATED) << len;
        EXPECT_EQ(t.length, 0);
        // Even a failed decode returns an allocated, terminated text, so the caller can read it
        // and has to free it in every case.
        EXPECT_EQ(t.data[0], 0);
        delete[] t.data;
    }
}

TEST(ParserDamaged, TruncatedZlibStreamKeepsWhatWasInflated) {
    std::string text;
    for (int i = 0; i < 2000; ++i)
        text += "Line " + std::to_string(i) + "\n";
    auto body = fixtures::parserPackedBody(text, 8);
    // Half of the body still holds a valid beginning of the stream, so part of the text can be
    // inflated before the data runs out.
    body.resize(body.size() / 2);
    auto image = fixtures::parserScrambledImage(body, 99);
    ParserText t = parserDecode(image.data(), static_cast<int>(image.size()));
    EXPECT_NE(t.status, PARSER_OK);
    EXPECT_LT(t.length, static_cast<int>(text.size()));
    // What was inflated before the break must be an unchanged beginning of the original text.
    EXPECT_EQ(std::string(t.data, t.length), text.substr(0, t.length));
    EXPECT_EQ(t.data[t.length], 0);
    delete[] t.data;
}

TEST(ParserDamaged, CorruptZlibDataIsReportedOnStandardOutput) {
    auto body = fixtures::parserPackedBody("Some text", 8);
    body[6] = 0x12;  // not a zlib header
    body[7] = 0x34;
    auto image = fixtures::parserScrambledImage(body, 5);
    fixtures::TempDir dir;
    fixtures::writeFile(dir.file("bad.lst"), image);
    auto r = fixtures::runInChild([&] {
        Parser p(dir.file("bad.lst").c_str());
        std::printf("len=%d\n", p.text_length());
    });
    // Damaged data is not fatal, unlike a missing file: the parser prints a message and goes on
    // with an empty text.
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "DeCompress error data.\nlen=0\n");
}

TEST(ParserDamaged, UnpackedSizeTooSmallReportsNoRoomAndStopsAtTheRoom) {
    std::string text(100, 'z');
    auto body = fixtures::parserPackedBody(text, 8);
    body[2] = 10;  // claims 10 bytes: room for 10 + 12
    body[3] = body[4] = body[5] = 0;
    auto image = fixtures::parserScrambledImage(body, 5);
    fixtures::TempDir dir;
    fixtures::writeFile(dir.file("small.lst"), image);
    auto r = fixtures::runInChild([&] {
        Parser p(dir.file("small.lst").c_str());
        std::printf("len=%d\n", p.text_length());
    });
    // All of the room is used: 10 claimed bytes and 12 extra give 22 characters of the 100.
    EXPECT_EQ(r.out, "DeCompress not enough room in the output buffer.\nlen=22\n");
}

TEST(ParserDamaged, StoredBodyLongerThanItsSizeIsNotCopiedPastTheBuffer) {
    std::string text(100, 'y');
    auto body = fixtures::parserPackedBody(text, 0);
    body[2] = 4;  // claims 4 bytes: the text block holds 4 + 13
    body[3] = body[4] = body[5] = 0;
    auto image = fixtures::parserScrambledImage(body, 5);
    ParserText t = parserDecode(image.data(), static_cast<int>(image.size()));
    // The block has 4 + 13 = 17 bytes. One is kept for the terminator, so 16 characters of the 100
    // are copied.
    EXPECT_EQ(t.length, 16);
    EXPECT_EQ(std::string(t.data, 16), std::string(16, 'y'));
    delete[] t.data;
}

TEST(ParserDamaged, NegativeOrHugeUnpackedSizes) {
    // Read as a signed number, the first two sizes are negative. 0x7fffffff is positive, but
    // adding the extra bytes for the buffer would exceed the int range. 200u << 20 is 200 MiB, a
    // possible size that a body this short cannot fill.
    struct {
        uint32_t size;
        int16_t method;
        ParserStatus status;
    } cases[] = {
        {0x80000000u, 8, PARSER_BAD_SIZE},
        {0xffffffffu, 0, PARSER_BAD_SIZE},
        {0x7fffffffu, 8, PARSER_BAD_SIZE},
        {0x7fffffffu, 0, PARSER_BAD_SIZE},
        {200u << 20, 8, PARSER_OK},  // claimed room beyond what the stream can fill is not allocated
        {200u << 20, 0, PARSER_OK},
    };
    for (const auto& c : cases) {
        auto body = fixtures::parserPackedBody("Key 7", c.method);
        // Writes the size with its lowest byte first, so 0x7fffffff becomes ff ff ff 7f.
        for (int i = 0; i < 4; ++i)
            body[2 + i] = static_cast<unsigned char>(c.size >> (8 * i));
        auto image = fixtures::parserScrambledImage(body, 3);
        ParserText t = parserDecode(image.data(), static_cast<int>(image.size()));
        EXPECT_EQ(t.status, c.status) << c.size;
        // The length follows from what the body yields and not from the claimed size.
        if (c.status == PARSER_OK)
            EXPECT_EQ(std::string(t.data, t.length), "Key 7");
        else
            EXPECT_EQ(t.length, 0);
        delete[] t.data;
    }
}

TEST(ParserDamaged, EmptyAndPlainImages) {
    // A null image of length 0 counts as an empty plain text, and its buffer still has to be
    // freed.
    ParserText t = parserDecode(nullptr, 0);
    EXPECT_EQ(t.length, 0);
    EXPECT_EQ(t.status, PARSER_OK);
    delete[] t.data;
    const unsigned char one[] = {'x'};
    t = parserDecode(one, 1);
    // Built without a length, so this also relies on the terminator that the decoder puts behind a
    // plain text.
    EXPECT_EQ(std::string(t.data), "x");
    delete[] t.data;
}

}  // namespace

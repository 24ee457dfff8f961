// The compiled-script reader: file names, load lines, signature, plain and packed bodies, values, strings and script_error.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fixtures/child.h"
#include "fixtures/le_bytes.h"
#include "fixtures/packed_file_writer.h"
#include "fixtures/scb_writer.h"
#include "fixtures/tempdir.h"
#include "menus/script_file.h"
#include "menus/script_text.h"
#include "lib/zurur/xtrace.h"

namespace {

using fixtures::ScbWriter;
using fixtures::TempDir;

// The stream [7, "S", 8383].
ScbWriter sevenS() {
    ScbWriter w;
    w.rawValue(7).rawString("S").end();
    return w;
}

// A plain ".scb" image over hand-made token bytes.
std::vector<uint8_t> plainOver(const std::vector<uint8_t>& tokens) { return fixtures::scbFile(tokens, false); }

// Builds tokens without the writer, so that tests can form streams with lengths that do not match
// their text.
std::vector<uint8_t> le32(std::initializer_list<int32_t> values) {
    std::vector<uint8_t> out;
    for (int32_t v : values)
        fixtures::putLE32(out, static_cast<uint32_t>(v));
    return out;
}

TEST(ScriptFile, PlainStreamReadsKeysStringAndEndsOnlyAfterThePastTheEndRead) {
    ScbWriter w = sevenS();
    // 17 bytes of header, 4 for the 7, 6 for the string (length, one letter, NUL) and 4 for the
    // end code.
    ASSERT_EQ(w.plainFile().size(), 31u);
    ScriptFile f;
    ASSERT_TRUE(f.load_bytes("a.scb", w.plainFile()));
    EXPECT_EQ(f.packedFlag, 0);
    // In a plain file the offset counts from the start of the file, so reading begins just behind
    // the header.
    EXPECT_EQ(f.offset(), 17u);
    EXPECT_EQ(f.size(), 31u);
    EXPECT_EQ(f.read_key(), 7);
    EXPECT_EQ(f.offset(), 21u);
    f.read_string();
    EXPECT_STREQ(f.string(), "S");
    EXPECT_EQ(f.get_string(), f.string());  // the same buffer under its other name
    EXPECT_EQ(f.offset(), 27u);
    EXPECT_EQ(f.last_string_length(), 1);
    EXPECT_EQ(f.read_key(), 8383);
    // Reading the end code that is really in the stream does not set the flag, even though no
    // bytes are left.
    EXPECT_EQ(f.endFlag, 0);
    EXPECT_EQ(f.offset(), 31u);
    // This read finds nothing: it returns the same 8383, and only the flag tells the two apart.
    // The offset stays where it is and the status stays good.
    EXPECT_EQ(f.read_key(), 8383);
    EXPECT_EQ(f.endFlag, 1);
    EXPECT_EQ(f.offset(), 31u);
    EXPECT_TRUE(f.status());
}

TEST(ScriptFile, PlainZlibAndStoredFormsReadTheSameValues) {
    ScbWriter w;
    w.screen("Main").x(100).promptText("Hello there").close().end();
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        int packed;
        size_t start, size;
    };
    // The tokens are 4+(4+5) + 4+4 + 4+(4+12) + 4 + 4 = 49 bytes.
    ASSERT_EQ(w.tokens().size(), 49u);
    // The plain form keeps its header in the buffer: 17 + 49 = 66, starting at 17. The packed
    // forms are read from an unpacked buffer starting at 0, and the stored one has 12 bytes beyond
    // its tokens: 49 + 12 = 61.
    const Case cases[] = {
        {"plain", w.plainFile(), 0, 17, 66},
        {"zlib", w.zlibFile(), 1, 0, 49},
        {"stored", w.storedFile(), 1, 0, 61},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptFile f;
        testing::internal::CaptureStdout();
        ASSERT_TRUE(f.load_bytes("m.scb", c.file));
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(f.packedFlag, c.packed);
        EXPECT_EQ(f.offset(), c.start);
        EXPECT_EQ(f.size(), c.size);
        EXPECT_EQ(f.read_key(), 7);
        f.read_string();
        EXPECT_STREQ(f.string(), "Main");
        EXPECT_EQ(f.read_key(), 57);
        EXPECT_EQ(f.read_value(), 100);
        EXPECT_EQ(f.read_key(), 64);
        char* prompt = nullptr;
        // With 1 as the second argument the reader allocates the buffer and the caller owns it, to
        // be released with delete[].
        f.read_string_to(&prompt, 1);
        ASSERT_NE(prompt, nullptr);
        EXPECT_STREQ(prompt, "Hello there");
        delete[] prompt;
        EXPECT_EQ(f.read_key(), 0);
        EXPECT_EQ(f.read_key(), 8383);
        EXPECT_EQ(f.endFlag, 0);
        // All forms use up the same 49 bytes. In the stored form the 12 extra bytes remain unread
        // behind the end code.
        EXPECT_EQ(f.offset(), c.start + 49);
        // Both packed forms announce the unpacking, but only the zlib one reports success. These
        // lines appear only while xtTraceOn is set, as the next test shows.
        if (c.packed)
            EXPECT_EQ(out, std::string("ScriptFile::load_bscript DeCompress m.scb file.\n") +
                               (std::strcmp(c.name, "zlib") == 0 ? "DeCompress ok.\n" : ""));
        else
            EXPECT_EQ(out, "");
    }
}

// The start-up's load lines are trace: without TOVRELS_TRACE a packed script loads silently, while a broken one
// still says why.
TEST(ScriptFile, LoadLinesArePrintedOnlyWithTheTrace) {
    // Switches the trace off for this test and puts the old value back on every way out, because
    // other tests here expect the load lines. The member initialiser saves the value before the
    // constructor body clears it.
    struct TraceOff {
        int saved = xtTraceOn;
        TraceOff() { xtTraceOn = 0; }
        ~TraceOff() { xtTraceOn = saved; }
    } off;
    ScbWriter w;
    w.rawString("Main").end();
    std::vector<uint8_t> packed = w.zlibFile();
    ScriptFile f;
    testing::internal::CaptureStdout();
    XLoadStatus s = f.load_bytes("m.scb", packed);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(s) << s.message;
    f.free();
    std::vector<uint8_t> corrupt = packed;
    corrupt[23] ^= 0xFF;  // the zlib header
    ScriptFile g;
    testing::internal::CaptureStdout();
    s = g.load_bytes("z.scb", corrupt);
    // The error line does not depend on the trace, while the "DeCompress z.scb file." line before
    // it is gone.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "DeCompress error data.\n");
    EXPECT_FALSE(s);
}

TEST(ScriptFile, LoadOpensTheScbNameAndPrintsItsLine) {
    TempDir dir;
    fixtures::ScopedChdir cd(dir.path());
    ScbWriter w;
    w.rawString("Main").end();
    w.writePlain("menu.scb");
    ScriptFile f;
    testing::internal::CaptureStdout();
    XLoadStatus s = f.load("menu.txt");
    // The printed line has the name as it was passed in, although the file opened is menu.scb, and
    // has no space before the name.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "ScriptFile::load_bscriptmenu.txt file.\n");
    ASSERT_TRUE(s) << s.message;
    f.read_string();
    EXPECT_STREQ(f.string(), "Main");
    // The string takes 9 bytes: 4 for the length, 4 letters and the NUL.
    EXPECT_EQ(f.offset(), 17u + 9u);
    EXPECT_EQ(f.last_string_length(), 4);
    f.free();
}

TEST(ScriptFile, NamesThatCannotBeOpenedFail) {
    TempDir dir;
    fixtures::ScopedChdir cd(dir.path());
    ScbWriter w;
    w.end();
    // A file named just "scb" is what the name "abc" turns into once its last three letters are
    // replaced.
    w.writePlain("scb");
    struct Case {
        const char* name;
        const char* message;
        const char* subject;
    };
    // The last three characters are replaced by "scb", whatever they are, so a shorter name is
    // refused before anything is opened. For gone.txt the subject shows the replaced name, the one
    // that was tried.
    const Case cases[] = {
        {"ab", "Wrong bscript file", "ab"},
        {"", "Wrong bscript file", ""},
        {"gone.txt", "CREATE/OPEN FAILURE", "File name:gone.scb"},
        {"abc", nullptr, nullptr},  // all three letters replaced: "scb"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptFile f;
        testing::internal::CaptureStdout();
        XLoadStatus s = f.load(c.name);
        testing::internal::GetCapturedStdout();
        // A case without a message must load. Its script holds nothing but the end code.
        if (!c.message) {
            EXPECT_TRUE(s);
            EXPECT_EQ(f.read_key(), 8383);
            continue;
        }
        ASSERT_FALSE(s);
        EXPECT_STREQ(s.message, c.message);
        EXPECT_EQ(s.subject, c.subject);
        EXPECT_EQ(s.value, 0);
    }
    ScriptFile f;
    // A null name and one of 256 letters are refused with a failed status, not a crash.
    EXPECT_FALSE(f.load(nullptr));
    EXPECT_FALSE(f.load(std::string(256, 'a').c_str()));
}

TEST(ScriptFile, StringLengthsUpTo2047AreReadAndLongerOnesFailTheLoad) {
    // 2047 is the longest length accepted, and 2048 tests the first one beyond it.
    for (int len : {0, 5, 2047, 2048}) {
        SCOPED_TRACE(len);
        ScbWriter w;
        w.rawString(std::string(static_cast<size_t>(len), 'q')).rawValue(9).end();
        ScriptFile f;
        ASSERT_TRUE(f.load_bytes("s.scb", w.plainFile()));
        f.read_string();
        if (len < 2048) {
            EXPECT_TRUE(f.status());
            EXPECT_EQ(std::strlen(f.string()), static_cast<size_t>(len));
            EXPECT_EQ(f.last_string_length(), len);
            EXPECT_EQ(f.offset(), 17u + 4u + static_cast<size_t>(len) + 1u);
            EXPECT_EQ(f.read_key(), 9);
        } else {
            ASSERT_FALSE(f.status());
            EXPECT_STREQ(f.status().message, "Bad script string...");
            // The value of the failure is the offset at which the string began, here the first
            // byte behind the header.
            EXPECT_EQ(f.status().value, 17);
            EXPECT_EQ(f.endFlag, 1);
            EXPECT_STREQ(f.string(), "");
            // A failed string is not skipped: the offset stays at its length field. The flag set
            // above makes every later read give the end code, so a parser loop still comes to a
            // stop.
            EXPECT_EQ(f.offset(), 17u);
            EXPECT_EQ(f.read_key(), 8383);
        }
    }
}

TEST(ScriptFile, AStringWhoseNulIsNotAfterItsLengthFailsTheLoad) {
    struct Case {
        const char* name;
        std::vector<uint8_t> tokens;
    };
    // The byte after the third character is a NUL, as it should be, but there is another one
    // inside the text.
    std::vector<uint8_t> early = le32({3});
    early.insert(early.end(), {'a', 0, 'c', 0});
    // The length says 3, but the byte behind "abc" is "d"; the NUL comes one place too late.
    std::vector<uint8_t> late = le32({3});
    late.insert(late.end(), {'a', 'b', 'c', 'd', 0});
    std::vector<uint8_t> cut = le32({5});
    cut.insert(cut.end(), {'a', 'b', 'c'});
    // Unlike the cut string, all three characters are there and only the NUL is missing, so the
    // check must look one byte past the text.
    std::vector<uint8_t> noNul = le32({3});
    noNul.insert(noNul.end(), {'a', 'b', 'c'});
    std::vector<uint8_t> negative = le32({-1, 0});
    // Adding the offset to this length overflows a signed 32-bit integer, so a careless
    // end-of-buffer test would let it through.
    std::vector<uint8_t> huge = le32({0x7fffffff, 0});
    std::vector<uint8_t> halfLength = {2, 0};
    const Case cases[] = {{"NUL inside", early},   {"NUL after L", late}, {"cut short", cut},
                          {"no NUL", noNul},       {"negative", negative}, {"huge", huge},
                          {"half a length", halfLength}, {"nothing", {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The three ways to take a string must fail alike: into the reader's own buffer, into the
        // caller's, or into a new one.
        for (int how = 0; how < 3; ++how) {
            ScriptFile f;
            ASSERT_TRUE(f.load_bytes("s.scb", plainOver(c.tokens)));
            // The filling proves that a failed read writes an empty string into the caller's
            // buffer and does not leave the old text there.
            char local[16] = "untouched";
            char* target = local;
            if (how == 0) {
                f.read_string();
                EXPECT_STREQ(f.string(), "");
            } else if (how == 1) {
                f.read_string_to(&target, 0, sizeof local);
                EXPECT_STREQ(local, "");
            } else {
                char* made = nullptr;
                f.read_string_to(&made, 1);
                // Even a failed read hands back an allocated empty string, so the caller can use
                // it and must free it.
                ASSERT_NE(made, nullptr);
                EXPECT_STREQ(made, "");
                delete[] made;
            }
            EXPECT_FALSE(f.status());
            EXPECT_EQ(f.endFlag, 1);
            EXPECT_EQ(f.offset(), 17u);
        }
    }
}

TEST(ScriptFile, ReadsPastTheEndReturnTheEndCodeAndSetTheFlag) {
    // Two bytes after the header: not a whole value.
    ScriptFile f;
    ASSERT_TRUE(f.load_bytes("p.scb", plainOver({0x34, 0x12})));
    EXPECT_EQ(f.read_int(), 8383);
    EXPECT_EQ(f.last_int(), 8383);
    EXPECT_EQ(f.endFlag, 1);
    // The two stray bytes are skipped, 17 + 2 = 19, and are not returned as a partial value.
    EXPECT_EQ(f.offset(), 19u);
    // Running out of data during an integer read is a normal end and not a failure, in contrast to
    // a string that is cut short.
    EXPECT_TRUE(f.status());
    // A single 8383 ends on the code with the flag still clear.
    ScriptFile g;
    ASSERT_TRUE(g.load_bytes("p.scb", plainOver(le32({8383}))));
    EXPECT_EQ(g.read_code(), 8383);
    EXPECT_EQ(g.endFlag, 0);
    EXPECT_EQ(g.offset(), g.size());
}

TEST(ScriptFile, StringToACallersBufferAndCopiesOfTheLastString) {
    ScbWriter w;
    w.rawString("abcde").rawString("toolongforit").end();
    ScriptFile f;
    ASSERT_TRUE(f.load_bytes("c.scb", w.plainFile()));
    f.read_string();
    EXPECT_EQ(f.last_string_length(), 5);
    EXPECT_EQ(f.offset(), 27u);
    char* copy = nullptr;
    // Copying takes the last string read and does not move the offset, so it can be repeated with
    // different targets.
    f.copy_string(&copy, 1);
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy, "abcde");
    delete[] copy;
    char small[4];
    char* target = small;
    f.copy_string(&target, 0, sizeof small);
    // copy_string cuts the text to fit: four bytes hold three letters and the NUL.
    EXPECT_STREQ(small, "abc");
    char buf[8];
    target = buf;
    f.read_string_to(&target, 0, sizeof buf);
    // read_string_to does not cut: "toolongforit" needs 13 bytes and the buffer has 8, so the read
    // fails, leaves an empty string and stays at 27.
    EXPECT_FALSE(f.status());
    EXPECT_STREQ(buf, "");
    EXPECT_EQ(f.offset(), 27u);
}

TEST(ScriptFile, PackedBodiesThatDoNotUnpackFailTheLoad) {
    ScbWriter w;
    w.rawValue(1).end();
    std::vector<uint8_t> zlib = w.zlibFile();
    // Overwrites the declared unpacked size, four little-endian bytes at 19, and leaves the packed
    // data alone.
    auto withSize = [](std::vector<uint8_t> f, int32_t size) {
        for (int i = 0; i < 4; ++i)
            f[19 + static_cast<size_t>(i)] = static_cast<uint8_t>(static_cast<uint32_t>(size) >> (8 * i));
        return f;
    };
    std::vector<uint8_t> corrupt = zlib;
    // Byte 23 is the first of the packed data, right behind the size field at 19 to 22.
    corrupt[23] ^= 0xFF;
    // A zlib stream ends with a four-byte checksum, so five bytes less also takes the last byte of
    // the compressed data.
    std::vector<uint8_t> cut(zlib.begin(), zlib.end() - 5);
    // 21 bytes end in the middle of the size field.
    std::vector<uint8_t> header(zlib.begin(), zlib.begin() + 21);
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        const char* printed;
    };
    // Deflate can expand data by at most about 1032 to 1, so a size one above the packed bytes
    // times 1032 cannot be true. The stored body holds 8 + 12 = 20 bytes, and a declared size of 9
    // would need 21.
    const Case cases[] = {
        {"size above the ceiling", withSize(zlib, 0x7fffffff), ""},
        {"negative size", withSize(zlib, -12), ""},
        {"size beyond what inflate can make", withSize(zlib, static_cast<int32_t>((zlib.size() - 23) * 1032 + 1)), ""},
        {"stored size beyond the bytes", withSize(w.storedFile(), 9), ""},
        {"corrupt zlib header", corrupt, "DeCompress error data.\n"},
        {"zlib stream cut short", cut, "DeCompress error data.\n"},
        {"header cut short", header, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptFile f;
        testing::internal::CaptureStdout();
        XLoadStatus s = f.load_bytes("z.scb", c.file);
        std::string out = testing::internal::GetCapturedStdout();
        ASSERT_FALSE(s);
        EXPECT_STREQ(s.message, "Wrong bscript file");
        EXPECT_EQ(s.subject, "z.scb");
        // The first line is printed before the size is checked, so it appears in every case.
        // "DeCompress error data." follows only when inflating was actually tried.
        EXPECT_EQ(out, std::string("ScriptFile::load_bscript DeCompress z.scb file.\n") + c.printed);
    }
    // Any nonzero method inflates.
    std::vector<uint8_t> method3 = zlib;
    method3[17] = 3;
    ScriptFile f;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(f.load_bytes("z.scb", method3));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(f.read_key(), 1);
    EXPECT_EQ(f.read_key(), 8383);
}

TEST(ScriptFile, AStoredBodyIsTwelveBytesLongerThanItsDeclaredSize) {
    ScbWriter w;
    w.rawValue(5).end();
    ScriptFile f;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(f.load_bytes("s.scb", w.storedFile()));
    testing::internal::GetCapturedStdout();
    // Two int32 tokens make the declared 8 bytes, and the reader's size includes the 12 that
    // follow.
    EXPECT_EQ(f.size(), 8u + 12u);
    EXPECT_EQ(f.read_key(), 5);
    EXPECT_EQ(f.read_key(), 8383);
    // The end code stops the reading while 12 bytes are still left, so the flag is clear.
    EXPECT_EQ(f.endFlag, 0);
}

// The text that an aborting failure leaves in the log. Without a subject the record ends right
// after "Subj:", with no line feed, which is different from an empty subject.
std::string record(const char* message, int value, const char* subject) {
    return std::string("Abbort: ") + message + " code:1 val:" + std::to_string(value) + "\nSubj:" +
           (subject ? std::string(subject) + "\n" : "");
}

TEST(ScriptFile, AChangedSignatureByteEndsWithTheWrongFileRecord) {
    TempDir dir;
    ScbWriter w;
    w.end();
    // All four positions lie within the 17-byte header. The image is built anew in each round, so
    // only one byte differs at a time.
    for (size_t at : {size_t(0), size_t(4), size_t(11), size_t(12)}) {
        SCOPED_TRACE(at);
        std::vector<uint8_t> file = w.plainFile();
        file[at] ^= 0x20;
        fixtures::writeFile(dir.file("menu.scb"), file);
        // xtAbortOnFailure ends the process, so the load runs in a child and the parent examines
        // its exit code, log and output.
        fixtures::ChildResult r = fixtures::runInChild(
            [] {
                ScriptFile f;
                xtAbortOnFailure(f.load("menu.txt"));
            },
            dir.path());
        EXPECT_EQ(r.exitCode, 1);
        // The log names the file that was opened, menu.scb, while the printed line below has the
        // name that was asked for.
        EXPECT_EQ(r.log, record("Wrong bscript file", 0, "menu.scb"));
        EXPECT_EQ(r.out, "ScriptFile::load_bscriptmenu.txt file.\n");
    }
}

TEST(ScriptFile, ScriptErrorLogsTheMessageWithDotsAndTheReadOffset) {
    struct Case {
        const char* message;
        const char* subject;
        bool reader;
        std::string log;
    };
    // Two values have been read, so the offset is 17 + 4 + 4 = 25. Without a current reader there
    // is no offset and the record shows -1.
    const Case cases[] = {
        {"Unknown keyword", nullptr, true, record("Unknown keyword...", 25, nullptr)},
        {"Misplaced option", "x", true, record("Misplaced option...", 25, "x")},
        {"Null ID pointer", nullptr, false, record("Null ID pointer...", -1, nullptr)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        fixtures::ChildResult r = fixtures::runInChild([&] {
            ScriptFile f;
            ScbWriter w;
            w.rawValue(1).rawValue(2).end();
            if (!f.load_bytes("e.scb", w.plainFile()))
                return;
            f.read_key();
            f.read_key();
            // script_error takes the offset from this global pointer and not from an argument, so
            // it must be set before the call.
            script_reader = c.reader ? &f : nullptr;
            script_error(c.message, c.subject);
        });
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.log, c.log);
    }
}

TEST(ScriptText, CommentsBecomeNulBytesAndTheirLineFeedsStay) {
    std::string text = "a // one\r\nb /* two\nthree */ c\r\n";
    // The text is changed in place and keeps its length, so offsets and line numbers in it stay
    // valid. The carriage return of a line comment is blanked along with it.
    script_strip_comments(text.data(), text.size());
    // "// one\r\n" is eight bytes of which the line feed stays; "/* two\nthree */" keeps its line feed.
    const std::string expected = std::string("a ") + std::string(7, '\0') + "\nb " + std::string(6, '\0') + "\n" +
                                 std::string(8, '\0') + " c\r\n";
    // Comparing as std::string covers the full length; a C string comparison would stop at the
    // first NUL.
    EXPECT_EQ(text, expected);
    // A text without comments is left as it is.
    std::string plain = "x y\r\n";
    script_strip_comments(plain.data(), plain.size());
    EXPECT_EQ(plain, "x y\r\n");
}

TEST(ScriptText, AnOpeningWithoutItsClosingIsABadScriptComment) {
    // A line comment needs a line feed to close it, even at the end of the text. The last case has
    // the star but not the slash.
    for (const char* text : {"a // no line end", "a /* no end\r\n", "a /* half *"}) {
        const fixtures::ChildResult r = fixtures::runInChild([text] {
            // The function writes into its text, so it needs a copy: a string literal must not be
            // modified.
            std::string t = text;
            script_strip_comments(t.data(), t.size());
        });
        EXPECT_EQ(r.exitCode, 1) << text;
        // No script reader is set here, hence the value -1.
        EXPECT_EQ(r.log, "Abbort: Bad script comment... code:1 val:-1\nSubj:") << text;
    }
}

}  // namespace

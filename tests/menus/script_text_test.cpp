// The text-script front end: include expansion (rounds, bad lines, bounds, names that leave the folder), comment
// stripping with the whole chain, and the line and word lists.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "fixtures/tempdir.h"
#include "menus/script_text.h"

namespace {

// Feeds small scripts through include expansion, comment stripping and splitting, and compares the
// resulting text, the word lists and the failure records. Cases in memory build the script with
// textOf, let filesOf stand for the folder of included files, and turn the result back with
// stringOf or listed. The folder reader and the whole chain work on real files in a temporary
// folder instead. Expansion changes the text in place, so a second call on the same text goes on
// from the first call's result.
std::vector<char> textOf(const std::string& s) { return std::vector<char>(s.begin(), s.end()); }
std::string stringOf(const std::vector<char>& t) { return std::string(t.begin(), t.end()); }

// Included files held in memory, by name.
ScriptIncludeReader filesOf(std::map<std::string, std::string> files) {
    // The map is captured by copy, so the reader stays usable after the argument it was built from
    // is gone.
    return [files](const std::string& name, std::vector<uint8_t>& out) {
        auto it = files.find(name);
        if (it == files.end())
            return false;
        out.assign(it->second.begin(), it->second.end());
        return true;
    };
}

// The words of every line as "<number>: w1 w2 ...".
std::vector<std::string> listed(const std::vector<ScriptTextLine>& lines) {
    std::vector<std::string> out;
    for (const ScriptTextLine& l : lines) {
        // Words are joined by one space whatever separated them in the script, so tabs, blanks and
        // NUL bytes compare alike. The number in front shows whether skipped lines were still
        // counted.
        std::string s = std::to_string(l.number) + ":";
        for (const char* w : l.words)
            s += std::string(" ") + w;
        out.push_back(s);
    }
    return out;
}

TEST(ScriptIncludes, OneRoundReplacesEachIncludeLineByItsFileAndTheNextRoundItsOwnIncludes) {
    std::vector<char> text = textOf("Screen \"A\"\r\n  #include \"objs.scr\"\r\nend\r\n");
    const ScriptIncludeReader read =
        filesOf({{"objs.scr", "Object \"B\"\r\n#include \"deep.scr\""}, {"deep.scr", "x 1"}});
    // Starts at a value no round can report, so a call that leaves the count unset is noticed.
    int expanded = -1;
    ASSERT_TRUE(script_expand_includes_once(text, read, expanded).ok());
    // Only the include of the outer script counts here. The one that arrived with objs.scr waits
    // for the next round, which is what lets a caller limit the nesting by counting rounds.
    EXPECT_EQ(expanded, 1);
    // The line's text goes, its line feed stays.
    EXPECT_EQ(stringOf(text), "Screen \"A\"\r\nObject \"B\"\r\n#include \"deep.scr\"\nend\r\n");
    ASSERT_TRUE(script_expand_includes_once(text, read, expanded).ok());
    EXPECT_EQ(expanded, 1);
    EXPECT_EQ(stringOf(text), "Screen \"A\"\r\nObject \"B\"\r\nx 1\nend\r\n");
    // A round that finds no include succeeds with a count of 0 and leaves the text as it was; that
    // is the sign that the expansion is finished.
    ASSERT_TRUE(script_expand_includes_once(text, read, expanded).ok());
    EXPECT_EQ(expanded, 0);
    EXPECT_EQ(stringOf(text), "Screen \"A\"\r\nObject \"B\"\r\nx 1\nend\r\n");
}

TEST(ScriptIncludes, TheWholeExpansionRunsRoundsUntilNoneIsLeft) {
    // The two lines need a different number of rounds: after the first the text is an include of
    // "b" followed by "B", and the second round replaces the include that came out of "a".
    std::vector<char> text = textOf("#include \"a\"\n#include \"b\"\n");
    ASSERT_TRUE(script_expand_includes(text, filesOf({{"a", "#include \"b\""}, {"b", "B"}})).ok());
    EXPECT_EQ(stringOf(text), "B\nB\n");
}

TEST(ScriptIncludes, OnlyTheFirstHashOfALineCounts) {
    // The eight characters from the first "#" must be "#include"; later ones are plain text.
    for (const char* line : {"# note #include \"a\"\n", "#includ \"a\"\n", "#Include \"a\"\n"}) {
        // In the first line the first hash begins "# note ", so the real include after it is not
        // looked at. The second line has a blank as its eighth character, and the third shows that
        // case matters.
        std::vector<char> text = textOf(line);
        int expanded = -1;
        ASSERT_TRUE(script_expand_includes_once(text, filesOf({{"a", "A"}}), expanded).ok()) << line;
        EXPECT_EQ(expanded, 0) << line;
        EXPECT_EQ(stringOf(text), line);
    }
}

TEST(ScriptIncludes, BadLinesMissingFilesAndBoundsFail) {
    struct Case {
        std::string text;
        std::map<std::string, std::string> files;
        const char* message;
        std::string subject;
        // The meaning depends on the failure: the line number for a bad or overlong line, 0 for a
        // missing file, the number of rounds for nesting, and the size in bytes for a text that is
        // too large.
        int value;
    };
    // One character more than the longest line that is accepted.
    const std::string longLine(2049, 'w');
    // One copy fits below the limit, two copies do not, whether the limit is even or odd.
    const std::string big(scriptTextSizeLimit / 2 + 1, 'x');
    // "../up.scr" is present in its map, so that failure comes from the name check and not from a
    // missing file. In the last case the reported size is two copies and the line feed between
    // them, so the failure comes at the second include, before the third is added.
    const Case cases[] = {
        {"a\n#include \"x.scr\n", {}, "Bad include line...", "#include \"x.scr", 2},
        {"#include x.scr\n", {}, "Bad include line...", "#include x.scr", 1},
        {"#include \"../up.scr\"\n", {{"../up.scr", "U"}}, "Bad include line...", "#include \"../up.scr\"", 1},
        {"#include \"/etc/passwd\"\n", {}, "Bad include line...", "#include \"/etc/passwd\"", 1},
        {"#include \"a/../../b\"\n", {}, "Bad include line...", "#include \"a/../../b\"", 1},
        {"#include \"c:b\"\n", {}, "Bad include line...", "#include \"c:b\"", 1},
        {"#include \"a\\\\b\"\n", {}, "Bad include line...", "#include \"a\\\\b\"", 1},
        {"#include \"\"\n", {}, "Bad include line...", "#include \"\"", 1},
        {"#include \"gone.scr\"\n", {}, "CREATE/OPEN FAILURE", "File name:gone.scr", 0},
        {"x\n" + longLine + "\n", {}, "Script buffer overflow...", "", 2},
        {"#include \"self\"\n", {{"self", "#include \"self\"\n"}}, "Include nesting too deep...", "", 8},
        {"#include \"big\"\n#include \"big\"\n#include \"big\"\n", {{"big", big}}, "Script too large...", "",
         static_cast<int>(big.size() * 2 + 1)},
    };
    for (const Case& c : cases) {
        // Cut to 40 characters because the overflow case alone is longer than 2049.
        SCOPED_TRACE(c.text.substr(0, 40));
        std::vector<char> text = textOf(c.text);
        const XLoadStatus s = script_expand_includes(text, filesOf(c.files));
        ASSERT_FALSE(s.ok());
        EXPECT_STREQ(s.message, c.message);
        EXPECT_EQ(s.subject, c.subject);
        EXPECT_EQ(s.value, c.value);
    }
    // A line of exactly 2048 characters is still read.
    std::vector<char> text = textOf(std::string(2048, 'w') + "\n");
    EXPECT_TRUE(script_expand_includes(text, filesOf({})).ok());
}

TEST(ScriptIncludes, NamesThatLeaveTheFolderAreRefused) {
    struct Case {
        const char* name;
        bool ok;
    };
    // Two dots are refused only as a whole part of the path: "..a" and "a.." are ordinary names.
    // "a/../b" is refused although it would end inside the folder again, and a backslash or a
    // colon is refused wherever it appears here.
    const Case cases[] = {
        {"a.scr", true}, {"sub/a.scr", true}, {"..a", true}, {"a..", true}, {"./a", true},
        {"", false}, {"..", false}, {"../a", false}, {"a/..", false}, {"a/../b", false}, {"/a", false},
        {"a\\b", false}, {"C:a", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(script_include_name_ok(c.name), c.ok) << c.name;
}

TEST(ScriptIncludes, TheFolderReaderReadsInsideItsFolderOnly) {
    fixtures::TempDir dir;
    fixtures::makeDirs(dir.path() + "/scripts/sub");
    fixtures::writeFile(dir.path() + "/scripts/sub/in.scr", std::vector<uint8_t>{'I', 'N'});
    // This file really exists, so the refusal of "../outside.scr" below cannot be mistaken for a
    // file that was not found.
    fixtures::writeFile(dir.path() + "/outside.scr", std::vector<uint8_t>{'O'});
    const ScriptIncludeReader read = script_include_folder(dir.path() + "/scripts");
    std::vector<uint8_t> out;
    ASSERT_TRUE(read("sub/in.scr", out));
    EXPECT_EQ(out, (std::vector<uint8_t>{'I', 'N'}));
    EXPECT_FALSE(read("../outside.scr", out));
    EXPECT_FALSE(read("sub/missing.scr", out));
}

TEST(ScriptLines, WordsAreSplitAtBlanksAndNulBytesAndLinesKeepTheirNumbers) {
    // NUL bytes (left by a stripped comment) separate words as blanks do.
    std::vector<char> text = textOf(std::string("Screen \"Main Screen\"\r\n\n\tkey 44\0\0time 7\r\n  \r\nend", 47));
    std::vector<ScriptTextLine> lines;
    ASSERT_TRUE(script_split_lines(text, lines).ok());
    EXPECT_EQ(listed(lines), (std::vector<std::string>{"1: Screen \"Main Screen\"", "3: key 44 time 7", "5: end"}));
}

TEST(ScriptLines, ThePoolOfWordsIsBounded) {
    std::string many;
    // Sixteen words to a line fill the pool exactly. The line count checked below relies on the
    // pool being a multiple of 16, as a remainder would add a shorter last line.
    for (size_t i = 0; i < scriptTextWordPool; ++i)
        many += i % 16 == 15 ? "w\n" : "w ";
    std::vector<char> text = textOf(many);
    std::vector<ScriptTextLine> lines;
    ASSERT_TRUE(script_split_lines(text, lines).ok());
    EXPECT_EQ(lines.size(), scriptTextWordPool / 16);
    // Two words beyond the full pool. The failure reports the pool's size, not the number of words
    // wanted, and the lines left from the successful call are emptied.
    text = textOf(many + "one more");
    const XLoadStatus s = script_split_lines(text, lines);
    ASSERT_FALSE(s.ok());
    EXPECT_STREQ(s.message, "MEMOUT...");
    EXPECT_EQ(s.value, static_cast<int>(scriptTextWordPool));
    EXPECT_TRUE(lines.empty());
}

TEST(ScriptTextFile, TheWholeChainExpandsStripsAndSplits) {
    fixtures::TempDir dir;
    const std::string main = "Screen \"A\" // the first\r\n#include \"parts/obj.scr\"\r\n/* two\nlines */ end\r\n";
    fixtures::makeDirs(dir.path() + "/parts");
    fixtures::writeFile(dir.path() + "/menu.scr", std::vector<uint8_t>(main.begin(), main.end()));
    // No line feed inside or at the end, so the lines after the include keep their numbers.
    // Numbers are counted in the expanded text, and each line feed in this part would move "end"
    // down by one.
    const std::string part = "Object \"B\" { x 10 }";
    fixtures::writeFile(dir.path() + "/parts/obj.scr", std::vector<uint8_t>(part.begin(), part.end()));
    std::vector<char> text;
    std::vector<ScriptTextLine> lines;
    ASSERT_TRUE(script_read_text(dir.path(), "menu.scr", text, lines).ok());
    // Comments leave their line feeds, so "end" stays on line 4.
    EXPECT_EQ(listed(lines),
              (std::vector<std::string>{"1: Screen \"A\"", "2: Object \"B\" { x 10 }", "4: end"}));

    // An unclosed comment comes back as the script failure, a missing script as the stream's.
    const std::string bad = "a /* open\r\n";
    fixtures::writeFile(dir.path() + "/bad.scr", std::vector<uint8_t>(bad.begin(), bad.end()));
    XLoadStatus s = script_read_text(dir.path(), "bad.scr", text, lines);
    EXPECT_STREQ(s.message, "Bad script comment...");
    s = script_read_text(dir.path(), "none.scr", text, lines);
    EXPECT_STREQ(s.message, "CREATE/OPEN FAILURE");
    // The subject names the script with its folder in front, as it was opened.
    EXPECT_EQ(s.subject, "File name:" + dir.path() + "/none.scr");
}

}  // namespace

// Eight rounds expand a chain of eight nested files; a ninth file still to include after them is too deep.
TEST(ScriptIncludes, AChainOfEightNestedFilesIsReadAndANinthIsTooDeep) {
    for (const int depth : {8, 9}) {
        SCOPED_TRACE(depth);
        std::map<std::string, std::string> files;
        // Each file includes the next and the last holds END. At depth 8 the eighth round puts END
        // in place; at depth 9 the same round leaves the include of f9, which is reported as too
        // deep.
        for (int i = 1; i <= depth; ++i)
            files["f" + std::to_string(i)] = i < depth ? "#include \"f" + std::to_string(i + 1) + "\"" : "END";
        std::vector<char> text = textOf("#include \"f1\"\n");
        const XLoadStatus s = script_expand_includes(text, filesOf(files));
        if (depth == 8) {
            ASSERT_TRUE(s.ok()) << s.message;
            EXPECT_EQ(stringOf(text), "END\n");
        } else {
            ASSERT_FALSE(s.ok());
            EXPECT_STREQ(s.message, "Include nesting too deep...");
        }
    }
}

// The typed menu-script writer: exact tokens of keywords and command groups, and what it refuses.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "fixtures/scb_writer.h"
#include "menus/script_file.h"

namespace {

using fixtures::ScbAlign;
using fixtures::ScbCommand;
using fixtures::ScbElementKind;
using fixtures::ScbWriter;

// Little-endian bytes of int32 values and strings ("s:" prefix) in order.
std::vector<uint8_t> expected(std::initializer_list<std::string> parts) {
    std::vector<uint8_t> out;
    for (const std::string& p : parts) {
        // Only a part that begins with "s:" is text. "s:Main" becomes the length 4 in four bytes,
        // the letters M, a, i, n and a NUL, nine bytes in all.
        if (p.rfind("s:", 0) == 0) {
            std::string s = p.substr(2);
            uint32_t n = static_cast<uint32_t>(s.size());
            for (int i = 0; i < 4; ++i)
                out.push_back(static_cast<uint8_t>(n >> (8 * i)));
            out.insert(out.end(), s.begin(), s.end());
            // The closing NUL is written but not counted in the length, which is also how the
            // reader expects it.
            out.push_back(0);
        } else {
            // A part without the prefix must be a number: std::stoi throws on a word, so a
            // forgotten "s:" stops the test instead of yielding wrong bytes. The cast keeps the
            // bit pattern of a negative value.
            uint32_t v = static_cast<uint32_t>(std::stoi(p));
            for (int i = 0; i < 4; ++i)
                out.push_back(static_cast<uint8_t>(v >> (8 * i)));
        }
    }
    return out;
}

TEST(ScbWriter, KeywordsEmitTheirCodesAndExactlyTheirOperands) {
    struct Case {
        const char* name;
        std::function<void(ScbWriter&)> write;
        std::vector<uint8_t> tokens;
    };
    // The "0" in a list comes from close() and the final "8383" from the end() in the loop below.
    // Cases that open no block, such as text_object and the flags, therefore have no "0". Kinds
    // and alignments are written as keyword codes too: state(2, S_STRING) gives 68, 2, 73.
    const Case cases[] = {
        {"screen", [](ScbWriter& w) { w.screen("Main").close(); }, expected({"7", "s:Main", "0", "8383"})},
        {"scale_obj", [](ScbWriter& w) { w.evCommObjectInt(ScbCommand::scale_obj, "A", 5).close(); },
         expected({"2", "21", "s:A", "5", "0", "8383"})},
        {"prev_trigger", [](ScbWriter& w) { w.evCommObject(ScbCommand::prev_trigger, "T").close(); },
         expected({"2", "51", "s:T", "0", "8383"})},
        {"change_avi", [](ScbWriter& w) { w.evCommElementString(ScbCommand::change_avi, "V", "f").close(); },
         expected({"2", "25", "s:V", "s:f", "0", "8383"})},
        {"send_aci_data", [](ScbWriter& w) { w.evCommSendAciData(3, 4).close(); },
         expected({"2", "34", "3", "4", "0", "8383"})},
        {"ml_event", [](ScbWriter& w) { w.evCommIntIntInt(ScbCommand::ml_event, 1, 2, 3).close(); },
         expected({"2", "43", "1", "2", "3", "0", "8383"})},
        {"end_event", [](ScbWriter& w) { w.evComm(ScbCommand::end_event).time(9).close(); },
         expected({"2", "37", "11", "9", "0", "8383"})},
        {"scroller element", [](ScbWriter& w) { w.elementScroller("S1").dir(1).close(); },
         expected({"4", "71", "s:S1", "98", "1", "0", "8383"})},
        {"state", [](ScbWriter& w) { w.state(2, ScbElementKind::S_STRING).string("x").close(); },
         expected({"68", "2", "73", "91", "s:x", "0", "8383"})},
        {"terrain scale", [](ScbWriter& w) { w.scaledTerrain().scale(3).alignX(ScbAlign::down).close(); },
         expected({"72", "101", "3", "94", "109", "0", "8383"})},
        {"text_object", [](ScbWriter& w) { w.textObject(4, "Title", "t.txt"); },
         expected({"119", "4", "s:Title", "s:t.txt", "8383"})},
        {"flags", [](ScbWriter& w) { w.ifSelected().picture().blockGlobalObj().lineFeed(); },
         expected({"52", "102", "117", "1", "8383"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScbWriter w;
        c.write(w);
        w.end();
        // The whole stream is compared, so a missing operand, an extra one or a wrong order all
        // fail, not just a wrong keyword code.
        EXPECT_EQ(w.tokens(), c.tokens);
    }
}

TEST(ScbWriter, RefusesWhatWouldDesynchroniseTheStream) {
    struct Case {
        const char* name;
        std::function<void(ScbWriter&)> write;
    };
    // Each chain has exactly one offence. The NUL string is built with an explicit length of 3,
    // since a plain literal would stop at "a". In the unclosed block, close() ends the object
    // only, so end() still finds the screen open.
    const Case cases[] = {
        {"a string with a NUL", [](ScbWriter& w) { w.promptText(std::string("a\0b", 3)); }},
        {"a raw string with a NUL", [](ScbWriter& w) { w.rawString(std::string(1, '\0')); }},
        {"an unclosed block", [](ScbWriter& w) { w.screen("S").object("O").close().end(); }},
        {"a close with nothing open", [](ScbWriter& w) { w.close(); }},
        {"a command of another group", [](ScbWriter& w) { w.evCommInt(ScbCommand::rise_obj, 1); }},
        {"scale outside ScaledTerrain", [](ScbWriter& w) { w.object("O").scale(2); }},
        {"output before the end code", [](ScbWriter& w) { w.x(1).tokens(); }},
        {"a token after the end code", [](ScbWriter& w) { w.end().x(1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScbWriter w;
        // The writer must throw during the call chain itself; anything derived from
        // std::logic_error is accepted as well.
        EXPECT_THROW(c.write(w), std::logic_error);
    }
}

TEST(ScbWriter, KeywordTableAndGrammarMatchTheWriter) {
    // A gap in the table would hand callers a null name, so every code below the count must have
    // one.
    for (int code = 0; code < menuScriptKeywordCount; ++code)
        ASSERT_NE(menuScriptKeywords[code], nullptr) << code;
    EXPECT_STREQ(menuScriptKeywordName(13), "rise_obj");
    EXPECT_STREQ(menuScriptKeywordName(35), "set_trigger");
    EXPECT_STREQ(menuScriptKeywordName(51), "prev_trigger");
    EXPECT_STREQ(menuScriptKeywordName(68), "State");
    EXPECT_STREQ(menuScriptKeywordName(119), "text_object");
    EXPECT_EQ(menuScriptKeywordName(120), nullptr);
    // One letter stands for each operand: i for an integer, s for a string, k for a keyword code.
    // "iss" fits textObject(4, "Title", "t.txt").
    EXPECT_STREQ(menuScriptKeywordOperands(119), "iss");
    EXPECT_STREQ(menuScriptKeywordOperands(83), "k");
    // An empty string means a known keyword without operands. EXPECT_STREQ tells it apart from a
    // null pointer.
    EXPECT_STREQ(menuScriptKeywordOperands(30), "");
    // This table is not indexed by keyword code: send_aci_data is written as 34 and its two
    // integers are found at 22, change_avi as 25 and its two strings at 13, twelve lower in both
    // cases.
    EXPECT_STREQ(menuScriptCommandOperands(22), "ii");
    EXPECT_STREQ(menuScriptCommandOperands(13), "ss");
    EXPECT_STREQ(menuScriptCommandOperands(18), "si");
    EXPECT_STREQ(menuScriptCommandOperands(40), "");
}

TEST(ScbWriter, AWholeScreenReadsBackThroughTheReaderInEveryForm) {
    ScbWriter w;
    w.screen("Main").defaultObj("Quit").palFile("m.pal");
    w.object("Quit").x(10).y(20).selectableObj();
    w.element(ScbElementKind::STRING).font(1).string("Quit").close();
    // The first close() ends the EvComm block and the second the Event, so the object and the
    // screen are still open for the next line.
    w.event().key(13).evCommInt(ScbCommand::exit, 0).close().close();
    w.close().close().defaultScr("Main").end();
    for (int form = 0; form < 3; ++form) {
        SCOPED_TRACE(form);
        std::vector<uint8_t> file = form == 0 ? w.plainFile() : form == 1 ? w.zlibFile() : w.storedFile();
        ScriptFile f;
        // The packed forms print load lines, which are captured to keep them out of the test
        // output.
        testing::internal::CaptureStdout();
        ASSERT_TRUE(f.load_bytes("w.scb", file));
        testing::internal::GetCapturedStdout();
        std::vector<std::string> seen;
        for (;;) {
            int code = f.read_key();
            // The end code stops the loop before it is recorded, so it is absent from the wanted
            // list. The flag stops it if the stream runs out first.
            if (code == 8383 || f.endFlag)
                break;
            seen.push_back(menuScriptKeywordName(code));
            std::string ops = menuScriptKeywordOperands(code);
            // The operands of these two keywords depend on what follows, so they are set by hand
            // for this one script. Its element has a kind but no name. Its only command is exit,
            // code 20, whose operands are at 8 in the command table.
            if (code == 4)
                ops = "k";
            else if (code == 2)
                ops = "k" + std::string(menuScriptCommandOperands(8));
            for (char k : ops) {
                if (k == 's') {
                    f.read_string();
                    seen.push_back(f.string());
                } else {
                    // Integers and keyword codes are both one int32, so a kind or a command shows
                    // up as its number, such as 69 or 20.
                    seen.push_back(std::to_string(f.read_value()));
                }
            }
        }
        EXPECT_TRUE(f.status());
        const std::vector<std::string> want = {
            "Screen", "Main", "default_obj", "Quit", "pal_file", "m.pal", "Object", "Quit", "x", "10", "y", "20",
            "selectable_obj", "Element", "69", "font", "1", "string", "Quit", "}", "Event", "key", "13",
            "EvComm", "20", "0", "}", "}", "}", "}", "default_scr", "Main"};
        EXPECT_EQ(seen, want);
    }
}

}  // namespace

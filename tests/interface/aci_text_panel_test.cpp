// The text panel: wrapping, lines and pages, the page-ending double backslash, the reveal, paging, drawing, and
// Tab through the dispatcher's keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/memory_frame.h"
#include "core/controls.h"
#include "interface/aci_dispatcher.h"
#include "interface/aci_events.h"
#include "interface/aci_text_panel.h"
#include "interface/interface_state.h"
#include "menus/iscreen_input.h"

namespace {

// Feeds text to the panel and checks how it is cut into lines and pages, revealed and paged, first
// on a panel alone and then through the dispatcher's key handling. set_text builds the pages,
// reveal uncovers one line a quant, and next_page moves on or marks the text done. This helper
// needs n of at least 1, and drops the last newline so that n lines do not become n + 1.
std::string numberedLines(int n) {
    std::string t;
    for (int i = 0; i < n; ++i)
        t += "line " + std::to_string(i) + "\n";
    t.pop_back();
    return t;
}

std::vector<int> pageSizes(const aciTextPanel& p) {
    std::vector<int> out;
    for (const aciTextPanel::Page& g : p.pages)
        out.push_back(g.count);
    return out;
}

void setText(aciTextPanel& p, const std::string& t) { p.set_text(t.c_str(), t.size()); }

TEST(AciTextPanel, LinesArePagedBySixteenAndByDoubleBackslashes) {
    struct Case {
        std::string text;
        std::vector<int> pages;
    } cases[] = {
        {numberedLines(35), {16, 16, 3}},
        {numberedLines(40), {16, 16, 8}},
        {numberedLines(16), {16}},
        {"a\nb\nc\n\\\\\ne\nf", {4, 2}},
        {"a\nb\nc\nd\ne\n\\\\ dropped\ng", {6, 1}},
        {"", {1}},
    };
    // 35 lines make 16 + 16 + 3. A double backslash ends its page and counts as an empty line on
    // it, so three lines and the mark make 4, and whatever follows the mark on its line is lost.
    // Empty text still gives one page of one line.
    for (const Case& c : cases) {
        aciTextPanel p;
        setText(p, c.text);
        EXPECT_EQ(pageSizes(p), c.pages) << c.text;
        EXPECT_EQ(p.flags & (TP_HAS_TEXT | TP_DONE), TP_HAS_TEXT);
        EXPECT_EQ(p.pageIndex, 0);
    }
    aciTextPanel p;
    setText(p, "a\nb\nc\nd\ne\n\\\\ dropped\ng\\h");
    EXPECT_STREQ(p.page_line(4), "e");
    EXPECT_STREQ(p.page_line(5), "");  // the backslash line is empty
    ASSERT_EQ(p.next_page(), 1);
    EXPECT_STREQ(p.page_line(0), "g\\h");  // a single backslash is a character
}

TEST(AciTextPanel, WrapsAtTheWidthAndDropsCarriageReturns) {
    aciTextPanel p;
    p.wrapWidth = 10;
    // "alpha beta" is exactly 10 characters and fits; "gamma delta" would be 11 and is split.
    setText(p, "alpha beta gamma delta\r\nend");
    ASSERT_EQ(pageSizes(p), std::vector<int>{4});
    EXPECT_STREQ(p.page_line(0), "alpha beta");
    EXPECT_STREQ(p.page_line(1), "gamma");
    EXPECT_STREQ(p.page_line(2), "delta");
    EXPECT_STREQ(p.page_line(3), "end");
}

TEST(AciTextPanel, RevealAddsALinePerQuantThenMarksThePageRevealed) {
    aciTextPanel p;
    setText(p, "one\ntwo");
    for (int expected : {1, 2}) {
        p.reveal();
        EXPECT_EQ(p.revealed, expected);
        EXPECT_EQ(p.flags & TP_REVEALED, 0u);
    }
    // Both lines are out already, so this call uncovers nothing and only sets the flag: the page
    // counts as revealed one quant after its last line appeared.
    p.reveal();
    EXPECT_EQ(p.revealed, 2);
    EXPECT_EQ(p.flags & TP_REVEALED, TP_REVEALED);
    p.reveal();  // cleared at every quant, set again while nothing is left
    EXPECT_EQ(p.flags & TP_REVEALED, TP_REVEALED);
    // With no further page, next_page returns 0 and sets TP_DONE; new text clears that flag again.
    EXPECT_EQ(p.next_page(), 0);
    EXPECT_EQ(p.flags & TP_DONE, TP_DONE);
    setText(p, "again");
    EXPECT_EQ(p.flags & TP_DONE, 0u);
    p.clear();
    EXPECT_EQ(p.flags & TP_HAS_TEXT, 0u);
    EXPECT_TRUE(p.pages.empty());
}

class AciTextPanelKeys : public ::testing::Test {
protected:
    // The key bindings and the key buffer must exist before tab() can look up a key and queue it.
    void SetUp() override {
        controls_create();
        iscreen_init_keybuf();
        iscreen_key_buffer->clear();
        aciCurrentDispatcher = new actIntDispatcher;
        aciTextPanelDone = 0;
    }
    void TearDown() override {
        delete aciCurrentDispatcher;
        aciTextPanelDone = 0;
    }
    actIntDispatcher& d() { return *aciCurrentDispatcher; }
    // Events are emptied first, so the count afterwards belongs to this press alone. The key comes
    // from the binding of control 32, not from a fixed code, and goes through input_quant like a
    // real press.
    void tab() {
        aciEvents.clear();
        iscreen_key_buffer->put(controls_binding(32, 0), 1);
        d().input_quant();
    }
    fixtures::MemoryFrame frame{800, 600, 0};
};

TEST_F(AciTextPanelKeys, TabTurnsThePagesAndOnTheLastHidesThePanel) {
    d().flags |= ACI_OVERLAY | ACI_TEXT_PANEL;
    setText(d().textPanel, numberedLines(20));
    // Set to a fully shown page, so that the 0 after the press proves that the new page starts
    // hidden.
    d().textPanel.revealed = 16;
    tab();
    EXPECT_EQ(d().textPanel.pageIndex, 1);
    EXPECT_EQ(d().textPanel.revealed, 0);
    EXPECT_EQ(aciEvents.count, 0);
    EXPECT_EQ(aciTextPanelDone, 0);
    // Twenty lines make pages of 16 and 4, so the second press has no page to go to. It posts one
    // event, and the panel and overlay flags fall only when handle_events runs.
    tab();
    EXPECT_EQ(d().textPanel.flags & TP_DONE, TP_DONE);
    EXPECT_EQ(aciTextPanelDone, 1);
    ASSERT_EQ(aciEvents.count, 1);
    d().handle_events();
    EXPECT_EQ(d().flags & (ACI_TEXT_PANEL | ACI_OVERLAY), 0u);
}

}  // namespace

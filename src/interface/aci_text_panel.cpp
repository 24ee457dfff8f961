// aciTextPanel: cutting a text into lines and pages, the reveal, paging and drawing.
#include "interface/aci_text_panel.h"

#include <cstring>

#include "media/aci_font.h"
#include "media/aci_text.h"
#include "lib/dozuve/xgraph.h"


// Cuts a text into lines and pages and shows it page by page. set_text works in its own copy, so
// lines are offsets of NUL-ended strings in text and pages are ranges of lines. reveal uncovers
// lines over time, draw_page draws those uncovered, and next_page moves on until TP_DONE stops the
// drawing.
void aciTextPanel::clear() {
    pageIndex = revealed = 0;
    std::vector<char>().swap(text);
    lines.clear();
    pages.clear();
    flags &= ~TP_HAS_TEXT;
}

void aciTextPanel::set_text(const char* source, size_t length) {
    clear();
    // A null source still yields one page with one empty line, from the appended newline.
    if (!source)
        length = 0;
    text.assign(length + 2, '\0');  // the text, its newline and a closing NUL for the wrap
    if (length)
        std::memcpy(text.data(), source, length);
    text[length] = '\n';
    const size_t n = length + 1;
    aciWrapText(text.data(), n, wrapWidth);

    size_t lineStart = 0;
    int32_t pageFirst = 0;
    auto closePage = [&] {
        const auto count = static_cast<int32_t>(lines.size()) - pageFirst;
        if (count > 0)
            pages.push_back({pageFirst, count});
        pageFirst = static_cast<int32_t>(lines.size());
    };
    for (size_t i = 0; i < n; ++i) {
        if (text[i] == '\n') {
            text[i] = '\0';
            lines.push_back(lineStart);
            lineStart = i + 1;
        } else if (text[i] == '\\' && i + 1 < n && text[i + 1] == '\\') {
            // Two backslashes end the page: the rest of their line is dropped.
            text[i] = text[i + 1] = '\0';
            size_t j = i + 2;
            while (j < n && text[j] != '\n')
                ++j;
            if (j < n)
                text[j] = '\0';
            lines.push_back(lineStart);
            lineStart = j + 1;
            // i stops on the dropped line's newline, so the loop's ++i starts the next line: A,
            // two backslashes, x, newline, B gives the pages A and B.
            i = j;
            closePage();
            continue;
        }
        // Twenty lines at 16 a page give the pages {0, 16} and {16, 4}.
        if (static_cast<int32_t>(lines.size()) - pageFirst >= linesPerPage)
            closePage();
    }
    closePage();
    for (size_t i = 0; i < n; ++i)
        if (text[i] == '\r')
            text[i] = '\0';
    flags = (flags | TP_HAS_TEXT) & ~TP_DONE;
}

const aciTextPanel::Page* aciTextPanel::current_page() const {
    if (pageIndex < 0 || pageIndex >= static_cast<int32_t>(pages.size()))
        return nullptr;
    return &pages[static_cast<size_t>(pageIndex)];
}

// The pointer leads into text and lasts only until the next set_text or clear.
const char* aciTextPanel::page_line(int i) const {
    const Page* p = current_page();
    if (!p || i < 0 || i >= p->count)
        return "";
    return text.data() + lines[static_cast<size_t>(p->first + i)];
}

void aciTextPanel::draw_page() const {
    const Page* p = current_page();
    if ((flags & TP_DONE) || !p)
        return;
    const int h = aciTextHeight("", font, 0);
    // The height counts the whole page, not just the revealed lines, so lines already shown do not
    // shift as more appear.
    int y = (xgrScreen.ysize - (spacing + h) * p->count) / 2;
    for (int i = 0; i < revealed && i < p->count; ++i) {
        const char* line = page_line(i);
        aciOutText((xgrScreen.xsize - aciTextWidth(line, font, 0)) / 2, y, colour, line, font, 0, 0);
        y += spacing + aciTextHeight(line, font, 0);
    }
}

void aciTextPanel::reveal() {
    flags &= ~TP_REVEALED;
    if (++revealCount < revealPeriod)
        return;
    // TP_REVEALED comes one period after the last line: with 3 lines and a period of 1, the fourth
    // call sets it.
    const Page* p = current_page();
    if (p && revealed < p->count)
        ++revealed;
    else
        flags |= TP_REVEALED;
    revealCount = 0;
}

int aciTextPanel::next_page() {
    if (pageIndex + 1 >= static_cast<int32_t>(pages.size())) {
        flags |= TP_DONE;
        return 0;
    }
    ++pageIndex;
    revealed = 0;
    return 1;
}

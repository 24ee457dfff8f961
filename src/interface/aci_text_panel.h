// aciTextPanel: a longer text shown centred on the screen, word-wrapped, cut into pages that appear line by line;
// the dispatcher's message panel and the ending pictures' text pages.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "units/panel_values.h"  // aciTextPanelDone

// aciTextPanel flags.
enum : uint32_t {
    TP_HAS_TEXT = 1,
    TP_DONE = 2,      // the reader went past the last page
    TP_REVEALED = 4,  // the current page is fully revealed
};

struct aciTextPanel {
    struct Page {
        int32_t first = 0;  // index of the page's first line
        int32_t count = 0;  // lines on the page
    };

    uint32_t flags = 0;
    int32_t font = 0;          // cfont
    int32_t colour = 255;      // the text writer's colour word
    int32_t wrapWidth = 60;    // characters
    int32_t linesPerPage = 16;
    int32_t spacing = 2;       // pixels between lines
    int32_t revealCount = 0, revealPeriod = 1;
    int32_t pageIndex = 0, revealed = 0;
    std::vector<char> text;       // the owned copy, cut into NUL-ended lines
    std::vector<size_t> lines;    // each line's offset in `text`
    std::vector<Page> pages;

    // Takes a copy of `length` bytes of the text (a newline appended), wraps, cuts it into lines and pages; the
    // first page becomes current.
    void set_text(const char* source, size_t length);
    void clear();
    // The text of line i of the current page.
    const char* page_line(int i) const;
    const Page* current_page() const;
    // Draws the revealed lines of the current page, centred on the screen (nothing once done).
    void draw_page() const;
    // One quant of the line-by-line appearance.
    void reveal();
    // 1 and the next page current (no line revealed), or 0 and done on the last page.
    int next_page();
};


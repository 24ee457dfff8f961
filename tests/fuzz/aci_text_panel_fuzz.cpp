// Fuzz target: a text (the dialogue's texts are outside data) cut into the text panel's lines and pages, revealed
// and paged to its end.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "interface/aci_text_panel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16))
        return 0;
    aciTextPanel p;
    p.wrapWidth = size ? 1 + data[0] % 70 : 60;
    p.set_text(reinterpret_cast<const char*>(data), size);
    size_t lines = 0;
    for (const aciTextPanel::Page& g : p.pages) {
        if (g.count < 1 || g.count > p.linesPerPage || g.first < 0 ||
            static_cast<size_t>(g.first) + static_cast<size_t>(g.count) > p.lines.size())
            std::abort();
        lines += static_cast<size_t>(g.count);
    }
    if (lines != p.lines.size() || p.pages.empty())
        std::abort();
    for (int turns = 0; turns <= static_cast<int>(p.pages.size()); ++turns) {
        for (int i = 0; i <= p.linesPerPage; ++i)
            p.reveal();
        for (int i = 0; i < p.current_page()->count; ++i)
            if (std::strlen(p.page_line(i)) > size)
                std::abort();
        if (!p.next_page())
            break;
    }
    if (!(p.flags & TP_DONE))
        std::abort();
    return 0;
}

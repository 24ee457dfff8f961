// Fuzz target of the menus' text-object reader: a whole file of the packed form split into lines and read page
// by page into line buffers.
#include <cstddef>
#include <cstdint>

#include "menus/iscreen_records.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    iScrTextObject t;
    t.fileName = "text.txt";
    if (!t.load_bytes(data, size).ok())
        return 0;
    char line[iscreenStringSize];
    char wide[iscreenSStringSize];
    for (int i = 0; i < 100000 && !(t.flags & ISCR_TEXT_ENDED); ++i)
        t.next_line(i % 2 ? line : wide, i % 2 ? iscreenStringSize : iscreenSStringSize);
    return 0;
}

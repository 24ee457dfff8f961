// Fuzz target of the menu map's loader: an int16 length and that many bytes of description, then the map file's
// bytes (written under both map names, "fuzzmap.vmp" and "fuzzmap.vmc"); a map that loads is shaded, redrawn,
// animated and shown.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/sin_tables.h"
#include "fixtures/memory_frame.h"
#include "fixtures/tempdir.h"
#include "menus/imap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2 || size > (1u << 20))
        return 0;
    const size_t iniSize = std::min<size_t>(data[0] | (data[1] << 8), size - 2);
    const std::vector<uint8_t> ini(data + 2, data + 2 + iniSize);
    const std::vector<uint8_t> map(data + 2 + iniSize, data + size);
    fixtures::TempDir dir{fixtures::TempPlace::Memory};
    fixtures::writeFile(dir.file("menu.ini"), ini);
    fixtures::writeFile(dir.file("fuzzmap.vmp"), map);
    fixtures::writeFile(dir.file("fuzzmap.vmc"), map);
    static bool tables = (init_sin_tables(), true);
    (void)tables;
    if (!imapMap)
        imapMap = new iVMP;
    imapMap->free();
    if (!imapMap->read(dir.file("menu.ini").c_str()).ok())
        return 0;
    imapMap->alloc_cache();
    if (imapMap->read_lines(0, 63).ok()) {
        imap_redraw_lines(0, 0, 2047, 64);
        imap_redraw_lines(1500, 3, 100, 9);
        std::vector<uint8_t> pal(768, 32);
        imap_set_palette(pal.data());
        for (int i = 0; i < 160; ++i)
            imap_palette_step(i & 1);
        fixtures::MemoryFrame frame(800, 600, 0);
        iscreen_window_x = 1248;
        imap_show_window(1000, 0, 2048, 64);
        iscreen_window_x = 0;
    }
    imapMap->free();
    return 0;
}

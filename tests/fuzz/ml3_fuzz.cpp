// Fuzz target of the animated menu-map objects' ML3 reader: an object that loads is sought to its last frame
// and stepped on a small menu map, every frame played.
#include <cstddef>
#include <cstdint>

#include "fixtures/menu_map_writer.h"
#include "fixtures/tempdir.h"
#include "menus/imap.h"
#include "menus/iml_object.h"

namespace {

// A 64-line menu map of height 100 with a few two-level pairs, every line loaded.
bool openMap() {
    static fixtures::TempDir dir{fixtures::TempPlace::Memory};
    fixtures::MenuMapDescription d;
    for (int t = 0; t < 16; ++t) d.end[t] = 255;
    fixtures::MenuMapRows rows(64, 100, 3 << 2);
    for (int y = 0; y < 64; y += 3) {
        rows.attr(40, y) = rows.attr(41, y) = 0x40 | (3 << 2) | 1;
        rows.height(41, y) = 180;
    }
    const std::string ini = fixtures::writeMenuMap(dir.path(), "menu", d, rows);
    imapMap = new iVMP;
    if (!imapMap->read(ini.c_str()).ok()) return false;
    imapMap->alloc_cache();
    return imapMap->read_lines(0, 63).ok();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool mapOpen = openMap();
    if (!mapOpen) return 0;
    IMLObject object;
    XReader in(data, size);
    if (!object.read(in).ok()) return 0;
    object.seek(object.frameCount - 1);
    for (int i = 0; i < 2 * object.frameCount + 8 && i < 64; ++i) object.step(1);
    return 0;
}

// Fuzz target of the menu script loader: an arbitrary token stream as a plain compiled script, loaded, linked and
// laid out over a blank relief font, then freed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fixtures/menu_map_writer.h"
#include "fixtures/scb_writer.h"
#include "fixtures/tempdir.h"
#include "menus/iscreen_load.h"
#include "menus/script_file.h"

namespace {

// A working folder with the menus' relief font: 256 empty glyphs of 10 x 16.
struct FontFolder {
    fixtures::TempDir dir;
    fixtures::ScopedChdir here{dir.path()};
    FontFolder() { fixtures::writeBlankMenuFont(); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16))
        return 0;
    static FontFolder folder;
    const std::vector<uint8_t> tokens(data, data + size);
    XLoadStatus s = iscreen_load_script_bytes("fuzz.scb", fixtures::scbFile(tokens, false));
    if (s.ok()) {
        if (!iscreen_dispatcher || !iscreen_dispatcher->curScreen)
            std::abort();
    } else if (iscreen_dispatcher || !s.message) {
        std::abort();
    }
    iscreen_free_script();
    iscreen_free_fonts();
    return 0;
}

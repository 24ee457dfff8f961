// A menu map written into a fresh folder and opened as the program's one menu map, released when the case ends.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "fixtures/menu_map_writer.h"
#include "fixtures/tempdir.h"
#include "menus/imap.h"
#include "menus/menus_state.h"

namespace menus_test {

// A description with every terrain's ramp from 0 to 255 (ramp entry 256 + c is then colour c).
inline fixtures::MenuMapDescription identityRamps(int powerY = 6) {
    fixtures::MenuMapDescription d;
    d.powerY = powerY;
    for (int t = 0; t < 16; ++t) {
        d.begin[t] = 0;
        d.end[t] = 255;
    }
    return d;
}

struct MenuMapCase {
    fixtures::TempDir dir;
    std::string ini;

    MenuMapCase(const fixtures::MenuMapDescription& d, const fixtures::MenuMapRows& rows)
        : ini(fixtures::writeMenuMap(dir.path(), "menu", d, rows)) {}
    // The map released, the window, tables, scratch buffer and fonts back to their start.
    ~MenuMapCase() { menusStateReset(); }
    MenuMapCase(const MenuMapCase&) = delete;
    MenuMapCase& operator=(const MenuMapCase&) = delete;

    // Reads the description and the map into the program's menu map and makes its caches.
    XLoadStatus open() {
        if (!imapMap)
            imapMap = new iVMP;
        imapMap->free();
        XLoadStatus s = imapMap->read(ini.c_str());
        if (s)
            imapMap->alloc_cache();
        return s;
    }
    // Opens the map and loads every line.
    void openAll() {
        ASSERT_TRUE(open().ok());
        ASSERT_TRUE(imapMap->read_lines(0, imapMap->H - 1).ok());
    }
};

inline uint8_t height(int x, int y) { return imapMap->heights(y)[x]; }
inline uint8_t attr(int x, int y) { return imapMap->heights(y)[2048 + x]; }
inline uint8_t colour(int x, int y) { return imapMap->colours(y)[x]; }

}  // namespace menus_test

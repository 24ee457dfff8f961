// The sample tree's menu map with "TOVRELS" pressed into it as blurred relief, kept as a golden frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/language_flags.h"
#include "fixtures/golden_frame.h"
#include "fixtures/memory_frame.h"
#include "fixtures/sample_areas.h"
#include "fixtures/tempdir.h"
#include "menus/hfont.h"
#include "menus/imap.h"
#include "menus/imap_draw.h"
#include "menus/iscreen_bump.h"
#include "menus/iscreen_game.h"
#include "menus/relief_filters.h"

namespace {

TEST(MenuMapGolden, TovrelsInBlurredReliefOnTheSampleMap) {
    fixtures::TempDir dir;
    fixtures::SampleTree tree;
    tree.root = dir.path();
    fixtures::writeSampleMenusArea(tree);
    fixtures::ScopedChdir here(dir.path());

    iscreen_in_town = 0;
    russianTexts = 0;
    iscreen_window_x = 0;
    imap_open();
    imap_load_window();
    HFont font;
    ASSERT_TRUE(font.load("resource/iscreen/fonts/hfont00.fnh").ok());
    iscreen_hfonts[0] = &font;
    iscreen_bump_open();

    // The word into a relief buffer with a margin of 8, softened with a window of 4.
    const char* word = "TOVRELS";
    const int w = hfont_text_width(word, 0, 2) + 16, h = font.SizeY + 16;
    std::vector<uint8_t> relief(static_cast<size_t>(w) * h, 128);
    hfont_text_to_buffer(8, 8, 0, w, h, word, relief.data(), 0, 0, 2);
    relief_blur(w, h, relief.data(), 2);
    EXPECT_EQ(iscreen_bump_count, 0);

    // Raised over the rise at the top of the window, the letters' tops in the gold terrain (9).
    const int x = 400 - w / 2, y = 150 - h / 2;
    std::vector<uint8_t> raise(relief.size());
    for (size_t i = 0; i < relief.size(); ++i)
        raise[i] = relief[i] > 128 ? relief[i] : 0;
    imap_add_relief(x, y, w, h, raise.data(), 128);
    std::vector<uint8_t> attrs(relief.size());
    imap_read_attr(x, y, w, h, attrs.data());
    for (size_t i = 0; i < relief.size(); ++i)
        if (relief[i] > 150)
            attrs[i] = static_cast<uint8_t>((attrs[i] & ~0x3C) | (9 << 2));
    imap_write_attr(x, y, w, h, attrs.data());
    imap_redraw_lines(x, y, x + w, y + h);

    fixtures::MemoryFrame frame(800, 600, 0);
    imap_show_window(0, 0, 800, 600);
    const std::string pal = fixtures::readFile("resource/iscreen/mainmenu.pal");
    ASSERT_EQ(pal.size(), 768u);
    fixtures::Palette palette(256);
    for (int e = 0; e < 256; ++e)
        for (int k = 0; k < 3; ++k)
            palette[e][k] = static_cast<unsigned char>(static_cast<uint8_t>(pal[3 * e + k]) * 4);
    fixtures::expectGoldenFrame("menus", "tovrels_relief", 800, 600, frame.data(), palette);

    iscreen_bump_close();
    iscreen_hfonts[0] = nullptr;
    imapMap->free();
}

}  // namespace

// Screenshots: file names with the counter and the "v" suffix, and the saved 8-bit picture with its palette.
#include <gtest/gtest.h>

#include <SDL.h>

#include <sstream>
#include <string>

#include "fixtures/child.h"
#include "fixtures/memory_frame.h"
#include "fixtures/tempdir.h"
#include "media/screenshot.h"
#include "lib/dozuve/xgraph.h"

namespace {

// The lines of `out` that start with `prefix`.
std::string linesStarting(const std::string& out, const std::string& prefix) {
    // getline drops the newline and the loop puts one back after each kept line, so the result can
    // be compared with a literal that ends in \n, and no match gives an empty string.
    std::istringstream in(out);
    std::string line, result;
    while (std::getline(in, line))
        if (line.rfind(prefix, 0) == 0)
            result += line + "\n";
    return result;
}

}  // namespace

// The names are relative, so the working directory has to be the temporary one: the search for
// existing files then sees just what this test writes.
TEST(Screenshot, NamesHaveAtLeastFourDigitsAndSkipExistingFiles) {
    fixtures::TempDir dir;
    fixtures::ScopedChdir cd(dir.path());
    const std::pair<int, const char*> names[] = {
        {0, "Tovrels0000.bmp"},    {7, "Tovrels0007.bmp"},   {42, "Tovrels0042.bmp"},   {999, "Tovrels0999.bmp"},
        {1000, "Tovrels1000.bmp"}, {9999, "Tovrels9999.bmp"}, {12345, "Tovrels12345.bmp"},
    };
    for (const auto& [counter, name] : names)
        EXPECT_EQ(screenshotFileName(counter), name);
    // Each taken name adds one more v: with 0000 present the answer is 0000v, and with both
    // present it is 0000vv. Asking for a name creates no file, so the test writes them itself.
    fixtures::writeFile(dir.file("Tovrels0000.bmp"), std::string("x"));
    EXPECT_EQ(screenshotFileName(0), "Tovrels0000v.bmp");
    fixtures::writeFile(dir.file("Tovrels0000v.bmp"), std::string("x"));
    EXPECT_EQ(screenshotFileName(0), "Tovrels0000vv.bmp");
    fixtures::writeFile(dir.file("Tovrels0001v.bmp"), std::string("x"));  // only the plain name counts first
    EXPECT_EQ(screenshotFileName(1), "Tovrels0001.bmp");
}

// The shots are taken in a child process, which keeps the 800 x 600 screen, the palette and the
// counter out of the other tests. The parent then checks the child's output and the files it left.
TEST(Screenshot, SavesTheScreensFrameWithItsPaletteAndCounts) {
    fixtures::TempDir dir;
    // The plain name for counter 0 is taken, so the first shot must move to 0000v; the counter
    // still goes up by one, and the second shot gets 0001.
    fixtures::writeFile(dir.file("Tovrels0000.bmp"), std::string("an older shot"));
    auto r = fixtures::runInChild(
        [] {
            XGR_FullScreen = 0;
            xgrScreen.init(800, 600, 1);
            unsigned char pal[768];
            // Palette components have six bits, 0 to 63. Entry 1 is bytes 3, 4 and 5, which hold
            // 15, 20 and 25.
            for (int i = 0; i < 768; ++i)
                pal[i] = static_cast<unsigned char>((i * 5) & 63);
            xgrScreen.setpal(pal, 0, 256);
            // With x ^ y neighbouring pixels differ in both directions, so a shifted row or column
            // shows in the comparison.
            for (int y = 0; y < 600; ++y)
                for (int x = 0; x < 800; ++x)
                    xgrScreen.line(y)[x] = static_cast<unsigned char>((x ^ y) & 255);
            makeScreenShot();
            // This pixel held (799 ^ 599) & 255 = 72. Changing it between the shots shows that the
            // second file is taken from the frame as it is at that call.
            xgrScreen.line(599)[799] = 1;
            makeScreenShot();
            std::printf("count %d\n", screenshotCount);
        },
        dir.path());
    ASSERT_EQ(r.exitCode, 0) << r.out << r.log;
    EXPECT_EQ(linesStarting(r.out, "ScreenShot") + linesStarting(r.out, "count"),
              "ScreenShot name:Tovrels0000v.bmp\nScreenShot name:Tovrels0001.bmp\ncount 2\n");
    EXPECT_EQ(fixtures::readFile(dir.file("Tovrels0000.bmp")), "an older shot");

    for (const char* name : {"Tovrels0000v.bmp", "Tovrels0001.bmp"}) {
        SDL_Surface* s = SDL_LoadBMP(dir.file(name).c_str());
        ASSERT_NE(s, nullptr) << name << ": " << SDL_GetError();
        EXPECT_EQ(s->w, 800);
        EXPECT_EQ(s->h, 600);
        ASSERT_EQ(s->format->BitsPerPixel, 8) << name;
        ASSERT_NE(s->format->palette, nullptr);
        for (int i = 0; i < 256; ++i) {
            const SDL_Color c = s->format->palette->colors[i];
            // Saved components are the six-bit ones times 4: entry 1 comes back as 60, 80 and 100,
            // and the largest possible value is 252.
            ASSERT_EQ(c.r, ((3 * i * 5) & 63) * 4) << i;
            ASSERT_EQ(c.g, ((((3 * i) + 1) * 5) & 63) * 4) << i;
            ASSERT_EQ(c.b, ((((3 * i) + 2) * 5) & 63) * 4) << i;
        }
        const bool second = std::string(name) == "Tovrels0001.bmp";
        for (int y = 0; y < 600; ++y) {
            // Rows are reached through the pitch, which may be larger than the width. SDL gives
            // the top row first, though a BMP usually stores the bottom one first.
            const auto* row = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
            for (int x = 0; x < 800; ++x) {
                const int expected = (x == 799 && y == 599 && second) ? 1 : ((x ^ y) & 255);
                ASSERT_EQ(row[x], expected) << name << " " << x << "," << y;
            }
        }
        SDL_FreeSurface(s);
    }
}

TEST(Screenshot, AFrameOutsideTheScreenIsSavedWithTheScreensPalette) {
    fixtures::TempDir dir;
    fixtures::ScopedChdir cd(dir.path());
    fixtures::MemoryFrame frame(6, 3, 0);
    frame.set(5, 2, 200);
    const unsigned char c[3] = {63, 32, 1};
    xgrScreen.setpal(c, 200, 1);
    // The counter is set by hand to tell the number in the file name (41) from the value after the
    // shot (42).
    screenshotCount = 41;
    testing::internal::CaptureStdout();
    makeScreenShot();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "ScreenShot name:Tovrels0041.bmp\n");
    EXPECT_EQ(screenshotCount, 42);
    // The counter is global to the test process, so it goes back to 0 for the tests that follow.
    screenshotCount = 0;
    SDL_Surface* s = SDL_LoadBMP(dir.file("Tovrels0041.bmp").c_str());
    ASSERT_NE(s, nullptr) << SDL_GetError();
    ASSERT_EQ(s->format->BitsPerPixel, 8);
    EXPECT_EQ(s->w, 6);
    EXPECT_EQ(static_cast<const uint8_t*>(s->pixels)[2 * s->pitch + 5], 200);
    EXPECT_EQ(static_cast<const uint8_t*>(s->pixels)[2 * s->pitch + 4], 0);
    // Entry 200 was set to 63, 32 and 1; times 4 that is 252, 128 and 4.
    EXPECT_EQ(s->format->palette->colors[200].r, 252);
    EXPECT_EQ(s->format->palette->colors[200].g, 128);
    EXPECT_EQ(s->format->palette->colors[200].b, 4);
    SDL_FreeSurface(s);
}

// Tests of the screen's start-up steps, its fatal failures, the fullscreen switch and the present path.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "fixtures/bmp_writer.h"
#include "fixtures/child.h"
#include "fixtures/tempdir.h"
#include "lib/dozuve/screen_env.h"
#include "lib/zurur/xrto.h"

using dozuve_test::frameCopy;
using dozuve_test::openScreen;

namespace {

// Checks how the screen opens, fails, presents its frame and closes. The ScreenInit tests run in a
// child process, since they need a screen not yet opened or end the program; a lambda reports a
// failed check through its own exit code, and the parent judges code and output. The Present tests
// share the screen opened by openScreen and get a fresh palette from SetUp. Frame bytes pass
// through the palette to the window in flush, and the tests read the result back through the
// renderer or from the window surface.
const char* const kSteps =
    "XGR_Screen::init\nSDL_CreateWindowAndRenderer\nSDL_SetWindowTitle\nLoad and set icon\n";
// Kept apart from the first steps because the note about a missing icon is printed between the
// two.
const char* const kStepsAfterIcon =
    "SDL_SetRenderDrawColor\nSDL_RenderClear\nSDL_RenderPresent\nSDL_SetHint\n"
    "XGR_ScreenSurface = SDL_CreateRGBSurface\nXGR32_ScreenSurface = SDL_CreateRGBSurface\n"
    "SDL_SetSurfacePalette\nSDL_CreateTexture sdlTexture\nSDL_ShowCursor\n";

// Only the beginning is compared, so output after it does not matter. A string shorter than the
// prefix gives false, since compare cuts the range to what is there.
bool startsWith(const std::string& s, const std::string& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

TEST(ScreenInit, PrintsItsStepsAndNotesAMissingIcon) {
    fixtures::ChildResult r = fixtures::runInChild([] {
        xgrScreen.init(800, 600, 1);
        std::printf("flags %d\n", xgrScreen.flags);
    });
    ASSERT_EQ(r.exitCode, 0) << r.log;
    EXPECT_TRUE(startsWith(r.out, std::string(kSteps) + "Can't load icon tovrels.bmp\n" + kStepsAfterIcon +
                                      "SDL_LockSurface\n"))
        << r.out;
    EXPECT_NE(r.out.find("flags 9\n"), std::string::npos) << r.out;
}

TEST(ScreenInit, LoadsTheIconAndThePaletteBackdropInFullscreen) {
    fixtures::TempDir dir;
    // Both pictures go into the directory handed to runInChild below; if either is not loaded the
    // child ends with 20.
    fixtures::writeBmp24(dir.file("tovrels.bmp"), 32, 32, 200, 10, 10);
    std::vector<unsigned char> pix(16 * 8, 7);
    fixtures::writeBmp8(dir.file("hd_background.bmp"), 16, 8, pix, {{1, 2, 3}});
    fixtures::ChildResult r = fixtures::runInChild(
        [] {
            // Set before init, which opens the window according to it.
            XGR_FullScreen = 1;
            xgrScreen.init(800, 600, 1);
            if (!xgrScreen.iconSurface || !xgrScreen.backdropTexture)
                std::exit(20);
            int w = 0, h = 0;
            SDL_GetWindowSize(xgrScreen.window, &w, &h);
            SDL_DisplayMode mode;
            SDL_GetDesktopDisplayMode(0, &mode);
            // In fullscreen the window takes the desktop's size, whatever size init was given.
            if (w != mode.w || h != mode.h)
                std::exit(21);
            // The backdrop is drawn tinted with palette colour 220.
            const unsigned char c[3] = {16, 32, 48};
            xgrScreen.setpal(c, 220, 1);
            // The tint reaches the texture when the backdrop is drawn, so it is read after a
            // flush. Slot 220 holds 16, 32, 48, and times four that is 64, 128, 192.
            xgrScreen.flush();
            Uint8 tr, tg, tb;
            SDL_GetTextureColorMod(xgrScreen.backdropTexture, &tr, &tg, &tb);
            if (tr != 64 || tg != 128 || tb != 192)
                std::exit(22);
        },
        dir.path());
    ASSERT_EQ(r.exitCode, 0) << r.out;
    // With the icon found its note is missing from the output, and fullscreen adds the window
    // position step before the surface is locked.
    EXPECT_TRUE(startsWith(r.out, std::string(kSteps) + kStepsAfterIcon + "SDL_SetWindowPosition\nSDL_LockSurface\n"))
        << r.out;
}

TEST(ScreenInit, PlatformStartFailureIsFatalWithThePlatformText) {
    fixtures::ChildResult r = fixtures::runInChild([] {
        // SDL reads the driver name when its video part starts. If that were still running, the
        // bad name set next would go unnoticed and init would succeed.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        setenv("SDL_VIDEODRIVER", "nosuchvideo", 1);
        xgrScreen.init(800, 600, 1);
        std::printf("not reached\n");
    });
    EXPECT_EQ(r.exitCode, 1);
    // The exact match also shows that init did not return, as the line after it would have been
    // printed.
    EXPECT_EQ(r.out, "XGR_Screen::init\n");
    ASSERT_TRUE(startsWith(r.log, "Abbort: ")) << r.log;
    const std::string tail = " code:1 val:0\nSubj:";
    // 8 is the length of the opening word with its colon and space. A longer log means there is
    // some text between the opening and the tail.
    ASSERT_GT(r.log.size(), 8 + tail.size());
    EXPECT_EQ(r.log.substr(r.log.size() - tail.size()), tail);
    EXPECT_NE(r.log.find("nosuchvideo"), std::string::npos) << r.log;  // the platform's own message
}

TEST(ScreenInit, FlushBeforeInitDoesNothingAndFinitMarksExitFunctionOne) {
    fixtures::ChildResult r = fixtures::runInChild([] {
        xgrScreen.flush();
        // Static, so that the lambda can set it without a capture and still convert to a plain
        // function pointer.
        static bool ran = false;
        // Registered under number 1, which finit marks as done; running the exit functions
        // afterwards must therefore leave ran false.
        xt_add_exit_function([] { ran = true; }, 1);
        xgrScreen.init(800, 600, 1);
        if (xtPresentFunction == nullptr)
            std::exit(30);
        xgrScreen.finit();
        if (xgrScreen.flags & XGR_INIT)
            std::exit(31);
        // After finit a flush must do nothing, just as before the first init.
        xgrScreen.flush();
        xt_run_exit_functions();
        if (ran)
            std::exit(32);
        // A second init after finit opens the screen again.
        xgrScreen.init(800, 600, 1);
        xgrScreen.fill(3);
        xgrScreen.flush();
    });
    EXPECT_EQ(r.exitCode, 0) << r.out;
}

// The conversion takes pixels eight at a time: a frame width that is no multiple of eight ends every row with
// the pixels left over, each through the palette as well.
TEST(ScreenInit, ConvertFrameMapsEveryPixelOfAWidthNotAMultipleOfEight) {
    fixtures::ChildResult r = fixtures::runInChild([] {
        // 803 is 100 * 8 + 3, so each row ends with three pixels outside the groups of eight.
        xgrScreen.init(803, 601, 1);
        if (xgrScreen.xsize != 803 || xgrScreen.ysize != 601)
            std::exit(40);
        unsigned char pal[768];
        // Slot i begins at byte 3 * i, so its components are 15 * i, 15 * i + 5 and 15 * i + 10,
        // each modulo 64; the expected colours below use the same sums.
        for (int i = 0; i < 768; ++i)
            pal[i] = static_cast<unsigned char>((i * 5) % 64);
        xgrScreen.setpal(pal, 0, 256);
        for (int y = 0; y < 601; ++y)
            for (int x = 0; x < 803; ++x)
                xgrScreen.line(y)[x] = static_cast<unsigned char>((x * 3 + y) & 0xff);
        // Each row has 805 words for 803 pixels, and the pattern in the two spare ones reveals a
        // write past the row. The pitch is passed in bytes.
        std::vector<Uint32> out(805 * 601, 0x12345678u);
        xgrScreen.convert_frame(out.data(), 805 * 4);
        for (int y = 0; y < 601; ++y) {
            for (int x = 0; x < 803; ++x) {
                const int i = (x * 3 + y) & 0xff;
                // Index 1 has components 15, 20 and 25, times four 60, 80 and 100, which gives
                // 0xff3c5064.
                const Uint32 want = 0xff000000u | (Uint32((i * 15) % 64 * 4) << 16) |
                                    (Uint32((i * 15 + 5) % 64 * 4) << 8) | Uint32((i * 15 + 10) % 64 * 4);
                if (out[static_cast<size_t>(y) * 805 + x] != want) {
                    std::printf("pixel %d,%d\n", x, y);
                    std::exit(41);
                }
            }
            // The pitch's two words past the row stay as they were.
            if (out[static_cast<size_t>(y) * 805 + 803] != 0x12345678u || out[static_cast<size_t>(y) * 805 + 804] != 0x12345678u)
                std::exit(42);
        }
    });
    EXPECT_EQ(r.exitCode, 0) << r.out;
}

// The window's pixels when the frame covers the window one to one: written straight from the frame they are
// word for word those the texture drawn over the cleared window leaves (every one of the 256 colours, the cursor
// in it); a window wider than the frame keeps the cleared black beside the frame.
TEST(ScreenInit, TheWindowWrittenStraightFromTheFrameMatchesTheTextureDrawnOverTheClear) {
    fixtures::ChildResult r = fixtures::runInChild([] {
        if (!xtMessageBuffer)
            xtMessageBuffer = new XMessageBuffer;
        xgrScreen.init(800, 600, 1);
        unsigned char pal[768];
        for (int i = 0; i < 768; ++i)
            pal[i] = static_cast<unsigned char>((i * 5) % 64);
        xgrScreen.setpal(pal, 0, 256);
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x)
                xgrScreen.line(y)[x] = static_cast<unsigned char>((x * 7 + y * 3) & 0xff);
        xgrMouse.init(100, 100, 0, 0, 1, nullptr);
        SDL_Surface* ws = SDL_GetWindowSurface(xgrScreen.window);
        // The direct write needs frame and window of equal size, so any other size would make the
        // comparison pointless.
        if (!ws || ws->w != 800 || ws->h != 600)
            std::exit(50);
        // Walks the rows by the surface's pitch and drops any padding, so that pixel (x, y) is at
        // y * width + x in the result.
        auto windowWords = [](SDL_Surface* s) {
            std::vector<Uint32> v;
            for (int y = 0; y < s->h; ++y) {
                const Uint32* row = reinterpret_cast<const Uint32*>(static_cast<const unsigned char*>(s->pixels) + y * s->pitch);
                v.insert(v.end(), row, row + s->w);
            }
            return v;
        };
        auto scribble = [](SDL_Surface* s) {
            for (int y = 0; y < s->h; ++y)
                std::fill_n(reinterpret_cast<Uint32*>(static_cast<unsigned char*>(s->pixels) + y * s->pitch), s->w,
                            0x12345678u);
        };
        // Both flushes start from the same pattern, so a pixel that just one of the two paths
        // leaves unwritten shows up as a difference.
        scribble(ws);
        // The first flush is forced through the texture and gives the reference picture.
        xgrWindowDirectOn = false;
        xgrScreen.flush();
        const std::vector<Uint32> through = windowWords(ws);
        // The texture marked: the direct write leaves it as it is.
        void* tex = nullptr;
        int texPitch = 0;
        if (SDL_LockTexture(xgrScreen.sdlTexture, nullptr, &tex, &texPitch) != 0)
            std::exit(51);
        static_cast<Uint32*>(tex)[0] = 0x00abcdefu;
        SDL_UnlockTexture(xgrScreen.sdlTexture);
        scribble(ws);
        xgrWindowDirectOn = true;
        xgrScreen.flush();
        const std::vector<Uint32> direct = windowWords(SDL_GetWindowSurface(xgrScreen.window));
        // Whole words are compared here, the top byte included, whereas the colour checks further
        // down mask it off.
        for (size_t i = 0; i < through.size(); ++i)
            if (direct[i] != through[i]) {
                std::printf("pixel %zu,%zu: %08x, through the texture %08x\n", i % 800, i / 800, direct[i], through[i]);
                std::exit(52);
            }
        if (SDL_LockTexture(xgrScreen.sdlTexture, nullptr, &tex, &texPitch) != 0)
            std::exit(53);
        // Had the second flush gone through the texture, the converted frame would have replaced
        // the mark, and the test would have compared one path with itself.
        const Uint32 mark = static_cast<Uint32*>(tex)[0];
        SDL_UnlockTexture(xgrScreen.sdlTexture);
        if (mark != 0x00abcdefu)
            std::exit(54);
        // Pixel (0, 0) has colour 0: (0, 5 * 4, 10 * 4); pixel (3, 2) colour 27: (21 * 4, 26 * 4, 31 * 4); the
        // cursor's arrow (colour 255: (49 * 4, 54 * 4, 59 * 4)) at (101, 105).
        if ((direct[0] & 0xffffff) != 0x001428u || (direct[2 * 800 + 3] & 0xffffff) != 0x54687cu ||
            (direct[105 * 800 + 101] & 0xffffff) != 0xc4d8ecu)
            std::exit(55);
        // A window wider than the frame: the frame is drawn in the middle, the cleared black beside it.
        SDL_SetWindowSize(xgrScreen.window, 1000, 600);
        // Fetched again because a change of window size invalidates the surface obtained earlier.
        SDL_Surface* wide = SDL_GetWindowSurface(xgrScreen.window);
        if (!wide || wide->w != 1000 || wide->h != 600)
            std::exit(56);
        scribble(wide);
        // The direct way is still switched on, but the frame no longer covers the window, so the
        // black at the sides has to be drawn too.
        xgrScreen.flush();
        const std::vector<Uint32> framed = windowWords(SDL_GetWindowSurface(xgrScreen.window));
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 1000; ++x) {
                const Uint32 got = framed[static_cast<size_t>(y) * 1000 + x] & 0xffffff;
                // The spare 200 columns split into 100 on each side: window column 100 shows frame
                // column 0, column 899 shows column 799.
                const Uint32 want = x < 100 || x >= 900 ? 0 : through[static_cast<size_t>(y) * 800 + x - 100] & 0xffffff;
                if (got != want) {
                    std::printf("wide window pixel %d,%d: %06x, not %06x\n", x, y, got, want);
                    std::exit(57);
                }
            }
    });
    EXPECT_EQ(r.exitCode, 0) << r.out << r.log;
}

// openScreen does not touch the mouse, so a cursor set up by one test is still drawn in the next
// unless that test clears its flag or places it anew.
class Present : public ::testing::Test {
protected:
    void SetUp() override {
        openScreen();
        unsigned char pal[768];
        // No two slots share a colour: i / 4 is the green value and i % 4 follows from the red
        // one. A pixel taken through the wrong slot therefore cannot pass.
        for (int i = 0; i < 256; ++i) {
            pal[3 * i] = static_cast<unsigned char>(i % 64);
            pal[3 * i + 1] = static_cast<unsigned char>((i / 4) % 64);
            pal[3 * i + 2] = static_cast<unsigned char>(63 - i % 64);
        }
        xgrScreen.setpal(pal, 0, 256);
    }
    // The presented window picture as XRGB pixels (the window is 800 by 600, drawn 1:1).
    static std::vector<Uint32> readWindow() {
        std::vector<Uint32> px(800 * 600);
        // EXPECT rather than ASSERT, because the fatal form needs a function that returns void.
        EXPECT_EQ(SDL_RenderReadPixels(xgrScreen.renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), 800 * 4), 0)
            << SDL_GetError();
        return px;
    }
    // Must follow the palette formula of SetUp, times four. Index 255 has components 63, 63 and 0,
    // so the colour is 0xfcfc00.
    static Uint32 expectedColour(int index) {
        const int r = (index % 64) * 4, g = ((index / 4) % 64) * 4, b = (63 - index % 64) * 4;
        return (Uint32(r) << 16) | (Uint32(g) << 8) | Uint32(b);
    }
};

TEST_F(Present, FlushShowsTheFrameThroughThePalette) {
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x)
            xgrScreen.line(y)[x] = static_cast<unsigned char>((x * 7 + y * 3) & 0xff);
    // A cursor left by an earlier test would cover some of the pixels compared below.
    xgrMouse.flags &= ~XGR_MOUSE_INIT;
    xgrScreen.flush();
    const auto px = readWindow();
    for (int y = 0; y < 600; y += 7)
        for (int x = 0; x < 800; x += 3)
            ASSERT_EQ(px[y * 800 + x] & 0xffffff, expectedColour((x * 7 + y * 3) & 0xff)) << x << "," << y;
}

TEST_F(Present, ConvertFrameMapsEveryPixel) {
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x)
            xgrScreen.line(y)[x] = static_cast<unsigned char>((x + y) & 0xff);
    // One word more per row than the frame is wide, so using the width in place of the pitch would
    // shift the rows after the first.
    std::vector<Uint32> out(801 * 600);
    xgrScreen.convert_frame(out.data(), 801 * 4);
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x)
            ASSERT_EQ(out[y * 801 + x], 0xff000000u | expectedColour((x + y) & 0xff)) << x << "," << y;
}

TEST_F(Present, CursorIsPresentedButNotLeftInTheFrame) {
    xgrScreen.fill(7);
    xgrMouse.init(100, 100, 0, 0, 1, nullptr);
    // Copied after the mouse is set up, so the comparison covers the flush alone.
    const auto before = frameCopy();
    xgrScreen.flush();
    EXPECT_EQ(frameCopy(), before);
    const auto px = readWindow();
    // Built-in arrow: row 5 has columns 1 to 5 set in colour 255, column 6 and beyond are transparent.
    EXPECT_EQ(px[105 * 800 + 101] & 0xffffff, expectedColour(255));
    EXPECT_EQ(px[105 * 800 + 105] & 0xffffff, expectedColour(255));
    EXPECT_EQ(px[105 * 800 + 106] & 0xffffff, expectedColour(7));
    // The top left pixel of the arrow is transparent, so the background shows at the cursor's own
    // position.
    EXPECT_EQ(px[100 * 800 + 100] & 0xffffff, expectedColour(7));
}

TEST_F(Present, CursorAtTheFrameEdgeIsCutAndTheFrameStaysUnchanged) {
    xgrScreen.fill(7);
    xgrMouse.init(795, 590, 0, 0, 1, nullptr);
    // The columns checked below depend on this position, so the test stops if init moved the
    // cursor.
    ASSERT_EQ(xgrMouse.x, 795);
    ASSERT_EQ(xgrMouse.y, 590);
    const auto before = frameCopy();
    // This rectangle lies far from the cursor, yet the arrow must still appear, cut by the frame's
    // edge and not by the caller's clip.
    xgrScreen.set_clip(0, 0, 10, 10);
    xgrScreen.flush();
    EXPECT_EQ(frameCopy(), before);
    int l, t, r, b;
    xgrScreen.get_clip(&l, &t, &r, &b);
    EXPECT_EQ(r, 10);  // the screen's clip rectangle is restored after the cut draw
    const auto px = readWindow();
    // Row 9 of the arrow (y 599) has columns 1 to 9: x 796..799 drawn, the rest is off the frame.
    for (int x = 796; x < 800; ++x)
        EXPECT_EQ(px[599 * 800 + x] & 0xffffff, expectedColour(255)) << x;
    EXPECT_EQ(px[599 * 800 + 795] & 0xffffff, expectedColour(7));
}

TEST_F(Present, TheMainLoopPresentsThroughTheScreen) {
    // The pointer is filled in by init; calling it must have the same effect as a flush.
    ASSERT_NE(xtPresentFunction, nullptr);
    xgrMouse.flags &= ~XGR_MOUSE_INIT;
    xgrScreen.fill(42);
    xtPresentFunction();
    EXPECT_EQ(readWindow()[1234] & 0xffffff, expectedColour(42));
}

TEST_F(Present, FullscreenSwitchAndBackRestoresThe800By600Window) {
    ASSERT_EQ(XGR_FullScreen, 0);
    xgrScreen.set_fullscreen(true);
    EXPECT_EQ(XGR_FullScreen, 1);
    // The desktop fullscreen value contains the bit of plain fullscreen, so this passes with
    // either mode, while the check at the end requires both bits to be clear.
    EXPECT_TRUE(SDL_GetWindowFlags(xgrScreen.window) & SDL_WINDOW_FULLSCREEN_DESKTOP);
    xgrScreen.flush();
    // Going back also leaves the shared screen windowed, as readWindow expects it at 800 by 600.
    xgrScreen.set_fullscreen(false);
    EXPECT_EQ(XGR_FullScreen, 0);
    int w = 0, h = 0;
    SDL_GetWindowSize(xgrScreen.window, &w, &h);
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 600);
    EXPECT_FALSE(SDL_GetWindowFlags(xgrScreen.window) & SDL_WINDOW_FULLSCREEN_DESKTOP);
}

}  // namespace

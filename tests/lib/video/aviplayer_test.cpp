// Video player: opening, frame-by-frame decoding into 8-bit frames and 6-bit palettes, looping, closing.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fixtures/tempdir.h"
#include "fixtures/video_writer.h"
#include "lib/dozuve/xgraph.h"
#include "lib/video/aviplayer.h"
#include "lib/zurur/xrto.h"

using fixtures::PaletteFrame;

namespace {

constexpr int W = 10;  // not a multiple of any decoder line alignment
constexpr int H = 6;

// Frame k: pixel (x, y) = (x * 7 + y * 13 + k * 50) & 255; colour i = (i, 255 - i, (i * 3 + k * 40) & 255).
PaletteFrame makeFrame(int k) {
    // Neighbouring frames differ in every pixel and in the blue part of every colour, so a
    // skipped, repeated or mixed-up frame cannot pass unnoticed. For example, pixel (9, 5) of
    // frame 3 is 63 + 65 + 150 = 278, which wraps to 22.
    PaletteFrame f;
    f.pixels.resize(W * H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            f.pixels[y * W + x] = static_cast<uint8_t>((x * 7 + y * 13 + k * 50) & 255);
    for (int i = 0; i < 256; ++i) {
        f.palette[i * 3] = static_cast<uint8_t>(i);
        f.palette[i * 3 + 1] = static_cast<uint8_t>(255 - i);
        f.palette[i * 3 + 2] = static_cast<uint8_t>((i * 3 + k * 40) & 255);
    }
    return f;
}

std::vector<PaletteFrame> makeFrames(int n) {
    std::vector<PaletteFrame> v;
    for (int k = 0; k < n; ++k)
        v.push_back(makeFrame(k));
    return v;
}

std::vector<unsigned char> copyFrame(AviPlayer* p) {
    // The buffer starts full of 0xEE, so a test can tell that avi_copy_frame wrote nothing. Rows
    // follow each other without padding, which lets the result be compared directly with the
    // source pixels.
    std::vector<unsigned char> out(static_cast<size_t>(avi_width(p)) * avi_height(p), 0xEE);
    avi_copy_frame(p, reinterpret_cast<char*>(out.data()));
    return out;
}

// The 6-bit palette a frame of the writer must give: every 8-bit component shifted right by 2.
std::vector<unsigned char> sixBit(const PaletteFrame& f) {
    // Three components for each of 256 colours make 768 bytes. The shift takes 255 to 63, the
    // largest 6-bit value, and drops the lowest two bits.
    std::vector<unsigned char> v(768);
    for (int i = 0; i < 768; ++i)
        v[i] = f.palette[i] >> 2;
    return v;
}

std::vector<unsigned char> paletteOf(AviPlayer* p) {
    // Takes a copy of all 768 bytes, so the result keeps its values when the player decodes
    // another frame.
    const unsigned char* pal = avi_palette(p);
    return std::vector<unsigned char>(pal, pal + 768);
}

// The palette of a player without its own colours: four neighbouring entries share a level, from 0
// for entries 0 to 3 up to 63 for 252 to 255.
std::vector<unsigned char> greyRamp() {
    std::vector<unsigned char> v(768);
    for (int i = 0; i < 256; ++i)
        v[i * 3] = v[i * 3 + 1] = v[i * 3 + 2] = static_cast<unsigned char>(i / 4);
    return v;
}

// Walks the linked list of exit functions and counts the entries with this id, so that both a
// missing and a doubled registration show.
int exitEntries(int id) {
    int n = 0;
    for (XFunctionEntry* e = xtExitFunctions.first; e; e = e->next)
        if (e->id == id)
            ++n;
    return n;
}

class AviPlayerTest : public ::testing::Test {
protected:
    // The order of these two members matters. The directory must exist before the change into it,
    // and since members are destroyed in reverse, the old working directory is back before this
    // one goes.
    fixtures::TempDir dir;
    fixtures::ScopedChdir cd{dir.path()};

    // Runs before the members are destroyed, so no player still has a file of the directory open.
    // Removing the exit function as well lets the next test count registrations from zero.
    void TearDown() override {
        avi_close_all();
        xt_remove_exit_function(AVI_EXIT_FUNCTION_ID);
    }

    std::string paletteVideo(int frames, const char* name = "pal.avi") {
        std::string path = dir.file(name);
        EXPECT_TRUE(fixtures::writePaletteAvi(path, W, H, makeFrames(frames)));
        return path;
    }

    // Opens the file and returns the player (null on failure) with what the open printed.
    AviPlayer* openCapture(const std::string& path, int flags, std::string* printed, int* rc) {
        // Starts as a pointer that is neither null nor usable. A failing open must therefore set
        // it to null itself for the tests to pass.
        AviPlayer* p = reinterpret_cast<AviPlayer*>(1);
        testing::internal::CaptureStdout();
        *rc = avi_open(path.c_str(), flags, 0, &p);
        *printed = testing::internal::GetCapturedStdout();
        return p;
    }
};

TEST_F(AviPlayerTest, OpenGivesSizeStoppedPlayerWithGreyRampAndNoFrame) {
    std::string path = paletteVideo(3);
    AviPlayer* p = nullptr;
    ASSERT_EQ(avi_open(path.c_str(), 0x2c00001, 0, &p), 1);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(avi_width(p), W);
    EXPECT_EQ(avi_height(p), H);
    EXPECT_EQ(p->stopped, 1);
    EXPECT_EQ(AviPlayerList.count, 1);
    EXPECT_EQ(paletteOf(p), greyRamp());
    // Nothing is copied before the first decoded frame.
    EXPECT_EQ(copyFrame(p), std::vector<unsigned char>(W * H, 0xEE));
    // A stopped player does not advance.
    avi_next_frame(p);
    EXPECT_EQ(copyFrame(p), std::vector<unsigned char>(W * H, 0xEE));
    EXPECT_EQ(paletteOf(p), greyRamp());
}

TEST_F(AviPlayerTest, FramesAndPalettesComeOutInOrderAndTheLastStaysWithoutLoop) {
    std::string path = paletteVideo(3);
    AviPlayer* p = nullptr;
    ASSERT_EQ(avi_open(path.c_str(), 0, 0, &p), 1);
    avi_play(p, 0, 0);
    EXPECT_EQ(p->stopped, 0);
    for (int k = 0; k < 3; ++k) {
        avi_next_frame(p);
        EXPECT_EQ(copyFrame(p), makeFrame(k).pixels) << "frame " << k;
        EXPECT_EQ(paletteOf(p), sixBit(makeFrame(k))) << "frame " << k;
    }
    // At the end next_frame() gives 0 and goes on giving 0. The picture and its palette stay those
    // of frame 2, so a caller may go on drawing after the video has ended.
    for (int extra = 0; extra < 3; ++extra) {
        EXPECT_EQ(p->next_frame(), 0);
        EXPECT_EQ(copyFrame(p), makeFrame(2).pixels);
        EXPECT_EQ(paletteOf(p), sixBit(makeFrame(2)));
    }
}

TEST_F(AviPlayerTest, LoopBitRestartsFromTheFirstFrame) {
    std::string path = paletteVideo(3);
    AviPlayer* p = nullptr;
    ASSERT_EQ(avi_open(path.c_str(), AVI_LOOP, 0, &p), 1);
    avi_play(p, 0, 0);
    // Eight calls on three frames give 0, 1, 2, 0, 1, 2, 0, 1. The call that meets the end
    // restarts and delivers frame 0 itself, so no call returns 0 in between.
    for (int n = 0; n < 8; ++n) {
        EXPECT_EQ(p->next_frame(), 1) << "call " << n;
        EXPECT_EQ(copyFrame(p), makeFrame(n % 3).pixels) << "call " << n;
        EXPECT_EQ(paletteOf(p), sixBit(makeFrame(n % 3))) << "call " << n;
    }
}

TEST_F(AviPlayerTest, StopHoldsTheFrameAndPlayGoesOn) {
    std::string path = paletteVideo(3);
    AviPlayer* p = nullptr;
    ASSERT_EQ(avi_open(path.c_str(), 0, 0, &p), 1);
    avi_play(p, 4, 5);
    EXPECT_EQ(p->playValue1, 4);
    EXPECT_EQ(p->playValue2, 5);
    avi_next_frame(p);
    avi_stop(p);
    EXPECT_EQ(p->stopped, 1);
    // Both calls happen while stopped and must not use up a frame. After avi_play the next picture
    // is therefore frame 1; had they been counted, it would be a later one.
    avi_next_frame(p);
    avi_next_frame(p);
    EXPECT_EQ(copyFrame(p), makeFrame(0).pixels);
    avi_play(p, 0, 0);
    avi_next_frame(p);
    EXPECT_EQ(copyFrame(p), makeFrame(1).pixels);
}

TEST_F(AviPlayerTest, OpenFailuresPrintTheirTextAndGiveNoPlayer) {
    std::string sound = dir.file("sound.avi");
    ASSERT_TRUE(fixtures::writeSoundOnlyAvi(sound, 800));
    std::string garbage = dir.file("garbage.avi");
    fixtures::writeFile(garbage, std::string(3000, 'x'));
    std::string empty = dir.file("empty.avi");
    fixtures::writeFile(empty, std::string());
    // A video stream whose codec tag no decoder knows.
    std::string unknown = paletteVideo(2, "unknown.avi");
    {
        std::string bytes = fixtures::readFile(unknown);
        size_t strf = bytes.find("strf");
        ASSERT_NE(strf, std::string::npos);
        // Behind "strf" come 4 bytes of chunk size, so the header starts 8 bytes after the match.
        // Its size, width, height, planes and bit count take 4 + 4 + 4 + 2 + 2 = 16 bytes, and the
        // compression tag follows. The file stays a valid AVI apart from that.
        bytes.replace(strf + 8 + 16, 4, "ZQZQ");  // BITMAPINFOHEADER compression
        fixtures::writeFile(unknown, bytes);
    }
    // Frames wider than the player holds.
    std::string wide = dir.file("wide.avi");
    {
        PaletteFrame f;
        // One column more than AVI_MAX_SIDE, with only two rows to keep the file small. The width
        // alone is the reason for the refusal.
        f.pixels.assign(static_cast<size_t>(AVI_MAX_SIDE + 1) * 2, 7);
        ASSERT_TRUE(fixtures::writePaletteAvi(wide, AVI_MAX_SIDE + 1, 2, {f}));
    }
    struct Case {
        std::string file;
        const char* text;
    } cases[] = {
        {dir.file("missing.avi"), "Couldn't open video file:"},
        {empty, "Couldn't open video file:"},
        {garbage, "Couldn't open video file:"},
        {sound, "Didn't find a video stream file:"},
        {unknown, "Unsupported codec! file:"},
        {wide, "Unsupported codec! file:"},
    };
    for (const Case& c : cases) {
        std::string printed;
        int rc = -1;
        AviPlayer* p = openCapture(c.file, AVI_LOOP, &printed, &rc);
        EXPECT_EQ(rc, 0) << c.file;
        EXPECT_EQ(p, nullptr) << c.file;
        // The whole output is compared, so the text is followed directly by the file name and a
        // newline and nothing else is printed.
        EXPECT_EQ(printed, std::string(c.text) + c.file + "\n");
        EXPECT_EQ(AviPlayerList.count, 0);
    }
    // None of the failed opens may leave the closing function registered.
    EXPECT_EQ(exitEntries(AVI_EXIT_FUNCTION_ID), 0);
}

TEST_F(AviPlayerTest, NamesThatReachBeyondAPlainLocalFileAreRefused) {
    std::string path = paletteVideo(2);
    // A list file that would make the player read other files.
    std::string list = dir.file("list.avi");
    fixtures::writeFile(list, "ffconcat version 1.0\nfile '" + path + "'\n");
    // The first two names use prefixes that the media library reads as instructions on how to put
    // input together, the third is a plain name whose content points to another file. All of them
    // lead to a video that opens under its own name, as the end of the test shows, so only the way
    // of naming it can be the reason for the refusal.
    for (std::string name : {"concat:" + path + "|" + path, "subfile,,start,0,end,0,,:" + path, list}) {
        std::string printed;
        int rc = -1;
        AviPlayer* p = openCapture(name, 0, &printed, &rc);
        EXPECT_EQ(rc, 0) << name;
        EXPECT_EQ(p, nullptr) << name;
    }
    // The plain name of the same file opens.
    AviPlayer* p = nullptr;
    EXPECT_EQ(avi_open(path.c_str(), 0, 0, &p), 1);
}

TEST_F(AviPlayerTest, CloseAllIsRegisteredOnceAndClosesEveryPlayer) {
    std::string a = paletteVideo(2, "a.avi");
    std::string b = paletteVideo(3, "b.avi");
    AviPlayer* pa = nullptr;
    AviPlayer* pb = nullptr;
    ASSERT_EQ(avi_open(a.c_str(), 1, 0, &pa), 1);
    EXPECT_EQ(exitEntries(AVI_EXIT_FUNCTION_ID), 1);
    ASSERT_EQ(avi_open(b.c_str(), 1, 0, &pb), 1);
    EXPECT_EQ(exitEntries(AVI_EXIT_FUNCTION_ID), 1);
    EXPECT_EQ(AviPlayerList.count, 2);
    // Closing takes just this player out of the list; the other one moves to the front and stays
    // open. The file can then be opened again as a new player.
    avi_close(pa);
    EXPECT_EQ(AviPlayerList.count, 1);
    EXPECT_EQ(AviPlayerList.first, pb);
    AviPlayer* pc = nullptr;
    ASSERT_EQ(avi_open(a.c_str(), 1, 0, &pc), 1);
    EXPECT_EQ(AviPlayerList.count, 2);
    // The registered exit function is the one that closes them all.
    XFunction fn = nullptr;
    for (XFunctionEntry* e = xtExitFunctions.first; e; e = e->next)
        if (e->id == AVI_EXIT_FUNCTION_ID)
            fn = e->fn;
    ASSERT_NE(fn, nullptr);
    fn();
    EXPECT_EQ(AviPlayerList.count, 0);
    EXPECT_EQ(AviPlayerList.first, nullptr);
}

TEST_F(AviPlayerTest, ALoopThatCannotReopenKeepsTheLastFrame) {
    std::string path = paletteVideo(2);
    AviPlayer* p = nullptr;
    ASSERT_EQ(avi_open(path.c_str(), AVI_LOOP, 0, &p), 1);
    avi_play(p, 0, 0);
    ASSERT_EQ(p->next_frame(), 1);
    ASSERT_EQ(p->next_frame(), 1);
    // Both frames have been read, so the next call meets the end and has to open the file again by
    // its name, which is now gone.
    std::remove(path.c_str());
    testing::internal::CaptureStdout();
    EXPECT_EQ(p->next_frame(), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Couldn't open video file\n");
    // The failed restart must not be fatal for later calls. They return 0 and keep the last
    // picture and palette, and the player can still be closed normally.
    for (int n = 0; n < 3; ++n) {
        EXPECT_EQ(p->next_frame(), 0);
        EXPECT_EQ(copyFrame(p), makeFrame(1).pixels);
        EXPECT_EQ(paletteOf(p), sixBit(makeFrame(1)));
    }
    avi_close(p);
    EXPECT_EQ(AviPlayerList.count, 0);
}

TEST_F(AviPlayerTest, ALoopingFileWithoutFramesDoesNotSpin) {
    std::string path = paletteVideo(3);
    std::string bytes = fixtures::readFile(path);
    size_t movi = bytes.find("movi");
    ASSERT_NE(movi, std::string::npos);
    // Keeps everything up to and including the "movi" tag, so the stream is described but no frame
    // follows.
    fixtures::writeFile(path, bytes.substr(0, movi + 4));  // headers only
    AviPlayer* p = nullptr;
    testing::internal::CaptureStdout();
    int rc = avi_open(path.c_str(), AVI_LOOP, 0, &p);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(rc, 1) << "the headers alone must open for this case to mean anything";
    avi_play(p, 0, 0);
    // Each restart finds the end again at once. next_frame() must give up and return 0 instead of
    // restarting until a frame turns up, or this loop would hang.
    for (int n = 0; n < 5; ++n)
        EXPECT_EQ(p->next_frame(), 0);
    EXPECT_EQ(copyFrame(p), std::vector<unsigned char>(W * H, 0xEE));
}

TEST_F(AviPlayerTest, DrawPutsTheFrameIntoTheScreenClipped) {
    xgrScreen.init(800, 600, 0);
    ASSERT_NE(xgrScreen.ScreenBuf, nullptr) << SDL_GetError();
    xgrScreen.set_clip(0, 0, xgrScreen.xsize, xgrScreen.ysize);
    // The background must differ from every pixel of the frame to show where it was drawn. In
    // frame 0 the largest value is 9 * 7 + 5 * 13 = 128, below 0xAB, which is 171.
    xgrScreen.fill(0xAB);
    std::string path = paletteVideo(2);
    AviPlayer* p = nullptr;
    ASSERT_EQ(avi_open(path.c_str(), 0, 0, &p), 1);
    avi_draw(p, 100, 100);  // no frame yet: nothing drawn
    EXPECT_EQ(xgrScreen.getpixel(100, 100), 0xAB);
    avi_play(p, 0, 0);
    avi_next_frame(p);
    const std::vector<uint8_t> f = makeFrame(0).pixels;
    struct Place {
        int x, y;
    } places[] = {{100, 100}, {795, 597}, {-4, -3}};
    for (const Place& at : places) {
        xgrScreen.fill(0xAB);
        avi_draw(p, at.x, at.y);
        // Goes one pixel beyond the frame on all sides, so drawing too far is caught as well as
        // drawing too little. Positions off the screen are skipped, because there is nothing to
        // read there.
        for (int y = at.y - 1; y <= at.y + H; ++y)
            for (int x = at.x - 1; x <= at.x + W; ++x) {
                if (x < 0 || y < 0 || x >= 800 || y >= 600)
                    continue;
                bool inside = x >= at.x && x < at.x + W && y >= at.y && y < at.y + H;
                int want = inside ? f[(y - at.y) * W + (x - at.x)] : 0xAB;
                ASSERT_EQ(xgrScreen.getpixel(x, y), want) << "at " << at.x << "," << at.y << " pixel " << x << "," << y;
            }
    }
    xgrScreen.finit();
}

// Videos whose frames are not 8-bit palette frames are turned into 8 bits.

// Pure colours: each is exact in 3:3:2 packed colours.
const uint8_t kColours[][3] = {{0, 0, 0}, {255, 255, 255}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}};
constexpr int kColourCount = 6;

// Frame k: the left half is colour k, the right half colour (k + 1) % 6.
std::vector<uint8_t> rgbFrame(int k, int w, int h) {
    std::vector<uint8_t> f(static_cast<size_t>(w) * h * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The index wraps around: frame 5 is yellow on the left and black on the right, and
            // frame 6 looks like frame 0. The colours change at x = w / 2.
            const uint8_t* c = kColours[(k + (x >= w / 2 ? 1 : 0)) % kColourCount];
            for (int i = 0; i < 3; ++i)
                f[(static_cast<size_t>(y) * w + x) * 3 + i] = c[i];
        }
    return f;
}

struct RgbCase {
    const char* file;
    const char* encoder;
    const char* pixelFormat;
    bool exact;  // lossless: every colour exact; lossy: the nearest source colour
};

class AviPlayerRgbTest : public AviPlayerTest, public ::testing::WithParamInterface<RgbCase> {};

TEST_P(AviPlayerRgbTest, EveryFrameComesOutWithColoursCloseToTheSource) {
    const RgbCase& c = GetParam();
    // Seven frames are one more than there are colours, so every colour appears in both halves and
    // the first picture comes back once.
    const int w = 32, h = 16, n = 7;
    std::vector<std::vector<uint8_t>> frames;
    for (int k = 0; k < n; ++k)
        frames.push_back(rgbFrame(k, w, h));
    std::string path = dir.file(c.file);
    ASSERT_TRUE(fixtures::writeRgbVideo(path, w, h, frames, c.encoder, c.pixelFormat));
    AviPlayer* p = nullptr;
    ASSERT_EQ(avi_open(path.c_str(), 0, 0, &p), 1);
    ASSERT_EQ(avi_width(p), w);
    ASSERT_EQ(avi_height(p), h);
    avi_play(p, 0, 0);
    int decoded = 0;
    while (p->next_frame()) {
        // Stops the test if the player gives more frames than were written. The check after the
        // loop catches the opposite case.
        ASSERT_LT(decoded, n);
        std::vector<unsigned char> pixels = copyFrame(p);
        const unsigned char* pal = avi_palette(p);
        // Sample away from the colour edge, where lossy codecs blur.
        for (int y = 2; y < h - 2; ++y)
            for (int x : {2, 5, w / 2 - 4, w / 2 + 3, w - 3}) {
                const uint8_t* want = kColours[(decoded + (x >= w / 2 ? 1 : 0)) % kColourCount];
                // A pixel is an index into the palette, with three bytes for each colour. Only the
                // resulting colour is compared, so the player is free to arrange its palette as it
                // likes.
                const unsigned char* got = pal + pixels[static_cast<size_t>(y) * w + x] * 3;
                int back[3];
                // Adding the top two bits again fills the range: 63 gives 252 + 3 = 255 and 0
                // stays 0. Without that part full white would come back as 252 and the exact
                // comparison would fail.
                for (int i = 0; i < 3; ++i)
                    back[i] = got[i] * 4 + got[i] / 16;  // 6-bit component back to 8 bits
                if (c.exact) {
                    for (int i = 0; i < 3; ++i)
                        ASSERT_EQ(back[i], want[i]) << c.file << " frame " << decoded << " x " << x << " y " << y;
                } else {
                    // Lossy codecs: the nearest of the source colours must be the right one.
                    int best = -1, bestDist = 1 << 30;
                    // Finds the source colour with the smallest squared distance. The start value
                    // is far above the largest possible one, 3 * 255 * 255 = 195075, so the first
                    // colour is taken in any case.
                    for (int j = 0; j < kColourCount; ++j) {
                        int d = 0;
                        for (int i = 0; i < 3; ++i)
                            d += (back[i] - kColours[j][i]) * (back[i] - kColours[j][i]);
                        if (d < bestDist)
                            bestDist = d, best = j;
                    }
                    // Both sides are addresses of rows in kColours, so this compares which colour
                    // was chosen and not its components.
                    ASSERT_EQ(kColours[best], want) << c.file << " frame " << decoded << " x " << x << " y " << y;
                }
            }
        ++decoded;
    }
    EXPECT_EQ(decoded, n);
}

INSTANTIATE_TEST_SUITE_P(Layouts, AviPlayerRgbTest,
                         ::testing::Values(RgbCase{"rgb.avi", "rawvideo", "bgr24", true},
                                           RgbCase{"ffv1.mkv", "ffv1", "yuv444p", true},
                                           RgbCase{"mpeg4.avi", "mpeg4", "yuv420p", false}),
                         [](const auto& info) {
                             // GoogleTest allows only letters, digits and underscores in the name
                             // of a parameterised test, so "rgb.avi" becomes "rgb_avi". The names
                             // must also differ from each other, as these file names do.
                             std::string s = info.param.file;
                             for (char& ch : s)
                                 if (!isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return s;
                         });

TEST_F(AviPlayerTest, GreyFramesUseTheGreyRamp) {
    const int w = 16, h = 4;
    std::vector<std::vector<uint8_t>> frames(2, std::vector<uint8_t>(w * h * 3));
    for (int k = 0; k < 2; ++k)
        for (int i = 0; i < w * h; ++i)
            for (int c = 0; c < 3; ++c)
                frames[k][i * 3 + c] = static_cast<uint8_t>(i * 4 + k);
    std::string path = dir.file("grey.mkv");
    ASSERT_TRUE(fixtures::writeRgbVideo(path, w, h, frames, "ffv1", "gray"));
    AviPlayer* p = nullptr;
    ASSERT_EQ(avi_open(path.c_str(), 0, 0, &p), 1);
    avi_play(p, 0, 0);
    for (int k = 0; k < 2; ++k) {
        ASSERT_EQ(p->next_frame(), 1);
        std::vector<unsigned char> pixels = copyFrame(p);
        for (int i = 0; i < w * h; ++i)
            ASSERT_NEAR(pixels[i], i * 4 + k, 1) << "frame " << k << " pixel " << i;
        // The palette must be the ramp again, since grey frames bring no colours of their own.
        // Level 252 then shows as 63, the brightest 6-bit grey.
        EXPECT_EQ(paletteOf(p), greyRamp());
    }
}

}  // namespace

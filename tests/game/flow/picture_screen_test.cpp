// Picture screens: the picture file reader, the picture list shown page by page with its palettes, music and
// hooks, and the fatal records of missing palettes and pictures too large for the frame.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fixtures/child.h"
#include "fixtures/memory_frame.h"
#include "fixtures/palette_writer.h"
#include "fixtures/picture_writer.h"
#include "fixtures/tempdir.h"
#include "game/flow/game_flow_state.h"
#include "game/flow/game_rto.h"
#include "game/flow/picture_screen.h"
#include "game/flow/rto_steps.h"
#include "lib/dozuve/xgraph.h"
#include "lib/dozuve/xmouse.h"
#include "lib/zurur/xevent.h"
#include "lib/zurur/xrto.h"

namespace {

TEST(PictureFile, SizesWithinTheFrameAndMatchingTheFileAreRead) {
    PictureImage p;
    const std::vector<uint8_t> file = fixtures::encodePicture(3, 2, 5);
    ASSERT_TRUE(pictureRead(file.data(), file.size(), p).ok());
    EXPECT_EQ(p.width, 3);
    EXPECT_EQ(p.height, 2);
    // Pixel (x, y) is (x + 3y + 5): row 1 is 8, 9, 10.
    EXPECT_EQ(p.pixels, (std::vector<uint8_t>{5, 6, 7, 8, 9, 10}));
    // 800 by 600 is the largest size accepted: the cases below refuse 801 columns and 601 rows.
    const std::vector<uint8_t> full = fixtures::encodePicture(800, 600);
    EXPECT_TRUE(pictureRead(full.data(), full.size(), p).ok());
    EXPECT_EQ(p.width * p.height, 480000);
}

TEST(PictureFile, OversizedNegativeAndMismatchedFilesAreRefused) {
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
    };
    const Case cases[] = {
        {"wider than the frame", fixtures::encodePictureHeader(801, 1, 801)},
        {"higher than the frame", fixtures::encodePictureHeader(1, 601, 601)},
        {"negative width", fixtures::encodePictureHeader(-1, 1, 0)},
        {"negative height", fixtures::encodePictureHeader(2, -3, 0)},
        {"no columns", fixtures::encodePictureHeader(0, 5, 0)},
        {"no rows", fixtures::encodePictureHeader(5, 0, 0)},
        {"no pixels at all", fixtures::encodePictureHeader(0, 0, 0)},
        {"a pixel short", fixtures::encodePictureHeader(4, 4, 15)},
        {"a pixel too many", fixtures::encodePictureHeader(4, 4, 17)},
        {"cut in the header", {2, 0, 2}},
        {"empty", {}},
    };
    for (const Case& c : cases) {
        PictureImage p;
        // A marker value: a refused file must not write even the width into the caller's image.
        p.width = 7;
        const XLoadStatus status = pictureRead(c.file.data(), c.file.size(), p);
        EXPECT_FALSE(status.ok()) << c.what;
        EXPECT_STREQ(status.message, "Bad picture file") << c.what;
        // The status carries the size of the whole file, so the empty file reports 0 and the one
        // cut in its header 3.
        EXPECT_EQ(status.value, static_cast<int>(c.file.size())) << c.what;
        EXPECT_EQ(p.width, 7) << c.what;  // left unchanged
    }
}

TEST(PictureFile, PaletteNameReplacesTheLastThreeCharacters) {
    char out[64];
    picturePaletteName("resource/video/img/img6.bmp", out, sizeof out);
    EXPECT_STREQ(out, "resource/video/img/img6.pal");
    // A name shorter than three characters is replaced as a whole.
    picturePaletteName("ab", out, sizeof out);
    EXPECT_STREQ(out, "pal");
}

int fakeNow = 0;
int fakeTicks() { return fakeNow; }
// Time moves only here, and by at least 1 even for a delay of 0, so a loop that waits for a later
// tick still gets there.
void fakeDelay(int ms) { fakeNow += ms > 0 ? ms : 1; }
// The hooks are plain function pointers and their lambdas can't capture the fixture, so they reach
// its step list through this pointer. It is valid only between SetUp and TearDown.
std::vector<std::string>* trace = nullptr;
int pressEveryPass = 0;
// Runs as one of the pump's quant functions and stands for a user pressing a key again on every
// pass while pressEveryPass is set.
void pressPass() {
    if (pressEveryPass)
        imageKeyPressed = 1;
}

class PictureScreen : public ::testing::Test {
protected:
    fixtures::TempDir dir;
    // Must be declared after `dir`: it needs the path, and members are destroyed in reverse order,
    // so the working directory is left before the temporary one goes.
    fixtures::ScopedChdir here{dir.path()};
    // No picture pixel checked below has the value 77, so it marks places that nothing has drawn
    // on.
    fixtures::MemoryFrame frame{800, 600, 77};
    std::vector<std::string> steps;
    ShowImageRTO show;

    void SetUp() override {
        trace = &steps;
        fakeNow = 5000;
        xtTicksFunction = fakeTicks;
        xtDelayFunction = fakeDelay;
        xtPresentFunction = nullptr;
        // The pump's lists are a fresh program's at every test's start.
        xt_add_quant_function(pressPass, 7202);
        pressEveryPass = 0;
        gameFlowSteps.musicPlay = [](int t) { trace->push_back("musicPlay " + std::to_string(t)); };
        gameFlowSteps.musicQuant = [] { trace->push_back("musicQuant"); };
        // Only records the call and returns, leaving palette and frame as they were, so a test can
        // still look at them after the fade.
        gameFlowSteps.paletteFadeOut = [](unsigned char*, int step) {
            trace->push_back("fade out " + std::to_string(step));
        };
        gameFlowSteps.aciImageQuant = [] {
            trace->push_back("aciImageQuant");
            return 0;
        };
        // Logs the object's number and the one before it, so "init 11<0" is a first entry and
        // "init 11<11" the same object entered again for its next picture.
        rtoInitTrace = [](int id, int previous) {
            trace->push_back("init " + std::to_string(id) + "<" + std::to_string(previous));
        };
    }
    // The picture's Init installs key and mouse handlers. They are taken out here, and the trace
    // pointer is cleared because the list it points to dies with the fixture.
    void TearDown() override {
        xt_set_key_handlers(nullptr, nullptr);
        xgrMouse.set_press_handler(1, nullptr);
        xgrMouse.set_press_handler(2, nullptr);
        trace = nullptr;
    }

    // Picture and palette are made from the same seed, so a test can work out both. The files go
    // under resource/video/, where SHOW_IMAGE_VIDEO_DIR makes the screen look.
    static void writePicture(const std::string& name, int w, int h, int seed) {
        fixtures::writeBytes("resource/video/" + name + ".bmp", fixtures::encodePicture(w, h, seed));
        fixtures::writeBytes("resource/video/" + name + ".pal", fixtures::patternPalette(seed));
    }
};

TEST_F(PictureScreen, AListOfThreePicturesNeedsThreePressesAndChoosesMusicOnce) {
    writePicture("img/a", 4, 2, 10);
    writePicture("img/b", 3, 3, 20);
    writePicture("img/c", 2, 2, 30);
    // The table has to exist before the object is registered, and the object has to be registered
    // before the loop is started with its number.
    rto_table_create(RTO_TABLE_SLOTS);
    rto_register(&show);
    show.Count = 3;
    show.Index = 0;
    // Handed on once the last picture has ended. Here it ends the loop instead of naming another
    // object.
    show.NextID = -1;
    show.setPicture(0, "img/a.bmp", SHOW_IMAGE_VIDEO_DIR | SHOW_IMAGE_ENDING);
    show.setPicture(1, "img/b.bmp", SHOW_IMAGE_VIDEO_DIR | SHOW_IMAGE_BUFFERED);
    show.setPicture(2, "img/c.bmp", SHOW_IMAGE_VIDEO_DIR);
    // This value leads to "musicPlay 10" in the first Init. It reads -1 after the run, and the
    // later pictures log no music of their own.
    endTypeCopy = 4;
    pressEveryPass = 1;
    xt_run_loop(RTO_SHOW_IMAGE_ID);
    EXPECT_EQ(steps, (std::vector<std::string>{"init 11<0", "musicPlay 10", "musicQuant", "musicQuant", "fade out 32",
                                               "init 11<11", "musicQuant", "musicQuant", "fade out 32",
                                               "init 11<11", "musicQuant", "musicQuant", "fade out 32"}));
    EXPECT_EQ(endTypeCopy, -1);
    EXPECT_EQ(show.Index, 3);
    // The last picture is in the frame's top-left corner over the earlier ones (the recording fade leaves the
    // frame as it is), the frame beyond them is untouched, and its palette (entries 0..254) is on the screen.
    EXPECT_EQ(frame.at(0, 0), 30);
    // The encoder's pixel is x + 3y + seed: 1 + 3 + 30 = 34. The points below are chosen by size:
    // (2, 0) is outside the 2 by 2 picture c but inside b, (3, 1) is outside b but inside a, and
    // (4, 0) is outside all three.
    EXPECT_EQ(frame.at(1, 1), 34);
    EXPECT_EQ(frame.at(2, 0), 22);  // picture b, drawn with the sprite copy
    EXPECT_EQ(frame.at(3, 1), 16);  // picture a
    EXPECT_EQ(frame.at(4, 0), 77);
    unsigned char shown[768];
    xgrScreen.getpal(shown);
    const fixtures::Palette expected = fixtures::patternPalette(30);
    // 255 * 3 bytes leave out entry 255, which the picture's palette does not set.
    EXPECT_EQ(std::memcmp(shown, expected.data(), 255 * 3), 0);
    EXPECT_EQ(show.buffer, nullptr);  // the buffered picture was freed by its Finit
}

TEST_F(PictureScreen, AHeldKeyDoesNotEndThePictureAndTextPagesWaitForTheInterface) {
    writePicture("img/a", 4, 2, 10);
    show.Count = 1;
    show.setPicture(0, "img/a.bmp", SHOW_IMAGE_VIDEO_DIR | SHOW_IMAGE_BUFFERED);
    // Both flags are set before Init, as if a key and a button were still down from the screen
    // before. Init must clear them, or the picture would end on its first step.
    imageKeyPressed = 1;
    imageMousePressed = 1;
    show.Init(RTO_LOADING3_ID);
    EXPECT_EQ(imageKeyPressed, 0);
    EXPECT_EQ(imageMousePressed, 0);
    // 0 means that the picture stays on the screen. Any other result is the number of the object
    // to go to.
    EXPECT_EQ(show.Quant(), 0);
    ASSERT_NE(show.buffer, nullptr);
    EXPECT_EQ(show.width, 4);
    EXPECT_EQ(frame.at(3, 1), 16);
    // The hooks the picture installed end it.
    ASSERT_NE(xtPressHandler, nullptr);
    // Called directly, as the pump would on a key press. After it the next Quant ends the picture
    // and gives back NextID.
    xtPressHandler(44);
    show.NextID = 5;
    EXPECT_EQ(show.Quant(), 5);
    show.Finit();
    EXPECT_EQ(show.buffer, nullptr);

    // With text pages a key does nothing: the interface's step decides.
    show.Index = 0;
    show.setPicture(0, "img/a.bmp", SHOW_IMAGE_VIDEO_DIR | SHOW_IMAGE_TEXT_PAGES);
    show.Init(RTO_LOADING3_ID);
    imageKeyPressed = 1;
    EXPECT_EQ(show.Quant(), 0);
    // The key flag is still set from the step before, so the hook's answer is the only thing that
    // changes. Its non-zero result ends the page, with NextID still 5.
    gameFlowSteps.aciImageQuant = [] { return 1; };
    EXPECT_EQ(show.Quant(), 5);
}

TEST_F(PictureScreen, AMissingVideoPictureShowsABlackFrameWithThePaletteOfItsName) {
    // Only the palette is written. In the video directory a missing picture is no error, but its
    // palette must still be there.
    fixtures::writeBytes("resource/video/img/gone.pal", fixtures::patternPalette(3));
    show.Count = 1;
    show.setPicture(0, "img/gone.bmp", SHOW_IMAGE_VIDEO_DIR);
    show.Init(RTO_MAIN_MENU_ID);
    EXPECT_TRUE(show.ImageFlags[0] & SHOW_IMAGE_NONE);
    // Comparing with the checksum of a frame filled with 0 checks every pixel at once.
    EXPECT_EQ(frame.checksum(), fixtures::MemoryFrame(800, 600, 0).checksum());
    unsigned char shown[768];
    xgrScreen.getpal(shown);
    EXPECT_EQ(std::memcmp(shown, fixtures::patternPalette(3).data(), 255 * 3), 0);
}

TEST_F(PictureScreen, MissingPalettesAndOversizedPicturesEndTheProgramWithTheirRecord) {
    struct Case {
        const char* name;
        int flags;
        void (*prepare)();
        const char* record;
    };
    // In the first case the picture is missing too, yet the record names the palette, because a
    // missing picture is tolerated there. Without the video directory flag, as in the last case,
    // the missing picture itself is fatal.
    const Case cases[] = {
        {"img/gone.bmp", SHOW_IMAGE_VIDEO_DIR, [] {},
         "Abbort: CREATE/OPEN FAILURE code:1 val:0\nSubj:File name:resource/video/img/gone.pal\n"},
        {"img/big.bmp", SHOW_IMAGE_VIDEO_DIR,
         [] {
             // 801 columns are one too many. The value 1606 in the record is the file's size: 4
             // header bytes and 801 * 2 = 1602 pixels.
             fixtures::writeBytes("resource/video/img/big.bmp", fixtures::encodePictureHeader(801, 2, 1602));
             fixtures::writeBytes("resource/video/img/big.pal", fixtures::patternPalette(1));
         },
         "Abbort: Bad picture file code:1 val:1606\nSubj:resource/video/img/big.bmp\n"},
        {"plain.bmp", 0, [] { fixtures::writeBytes("plain.pal", fixtures::patternPalette(1)); },
         "Abbort: CREATE/OPEN FAILURE code:1 val:0\nSubj:File name:plain.bmp\n"},
    };
    for (const Case& c : cases) {
        // A fatal record ends the process, so each case runs in a child and is judged by its exit
        // code and log.
        const fixtures::ChildResult r = fixtures::runInChild([&] {
            c.prepare();
            show.Count = 1;
            show.setPicture(0, c.name, c.flags);
            show.Init(RTO_MAIN_MENU_ID);
        }, dir.path());
        EXPECT_EQ(r.exitCode, 1) << c.name;
        EXPECT_EQ(r.log, c.record) << c.name;
    }
}

}  // namespace

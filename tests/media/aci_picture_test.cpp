// The interface's picture files: BML frame sets in both forms, raw BMP pictures, XBM span pictures and terrain
// pieces; loading, drawing, recolouring and damaged files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/aci_picture_writer.h"
#include "fixtures/guarded_frame.h"
#include "fixtures/memory_frame.h"
#include "fixtures/tempdir.h"
#include "media/aci_picture.h"
#include "interface/interface_test_helpers.h"
#include "lib/dozuve/xgraph.h"
#include "menus/imap_draw.h"

namespace {

using fixtures::TempDir;

// Each byte is its index plus first, so a pixel's value tells its place in the file. Values wrap
// past 255, which the short arrays used here do not reach.
std::vector<uint8_t> counting(size_t n, int first = 1) {
    std::vector<uint8_t> out(n);
    for (size_t i = 0; i < n; ++i)
        out[i] = static_cast<uint8_t>(first + static_cast<int>(i));
    return out;
}

using interface_test::GuardedScreen;

TEST(BmlObject, FullFormWithThreeFrames) {
    TempDir dir;
    const std::vector<uint8_t> file = fixtures::encodeBml(4, 3, 3, counting(36), true, 7, 9);
    // The full header takes ten bytes, as it holds the place besides the three sizes; the pixels
    // are 4 * 3 * 3 = 36.
    ASSERT_EQ(file.size(), 10u + 36u);
    fixtures::writeFile(dir.file("p.bml"), file);
    bmlObject b;
    ASSERT_TRUE(b.load(dir.file("p.bml").c_str()));
    EXPECT_EQ(b.flags, BML_LOADED);
    EXPECT_EQ(b.SizeX, 4);
    EXPECT_EQ(b.SizeY, 3);
    EXPECT_EQ(b.SizeZ, 3);
    EXPECT_EQ(b.OffsX, 7);
    EXPECT_EQ(b.OffsY, 9);
    ASSERT_NE(b.frame(2), nullptr);
    // Frames lie one after another without gaps, 4 * 3 = 12 bytes each, so frame 2 starts at 24.
    EXPECT_EQ(b.frame(2) - b.frame(0), 24);
    EXPECT_EQ(b.frame(2)[0], 25);  // the 25th pixel byte
    // Valid frames are 0 to 2; an index at the count or below zero gives null instead of a pointer
    // outside the pixels.
    EXPECT_EQ(b.frame(3), nullptr);
    EXPECT_EQ(b.frame(-1), nullptr);
}

TEST(BmlObject, ShortFormHasSixHeaderBytesAndKeepsThePlace) {
    TempDir dir;
    const std::vector<uint8_t> file = fixtures::encodeBml(4, 3, 3, counting(36), false);
    ASSERT_EQ(file.size(), 6u + 36u);
    fixtures::writeFile(dir.file("s.bml"), file);
    bmlObject b;
    // This flag has to be set before the load, since it selects the short form. That form holds no
    // place, so the offsets set here must survive.
    b.flags = BML_NO_OFFSET;
    b.OffsX = 50;
    b.OffsY = 60;
    ASSERT_TRUE(b.load(dir.file("s.bml").c_str()));
    // Loading adds its own flag and keeps the one that chose the form.
    EXPECT_EQ(b.flags, BML_NO_OFFSET | BML_LOADED);
    EXPECT_EQ(b.SizeZ, 3);
    EXPECT_EQ(b.OffsX, 50);
    EXPECT_EQ(b.OffsY, 60);
    // Frame 1 starts after 12 bytes, and counting starts at 1, so its first pixel is 13.
    EXPECT_EQ(b.frame(1)[0], 13);
}

TEST(BmlObject, RawBmpIsOneFrameAndSizesComeFromTheFile) {
    TempDir dir;
    fixtures::writeFile(dir.file("i.bmp"), fixtures::encodeRawBmp(2, 2, {5, 6, 7, 8}));
    bmlObject b;
    b.SizeX = 30;  // sizes written in the script are replaced
    b.SizeY = 40;
    b.OffsX = 3;
    // The second argument selects the raw BMP form, which the flags then record. This form has a
    // single frame and no place, so OffsX stays at 3.
    ASSERT_TRUE(b.load(dir.file("i.bmp").c_str(), 1));
    EXPECT_EQ(b.flags, BML_BMP_FORM | BML_LOADED);
    EXPECT_EQ(b.SizeX, 2);
    EXPECT_EQ(b.SizeY, 2);
    EXPECT_EQ(b.SizeZ, 1);
    EXPECT_EQ(b.OffsX, 3);
    EXPECT_EQ(b.frames, (std::vector<uint8_t>{5, 6, 7, 8}));
}

TEST(BmlObject, ASecondLoadReplacesTheFirstAndANullNameUsesTheStoredOne) {
    TempDir dir;
    fixtures::writeFile(dir.file("a.bml"), fixtures::encodeBml(3, 2, 2, counting(12), true));
    fixtures::writeFile(dir.file("b.bml"), fixtures::encodeBml(1, 1, 1, {99}, true, 1, 2));
    bmlObject b;
    EXPECT_TRUE(b.load());  // no name at all: nothing happens
    EXPECT_EQ(b.flags, 0);
    EXPECT_TRUE(b.frames.empty());
    ASSERT_TRUE(b.load(dir.file("a.bml").c_str()));
    EXPECT_EQ(b.frames.size(), 12u);
    // One frame is 3 * 2 = 6 bytes.
    EXPECT_EQ(b.frame(1) - b.frame(0), 6);
    ASSERT_TRUE(b.load(dir.file("b.bml").c_str()));
    EXPECT_EQ(b.frames, (std::vector<uint8_t>{99}));
    // Changed in memory so that the reload is visible: without a fresh read the 1 would remain.
    b.frames[0] = 1;
    ASSERT_TRUE(b.load());  // the stored name, read again
    EXPECT_EQ(b.fname, dir.file("b.bml"));
    EXPECT_EQ(b.frames, (std::vector<uint8_t>{99}));
    // Only the pixels are released. BML_LOADED therefore does not prove that there are pixels, and
    // code that needs them has to look at the frames.
    b.free_data();
    EXPECT_TRUE(b.frames.empty());
    EXPECT_EQ(b.flags, BML_LOADED);  // the flags stay
}

TEST(BmlObject, LoadIntoFillsTheCallersBufferOfTheRightSize) {
    TempDir dir;
    fixtures::writeFile(dir.file("a.bml"), fixtures::encodeBml(2, 2, 1, {1, 2, 3, 4}, true, 5, 6));
    bmlObject b;
    std::vector<uint8_t> room(4, 0);
    ASSERT_TRUE(b.load_into(room.data(), room.size(), dir.file("a.bml").c_str()));
    EXPECT_EQ(room, (std::vector<uint8_t>{1, 2, 3, 4}));
    EXPECT_EQ(b.OffsX, 5);
    // The pixels go to the caller's buffer alone; the object takes only the header values.
    EXPECT_TRUE(b.frames.empty());
    std::vector<uint8_t> small(3, 7);
    // No name is passed, so the stored one is read again. Three bytes cannot hold the four pixels,
    // and the buffer must stay untouched rather than be partly filled.
    EXPECT_FALSE(b.load_into(small.data(), small.size()));
    EXPECT_EQ(small, (std::vector<uint8_t>(3, 7)));
}

TEST(BmlObject, DrawsFrameNWithByteZeroTransparent) {
    TempDir dir;
    fixtures::writeFile(dir.file("a.bml"), fixtures::encodeBml(2, 2, 2, {1, 0, 0, 2, 3, 3, 0, 3}, true, 1, 1));
    bmlObject b;
    ASSERT_TRUE(b.load(dir.file("a.bml").c_str()));
    fixtures::MemoryFrame frame(4, 4, 9);
    // The picture's place is (1, 1), so frame 0, with rows {1, 0} and {0, 2}, covers (1, 1) to (2,
    // 2). Its two zeros leave the background 9 showing.
    b.draw(0);
    EXPECT_EQ(frame.at(1, 1), 1);
    EXPECT_EQ(frame.at(2, 1), 9);
    EXPECT_EQ(frame.at(1, 2), 9);
    EXPECT_EQ(frame.at(2, 2), 2);
    b.draw_at(3, 3, 1);  // cut to the frame: only the top-left pixel is inside
    EXPECT_EQ(frame.at(3, 3), 3);
    b.draw(2);  // no such frame
    EXPECT_EQ(frame.at(1, 1), 1);
    // Recolouring changes the stored pixels of the whole picture, not just one frame or what is on
    // the screen. Here all the 3s happen to be in frame 1.
    b.recolour(3, 5);
    EXPECT_EQ(b.frames, (std::vector<uint8_t>{1, 0, 0, 2, 5, 5, 0, 5}));
}

TEST(BmlObject, DamagedFilesFailAndZeroSizesGiveAnEmptyPicture) {
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
        aciPictureForm form;
        bool ok;
        size_t pixels;
    };
    // The header promises 4 * 3 * 3 = 36 pixels and 35 follow.
    std::vector<uint8_t> cut = fixtures::encodeBml(4, 3, 3, counting(35), true);
    // A size of zero is valid and gives no pixels, while a negative size is refused. Bytes left
    // over after the last picture are ignored, so a 1 by 1 picture with two bytes gives one pixel.
    const Case cases[] = {
        {"one pixel short", cut, aciPictureForm::Full, false, 0},
        {"header cut", {4, 0, 3}, aciPictureForm::Short, false, 0},
        {"negative width", fixtures::encodeBml(-2, 3, 1, counting(10), false), aciPictureForm::Short, false, 0},
        {"zero frames", fixtures::encodeBml(4, 3, 0, {}, true), aciPictureForm::Full, true, 0},
        {"zero width bmp", fixtures::encodeRawBmp(0, 5, {}), aciPictureForm::Bmp, true, 0},
        {"bytes beyond the pictures", fixtures::encodeRawBmp(1, 1, {4, 4}), aciPictureForm::Bmp, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        aciPictureHeader h;
        // Three old pixels are put in first, so the cases that give an empty picture show that the
        // vector is really replaced.
        std::vector<uint8_t> pixels(3, 1);
        const XLoadStatus s = aciReadPicture(c.file.data(), c.file.size(), c.form, "x.bml", h, pixels);
        EXPECT_EQ(s.ok(), c.ok);
        if (c.ok) {
            EXPECT_EQ(pixels.size(), c.pixels);
        } else {
            EXPECT_STREQ(s.message, "Bad picture file");
            EXPECT_EQ(s.subject, "x.bml");
        }
    }
    bmlObject b;
    const XLoadStatus missing = b.load("no/such.bml");
    EXPECT_STREQ(missing.message, "CREATE/OPEN FAILURE");
    EXPECT_EQ(missing.subject, "File name:no/such.bml");
}

TEST(IbsObject, LoadComputesCentreAndHalfSizes) {
    TempDir dir;
    fixtures::writeFile(dir.file("panel.xbm"),
                        fixtures::encodeXbm(10, 20, 7, 5, {{1, 0, {1, 2}}, {0, 4, {3, 4, 5, 6, 7, 8, 9}}}, 11, 12));
    ibsObject x;
    // The name is given without its extension; the load adds ".xbm" itself.
    ASSERT_TRUE(x.load(dir.file("panel").c_str()));
    EXPECT_EQ(x.PosX, 10);
    EXPECT_EQ(x.PosY, 20);
    EXPECT_EQ(x.reserved[0], 11);
    EXPECT_EQ(x.reserved[1], 12);
    EXPECT_EQ(x.SizeX, 7);
    EXPECT_EQ(x.SizeY, 5);
    // Half sizes round down, 7 / 2 = 3 and 5 / 2 = 2, and the centre is the position plus the half
    // size: 10 + 3 = 13 and 20 + 2 = 22.
    EXPECT_EQ(x.SideX, 3);
    EXPECT_EQ(x.SideY, 2);
    EXPECT_EQ(x.CenterX, 13);
    EXPECT_EQ(x.CenterY, 22);
    // The closing 4 bytes are the end mark. Each span takes 12 bytes ahead of its pixels, here 2
    // and then 7 of them, 37 in all.
    EXPECT_EQ(x.dataSize, 4 + (12 + 2) + (12 + 7));
    EXPECT_EQ(x.bGroundID, -1);
    x.free();
    EXPECT_TRUE(x.data.empty());
    // With no name this load fails, where a bmlObject that has no name reports success and does
    // nothing.
    EXPECT_STREQ(x.load().message, "Bad XBM name");
}

TEST(IbsObject, SpansAreCopiedUnchangedAndCutAtTheFrameEdge) {
    fixtures::GuardedFrame f(8, 4, 0xEE);
    GuardedScreen screen(f);
    ibsObject x;
    // The box reaches past the frame's right edge: the second span's last bytes fall outside it.
    const std::vector<uint8_t> image =
        fixtures::encodeXbm(5, 1, 6, 3, {{0, 0, {0, 1}}, {1, 2, {2, 3, 4, 5, 6}}});
    // The box covers columns 5 to 10 and the frame ends at 7. The second span starts at 5 + 1 = 6
    // in row 1 + 2 = 3, so its 2 and 3 are drawn and its 4, 5 and 6 are cut.
    ASSERT_TRUE(x.read(image.data(), image.size(), "t.xbm"));
    x.redraw();
    EXPECT_EQ(f.at(5, 1), 0);  // no transparency
    EXPECT_EQ(f.at(6, 1), 1);
    EXPECT_EQ(f.at(7, 1), 0xEE);
    EXPECT_EQ(f.at(5, 3), 0xEE);
    EXPECT_EQ(f.at(6, 3), 2);
    EXPECT_EQ(f.at(7, 3), 3);
    // A span left of and above the frame is cut too.
    const std::vector<uint8_t> left = fixtures::encodeXbm(-2, -1, 4, 2, {{0, 0, {7, 7}}, {0, 1, {8, 8, 8}}});
    // The first span falls in row -1 and vanishes. The second is in row 0 from column -2 to 0, so
    // only its last pixel is inside.
    ASSERT_TRUE(x.read(left.data(), left.size(), "t.xbm"));
    x.redraw();
    EXPECT_EQ(f.at(0, 0), 8);
    EXPECT_EQ(f.at(1, 0), 0xEE);
}

TEST(IbsObject, AFirstLengthOfZeroDrawsNothing) {
    fixtures::MemoryFrame frame(8, 8, 4);
    ibsObject x;
    const std::vector<uint8_t> image = fixtures::encodeXbm(0, 0, 8, 8, {});
    ASSERT_TRUE(x.read(image.data(), image.size(), "t.xbm"));
    // The four bytes are the end mark alone: a length of zero ends the list, even when it is the
    // first.
    EXPECT_EQ(x.dataSize, 4);
    const uint32_t before = frame.checksum();
    x.redraw();
    EXPECT_EQ(frame.checksum(), before);
}

TEST(IbsObject, SpansOutsideTheBoxOrWithoutAnEndAreRefused) {
    struct Case {
        const char* what;
        std::vector<uint8_t> image;
    };
    std::vector<uint8_t> noEnd = fixtures::encodeXbm(0, 0, 4, 4, {{0, 0, {1}}});
    // Takes the 4-byte end mark off the end, leaving a valid span with nothing after it.
    noEnd.resize(noEnd.size() - 4);
    // The size was 12 + 1 + 4 = 17, so its low byte drops to 13 without a borrow. Without this
    // step the image would be refused for its size, not for the absent end mark.
    noEnd[24] -= 4;  // the size field matches the cut data
    std::vector<uint8_t> negativeSize = fixtures::encodeXbm(0, 0, 4, 4, {{0, 0, {1}}});
    // Byte 27 is the top byte of the little-endian size at 24, so 0xff there makes the size
    // negative.
    negativeSize[27] = 0xff;
    // A span has to lie wholly inside its 4 by 4 box: starting at column 1 with 4 pixels it would
    // end at 5, and row 4 is one below the last. Reading refuses such spans, while a span inside a
    // box that reaches past the frame is accepted and cut when drawn.
    const Case cases[] = {
        {"too long", fixtures::encodeXbm(0, 0, 4, 4, {{1, 0, {1, 2, 3, 4}}})},
        {"below", fixtures::encodeXbm(0, 0, 4, 4, {{0, 4, {1}}})},
        {"negative dx", fixtures::encodeXbm(0, 0, 4, 4, {{-1, 0, {1}}})},
        {"negative dy", fixtures::encodeXbm(0, 0, 4, 4, {{0, -1, {1}}})},
        {"size past the file", fixtures::encodeXbm(0, 0, 4, 4, {{0, 0, {1}}}, 0, 0, 100)},
        {"negative size", negativeSize},
        {"no end mark", noEnd},
        {"header cut", {1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ibsObject x;
        const XLoadStatus s = x.read(c.image.data(), c.image.size(), "t.xbm");
        EXPECT_STREQ(s.message, "Bad XBM file");
        EXPECT_TRUE(x.data.empty());
    }
}

TEST(TerrainPiece, PlanesAndPlaceAsRead) {
    TempDir dir;
    // Three planes of 2 * 3 = 6 bytes, filled from 1 to 18, so the planes start with 1, 7 and 13.
    std::vector<uint8_t> planes = counting(2 * 3 * 3);
    fixtures::writeFile(dir.file("piece.dat"), fixtures::encodeTerrainPiece(2, 3, 3, 640, 12, planes));
    aciTerrainPiece p;
    ASSERT_TRUE(aciLoadTerrainPiece(dir.file("piece.dat").c_str(), p));
    EXPECT_EQ(p.width, 2);
    EXPECT_EQ(p.height, 3);
    EXPECT_EQ(p.planes, 3);
    EXPECT_EQ(p.x, 640);
    EXPECT_EQ(p.y, 12);
    ASSERT_NE(p.plane(0), nullptr);
    EXPECT_EQ(p.plane(0)[0], 1);  // heights
    EXPECT_EQ(p.plane(1)[0], 7);  // attributes
    EXPECT_EQ(p.plane(2)[5], 18);
    EXPECT_EQ(p.plane(3), nullptr);
    aciPutTerrainPiece(p);
    // Two planes of six bytes need 12 and only 11 are given.
    const std::vector<uint8_t> cut = fixtures::encodeTerrainPiece(2, 3, 2, 0, 0, counting(11));
    const XLoadStatus s = aciReadTerrainPiece(cut.data(), cut.size(), "piece.dat", p);
    EXPECT_STREQ(s.message, "Bad terrain piece");
    EXPECT_EQ(p.x, 640);  // a failed read leaves the piece as it was
    const std::vector<uint8_t> negative = fixtures::encodeTerrainPiece(2, -3, 2, 0, 0, counting(12));
    EXPECT_FALSE(aciReadTerrainPiece(negative.data(), negative.size(), "piece.dat", p));
    // No planes at all is a valid piece: the read succeeds and even plane 0 is then null, so
    // callers have to test the pointer and not just the status.
    const std::vector<uint8_t> empty = fixtures::encodeTerrainPiece(4, 4, 0, 1, 1, {});
    ASSERT_TRUE(aciReadTerrainPiece(empty.data(), empty.size(), "piece.dat", p));
    EXPECT_EQ(p.plane(0), nullptr);
}

}  // namespace

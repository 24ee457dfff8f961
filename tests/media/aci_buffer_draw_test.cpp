// The interface's buffer drawing: the two line forms, flood fill, the hexagon cell mask (a golden picture),
// colour replacement, sprite copies, span pictures and frames, each kept inside its buffer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/aci_picture_writer.h"
#include "fixtures/golden_frame.h"
#include "fixtures/guarded_frame.h"
#include "fixtures/le_bytes.h"
#include "media/aci_buffer_draw.h"
#include "interface/interface_test_helpers.h"

namespace {

using fixtures::GuardedFrame;
using interface_test::bufferOf;

// The buffer's rows as text: '.' for 0, the digit for 1 to 9.
std::vector<std::string> rowsOf(const std::vector<uint8_t>& pixels, int width) {
    std::vector<std::string> rows;
    for (size_t i = 0; i < pixels.size(); i += static_cast<size_t>(width)) {
        std::string row;
        for (int x = 0; x < width; ++x) {
            const uint8_t v = pixels[i + static_cast<size_t>(x)];
            row += v ? static_cast<char>('0' + v) : '.';
        }
        rows.push_back(row);
    }
    return rows;
}

TEST(BufferLines, EightAndFourConnected) {
    std::vector<uint8_t> pixels(16, 0);
    aciLine(0, 0, 3, 3, 1, aciBuffer{pixels.data(), 4, 4});
    aciLine(3, 0, 0, 1, 2, aciBuffer{pixels.data(), 4, 4});
    EXPECT_EQ(rowsOf(pixels, 4), (std::vector<std::string>{"1.22", "22..", "..1.", "...1"}));
    std::fill(pixels.begin(), pixels.end(), 0);
    aciLine4(0, 0, 3, 3, 1, aciBuffer{pixels.data(), 4, 4});
    EXPECT_EQ(rowsOf(pixels, 4), (std::vector<std::string>{"11..", ".11.", "..11", "...1"}));
    std::fill(pixels.begin(), pixels.end(), 0);
    aciLine4(3, 3, 0, 0, 1, aciBuffer{pixels.data(), 4, 4});  // backwards: the x step comes first
    EXPECT_EQ(rowsOf(pixels, 4), (std::vector<std::string>{"1...", "11..", ".11.", "..11"}));
}

TEST(BufferFloodFill, FillsTheInsideOfARingOnly) {
    std::vector<uint8_t> pixels = {0, 0, 0, 0, 0,  //
                                   0, 1, 1, 1, 0,  //
                                   0, 1, 0, 1, 0,  //
                                   0, 1, 0, 1, 0,  //
                                   0, 1, 1, 1, 0};
    aciFloodFill(2, 2, 0, 2, 5, 5, pixels.data());
    EXPECT_EQ(rowsOf(pixels, 5), (std::vector<std::string>{".....", ".111.", ".121.", ".121.", ".111."}));
    aciFloodFill(0, 0, 0, 3, 5, 5, pixels.data());  // the outside, around the ring
    EXPECT_EQ(rowsOf(pixels, 5), (std::vector<std::string>{"33333", "31113", "31213", "31213", "31113"}));
    aciFloodFill(5, 0, 3, 4, 5, 5, pixels.data());  // a start outside the buffer does nothing
    EXPECT_EQ(pixels[0], 3);
}

TEST(BufferHexMask, CellSizeTwentyGolden) {
    const std::vector<uint8_t> mask = aciMakeHexMask(20);
    ASSERT_EQ(mask.size(), 21u * 21u);
    auto at = [&](int x, int y) { return mask[static_cast<size_t>(y * 21 + x)]; };
    EXPECT_EQ(at(10, 0), 1);   // the top point
    EXPECT_EQ(at(10, 20), 1);  // the bottom point
    EXPECT_EQ(at(0, 10), 1);   // the left side
    EXPECT_EQ(at(20, 10), 1);  // the right side
    EXPECT_EQ(at(10, 10), 2);
    EXPECT_EQ(at(0, 0), 0);
    EXPECT_EQ(at(20, 20), 0);
    EXPECT_EQ(at(1, 1), 0);
    // The picture shows 0 as black, the outline (1) white and the inside (2) mid grey.
    std::vector<uint8_t> shown(mask.size());
    for (size_t i = 0; i < mask.size(); ++i)
        shown[i] = mask[i] == 1 ? 255 : mask[i] == 2 ? 128 : 0;
    fixtures::Palette grey(256);
    for (int i = 0; i < 256; ++i)
        grey[static_cast<size_t>(i)] = {static_cast<unsigned char>(i), static_cast<unsigned char>(i),
                                        static_cast<unsigned char>(i)};
    fixtures::expectGoldenFrame("interface", "hex_mask_20", 21, 21, shown, grey);
    EXPECT_TRUE(aciMakeHexMask(0).empty());
    EXPECT_EQ(aciMakeHexMask(4).size(), 25u);
}

TEST(BufferRecolourAndSprites, CopiesSkipZeroAndTheSecondFormOnlyRaises) {
    std::vector<uint8_t> pixels = {1, 2, 1, 3};
    aciRecolour(1, 7, 2, 2, pixels.data());
    EXPECT_EQ(pixels, (std::vector<uint8_t>{7, 2, 7, 3}));
    const std::vector<uint8_t> sprite = {0, 5, 6, 1};
    std::vector<uint8_t> under = {4, 4, 4, 4, 4, 4, 4, 4, 4};
    aciPutSprite(1, 1, 2, 2, sprite.data(), aciBuffer{under.data(), 3, 3});
    EXPECT_EQ(under, (std::vector<uint8_t>{4, 4, 4, 4, 4, 5, 4, 6, 1}));
    std::vector<uint8_t> above = {4, 4, 4, 4, 4, 4, 4, 4, 4};
    aciPutSpriteAbove(1, 1, 2, 2, sprite.data(), aciBuffer{above.data(), 3, 3});
    EXPECT_EQ(above, (std::vector<uint8_t>{4, 4, 4, 4, 4, 5, 4, 6, 4}));
}

TEST(BufferFrames, BorderAndFill) {
    std::vector<uint8_t> pixels(20, 0);
    aciFrame(0, 0, 5, 4, 2, 1, 1, aciBuffer{pixels.data(), 5, 4});
    EXPECT_EQ(rowsOf(pixels, 5), (std::vector<std::string>{"11111", "12221", "12221", "11111"}));
    std::fill(pixels.begin(), pixels.end(), 0);
    aciFrame(1, 0, 3, 3, 2, 1, 0, aciBuffer{pixels.data(), 5, 4});
    EXPECT_EQ(rowsOf(pixels, 5), (std::vector<std::string>{".111.", ".1.1.", ".111.", "....."}));
    std::fill(pixels.begin(), pixels.end(), 0);
    aciFrame(0, 0, 2, 4, 2, 1, 1, aciBuffer{pixels.data(), 5, 4});  // narrower than 3: no fill
    EXPECT_EQ(rowsOf(pixels, 5), (std::vector<std::string>{"11...", "11...", "11...", "11..."}));
}

TEST(BufferDrawing, NothingIsWrittenOutsideTheBuffer) {
    GuardedFrame f(6, 5, 0);
    const aciBuffer buf = bufferOf(f);
    aciLine(-10, -3, 20, 9, 1, buf);
    aciLine4(7, -2, -4, 8, 2, buf);
    aciLine(-100, 2, 100, 2, 3, buf);
    aciLine(2147483647, -2147483647 - 1, 2147483600, -2147483600, 3, buf);
    const std::vector<uint8_t> sprite(16, 9);
    aciPutSprite(4, 3, 4, 4, sprite.data(), buf);
    aciPutSprite(-2, -2, 4, 4, sprite.data(), buf);
    aciPutSpriteAbove(5, -3, 4, 4, sprite.data(), buf);
    aciPutSprite(2147483647, 2147483647, 4, 4, sprite.data(), buf);
    aciFrame(-2, 3, 10, 9, 4, 5, 1, buf);
    aciFrame(-2147483647, -2147483647, 2147483647, 2147483647, 4, 5, 1, buf);
    EXPECT_EQ(f.at(0, 0), 9);  // the second sprite's last pixels
    EXPECT_EQ(f.at(5, 3), 5);  // the frame's top row over the first sprite
    EXPECT_EQ(f.at(5, 4), 4);  // and its inside
    EXPECT_EQ(f.at(0, 3), 5);  // the frame's left column falls outside; its top row runs through row 3
}

TEST(BufferSpans, CutToTheFrame) {
    GuardedFrame f(6, 3, 0xEE);
    interface_test::GuardedScreen screen(f);
    std::vector<uint8_t> picture;
    auto span = [&](int dx, int dy, std::vector<uint8_t> bytes) {
        fixtures::putLE32(picture, static_cast<uint32_t>(bytes.size()));
        fixtures::putLE32(picture, static_cast<uint32_t>(dx));
        fixtures::putLE32(picture, static_cast<uint32_t>(dy));
        picture.insert(picture.end(), bytes.begin(), bytes.end());
    };
    span(-2, 0, {1, 2, 3});
    span(4, 1, {4, 5, 6});
    span(0, 5, {7});
    span(0, -1, {0, 0, 8});
    fixtures::putLE32(picture, 0);
    aciPutSpans(0, 0, picture.data(), picture.size());
    EXPECT_EQ(f.at(0, 0), 3);
    EXPECT_EQ(f.at(4, 1), 4);
    EXPECT_EQ(f.at(5, 1), 5);
    aciPutSpans(0, 2, picture.data(), picture.size() - 6);  // the walk stops at the end of the bytes
    EXPECT_EQ(f.at(0, 2), 3);
    EXPECT_EQ(f.at(2, 1), 0xEE);  // the cut last span is not drawn
    aciPutSpans(0, 2, picture.data(), picture.size());
    EXPECT_EQ(f.at(1, 1), 0);  // span bytes are copied as they are, 0 too
    EXPECT_EQ(f.at(2, 1), 8);
}

}  // namespace

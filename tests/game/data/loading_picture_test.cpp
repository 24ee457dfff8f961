// Tests of the loading pictures: the header, the pixels and the refused sizes, the choice and the fades.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "fixtures/game_data_writer.h"
#include "fixtures/tempdir.h"
#include "game/data/loading_picture.h"

namespace {

std::vector<uint8_t> pal(uint8_t v) { return std::vector<uint8_t>(768, v); }

void writePicture(const std::string& root, const std::string& name, int w, int h, size_t pixelCount) {
    fixtures::makeDirs(root + "/resource/video/svs");
    std::vector<uint8_t> pixels(pixelCount);
    for (size_t i = 0; i < pixelCount; ++i) pixels[i] = static_cast<uint8_t>(i);
    std::vector<uint8_t> bytes = fixtures::loadingPictureBytes(pal(5), w, h, pixels);
    fixtures::writeFile(root + "/resource/video/svs/" + name, std::vector<unsigned char>(bytes.begin(), bytes.end()));
}

std::vector<std::vector<uint8_t>> uploads;
void record(const uint8_t* p) { uploads.emplace_back(p, p + 768); }

}  // namespace

TEST(LoadingPicture, HeaderThenPixels) {
    fixtures::TempDir dir;
    writePicture(dir.path(), "a.bmp", 4, 3, 12);
    fixtures::ScopedChdir cd(dir.path());
    LoadingPicture p;
    load_loading_picture(p, "a.bmp");
    ASSERT_STREQ(p.path, "resource/video/svs/a.bmp");
    EXPECT_EQ(p.width, 4);
    EXPECT_EQ(p.height, 3);
    EXPECT_EQ(p.palette[0], 5);
    EXPECT_EQ(p.pixels, nullptr);
    ASSERT_TRUE(read_loading_picture_pixels(p, 800, 600).ok());
    EXPECT_EQ(p.pixels[0], 0);
    EXPECT_EQ(p.pixels[11], 11);
    delete[] p.pixels;
    delete[] p.path;
}

TEST(LoadingPicture, RefusedPictures) {
    fixtures::TempDir dir;
    struct Case {
        const char* what;
        int w, h;
        size_t pixels;
    };
    const Case cases[] = {
        {"taller than the frame", 8, 7, 56},
        {"wider than the frame", 9, 2, 18},
        {"fewer pixels than its size", 8, 6, 47},
        {"zero height", 8, 0, 0},
        {"negative width", -8, 2, 0},
    };
    fixtures::ScopedChdir cd(dir.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writePicture(dir.path(), "p.bmp", c.w, c.h, c.pixels);
        LoadingPicture p;
        load_loading_picture(p, "p.bmp");
        ASSERT_NE(p.path, nullptr);
        EXPECT_FALSE(read_loading_picture_pixels(p, 8, 6).ok());
        EXPECT_EQ(p.pixels, nullptr);
        delete[] p.path;
    }
    LoadingPicture none;
    load_loading_picture(none, "absent.bmp");
    EXPECT_EQ(none.path, nullptr);
    EXPECT_FALSE(read_loading_picture_pixels(none, 8, 6).ok());
    // A file shorter than palette and sizes keeps no path.
    fixtures::writeFile(dir.path() + "/resource/video/svs/short.bmp", std::string(770, '\1'));
    LoadingPicture shortOne;
    load_loading_picture(shortOne, "short.bmp");
    EXPECT_EQ(shortOne.path, nullptr);
}

TEST(LoadingPicture, ChoiceByScreenWidth) {
    LoadingPicture p[4];
    const int widths[4] = {640, 800, 640, 800};
    for (int i = 0; i < 4; ++i) p[i].width = widths[i];
    struct Case {
        uint32_t r;
        int count, width, expected;
    };
    const Case cases[] = {
        {1, 4, 800, 1},   // picture r has the width
        {2, 4, 800, 3},   // the first later one
        {7, 4, 800, 3},   // r mod count = 3
        {4, 4, 800, 1},   // r mod count = 0: first later one
        {3, 3, 800, 1},   // r mod count = 0 with a count of three: the first later one
        {2, 3, 800, 1},   // after 2 nothing, from the start picture 1
        {0, 4, 1024, -1}, // no picture of that width
        {0, 0, 800, -1},  // no pictures
    };
    for (const Case& c : cases) EXPECT_EQ(choose_loading_picture(c.r, c.count, p, c.width), c.expected) << c.r;
}

TEST(LoadingPicture, FadesRunTwoHundredStepsToTheirTarget) {
    std::vector<uint8_t> from(768, 0), to(768, 0);
    to[0] = 63;
    to[1] = 32;
    to[2] = 1;
    uploads.clear();
    loading_fade(from.data(), to.data(), record);
    ASSERT_EQ(uploads.size(), 200u);
    EXPECT_EQ(uploads[99][0], 31);   // 100 steps of 63/200: 31.5 truncated
    EXPECT_EQ(uploads[99][1], 15);   // 100 steps of 10485/65536 each
    EXPECT_EQ(uploads[198][0], 62);
    EXPECT_EQ(uploads[199], to);     // the last step lands on the target

    uploads.clear();
    loading_fade(to.data(), from.data(), record);
    ASSERT_EQ(uploads.size(), 200u);
    EXPECT_EQ(uploads[0][0], 62);
    EXPECT_EQ(uploads[199], from);
}

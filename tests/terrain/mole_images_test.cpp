// The crater pictures file: frames read in order, damaged files refused without change.
#include <gtest/gtest.h>

#include <vector>

#include "fixtures/child.h"
#include "fixtures/tempdir.h"
#include "terrain/terrain_marks.h"

namespace {

TEST(MoleImages, FramesAreReadInOrderAndDamagedFilesAreRefused) {
    // 2 x 1 pixels, two frames: 1 2 then 3 4.
    const std::vector<uint8_t> good = {2, 0, 1, 0, 2, 0, 1, 2, 3, 4};
    MoleImageSet set;
    XReader goodIn(good);
    ASSERT_TRUE(read_mole_images(goodIn, set).ok());
    EXPECT_EQ(set.frameCount, 2);
    EXPECT_EQ(set.frame(1)[0], 3);
    EXPECT_EQ(set.frame(1)[1], 4);
    const std::vector<std::vector<uint8_t>> bad = {
        {2, 0, 1, 0, 2, 0, 1, 2, 3},   // a pixel short
        {0xff, 0xff, 1, 0, 1, 0, 1},   // negative width
        {2, 0, 1, 0, 0xfe, 0xff},      // negative count
        {2, 0, 1},                     // cut header
    };
    for (const auto& file : bad) {
        XReader in(file);
        const XLoadStatus status = read_mole_images(in, set);
        EXPECT_STREQ(status.message, "Bad mole image file");
        EXPECT_EQ(status.value, static_cast<int>(file.size()));
        EXPECT_EQ(set.frameCount, 2);  // unchanged
    }
}

TEST(MoleImages, AMissingFileIsTheStreamsOpenFailure) {
    fixtures::TempDir dir;
    const fixtures::ChildResult r =
        fixtures::runInChild([] { xtAbortOnFailure(load_mole_images("resource/bml/mole.bml")); }, dir.path());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.log, "Abbort: CREATE/OPEN FAILURE code:1 val:0\nSubj:File name:resource/bml/mole.bml\n");
}

}  // namespace

// The model catalogue refuses an entry whose size would scale to nothing or less: the record names "game.lst",
// where the bad value stands, and the model's number.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/c3d_writer.h"
#include "fixtures/child.h"
#include "fixtures/common_prm_writer.h"
#include "fixtures/tempdir.h"
#include "terrain/model_catalogue.h"
#include "terrain/parser.h"

namespace {

// A "game.lst" of two cube models of the sizes, with the model and parameter files in a directory of its own.
struct TwoModels {
    fixtures::TempDir dir;
    fixtures::ScopedChdir here{dir.path()};
    TwoModels(const std::string& maxSize, const std::string& first, const std::string& second) {
        fixtures::writeM3D("car.m3d", fixtures::cubeVehicle());
        fixtures::writeParameterFiles(".");
        fixtures::writeFile("game.lst", "NumModel 2\nMaxSize " + maxSize + "\nModelNum 0\n  Name \"car.m3d\"\n  Size " +
                                            first + "\n  NameID A\nModelNum 1\n  Name \"car.m3d\"\n  Size " + second +
                                            "\n  NameID B\n");
    }
};

TEST(ModelCatalogueSize, ASizeThatScalesToNothingOrLessIsRefusedNamingGameLst) {
    struct Case {
        const char* what;
        const char* maxSize;
        const char* first;
        const char* second;
        int value;  // the refused model's number
    } cases[] = {
        {"size 0", "2.0", "0.0", "1.0", 0},
        {"negative size", "2.0", "1.0", "-1.0", 1},
        {"so small that it truncates to 0", "2.0", "1.0", "0.005", 1},
        {"negative MaxSize", "-2.0", "1.0", "1.0", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TwoModels files(c.maxSize, c.first, c.second);
        Parser file("game.lst");
        ModelList list;
        const XLoadStatus s = list.read(file);
        EXPECT_FALSE(s.ok());
        EXPECT_STREQ(s.message, "Bad Model Size");
        EXPECT_EQ(s.subject, "game.lst");
        EXPECT_EQ(s.value, c.value);
        list.free();
        // Loading the catalogue writes that record and ends the program.
        const fixtures::ChildResult r = fixtures::runInChild(
            [] {
                Parser again("game.lst");
                ModelList l;
                l.load(again);
            },
            files.dir.path());
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.log, "Abbort: Bad Model Size code:1 val:" + std::to_string(c.value) + "\nSubj:game.lst\n");
    }
}

TEST(ModelCatalogueSize, TheSmallestSizeThatScalesToOneLoads) {
    // 0.0079 * 256 / 2 = 1.01: scale 1/256.
    TwoModels files("2.0", "0.0079", "2.0");
    Parser file("game.lst");
    ModelList list;
    ASSERT_TRUE(list.read(file).ok());
    EXPECT_EQ(list.models[0].scale_size, 1 / 256.0);
    EXPECT_EQ(list.models[1].scale_size, 1.0);
    list.free();
}

}  // namespace

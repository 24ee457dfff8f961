// Tests of the change of world with a loading picture: the picture drawn, the fades, the world switched.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "dynamics/motion_scale.h"
#include "fixtures/game_data_writer.h"
#include "fixtures/creature_models.h"
#include "fixtures/location_list_writer.h"
#include "fixtures/memory_frame.h"
#include "fixtures/palette_writer.h"
#include "fixtures/tempdir.h"
#include "fixtures/track_writer.h"
#include "fixtures/vot_writer.h"
#include "fixtures/world_writer.h"
#include "core/current_world.h"
#include "game/flow/game_start.h"
#include "game/data/loading_picture.h"
#include "core/view_state.h"
#include "game/data/world_life.h"
#include "core/world_object.h"
#include "lib/dozuve/xgraph.h"
#include "lib/dozuve/xmouse.h"
#include "terrain/vmap.h"
#include "terrain/world_palette.h"
#include "units/action_dispatcher.h"
#include "core/core_state.h"
#include "dynamics/dynamics_state.h"
#include "world/mobile_location.h"
#include "game/data/game_data_state.h"

namespace {

// Runs change_world_with_picture on a tiny world and an 8 by 6 loading picture, and checks the
// frame, the palettes and the world state it leaves behind. SetUp writes the files and builds the
// map and the palette buffers, which must exist before a world change. Each test then enters the
// directory, makes a frame, loads the picture list and changes worlds. The second argument decides
// whether the new world is opened at once or left pending.
class WorldChange : public ::testing::Test {
protected:
    fixtures::CreatureModels creatures;
    void SetUp() override {
        XGR_ScreenWidth = 8;
        XGR_ScreenHeight = 6;
        fixtures::writeFile(dir.path() + "/level.lst", fixtures::levelListText("t.trk"));
        fixtures::writeTrackFile(dir.path() + "/t.trk", {});
        fixtures::writeMlvotResources(dir.path());
        fixtures::makeDirs(dir.path() + "/resource/video/svs");
        std::vector<uint8_t> pixels(48);
        // Pixel i holds 100 + i, so a value in the frame tells which pixel of the picture was
        // drawn there.
        for (int i = 0; i < 48; ++i) pixels[i] = static_cast<uint8_t>(100 + i);
        std::vector<uint8_t> bytes = fixtures::loadingPictureBytes(std::vector<uint8_t>(768, 40), 8, 6, pixels);
        fixtures::writeFile(dir.path() + "/resource/video/svs/p.bmp",
                            std::vector<unsigned char>(bytes.begin(), bytes.end()));
        // A small world listed five times, so that worlds 0 to 4 open, with its palette and the objects' palette;
        // the map and the palette buffers are made as the game makes them before any world change.
        const fixtures::World world = fixtures::makeWorld("w", "worlds/w0/", 8, false);
        fixtures::writeFile(dir.path() + "/wrlds.dat", fixtures::worldListText({world, world, world, world, world}));
        fixtures::writeWorld(dir.path(), world);
        fixtures::writeFile(dir.path() + "/" + world.dir + "level.lst", fixtures::levelListText("t.trk"));
        fixtures::writeTrackFile(dir.path() + "/" + world.dir + "t.trk", {});
        fixtures::writeFile(dir.path() + "/" + world.dir + "location.lst", fixtures::emptyLocationListText());
        fixtures::writeSkyFarmerWaypoints(dir.path(), {});
        fixtures::writePaletteFile(dir.path() + "/" + world.paletteFile, fixtures::solidPalette(10, 20, 30));
        fixtures::makeDirs(dir.path() + "/resource/pal");
        fixtures::writePaletteFile(dir.path() + "/resource/pal/objects.pal", fixtures::solidPalette(40, 50, 60));
        // This change of directory lasts only until SetUp returns, so each test makes its own.
        fixtures::ScopedChdir cd(dir.path());
        CurrentWorld = 0;
        gameWorldMap();
        gameWorldPalette();
    }
    void TearDown() override {
        free_loading_pictures();
        MobileLocation::free_all();  // the pieces and trails the world changes loaded
        free_world_palettes();
        free_palette_buffers();
        delete vMap;
        // Cleared so that the next SetUp does not find a pointer to the deleted map.
        vMap = nullptr;
        worldPath(nullptr);
    }
    void loadPictures(int width) {
        free_loading_pictures();
        loadingPictureCount = 1;
        loadingPictures = new LoadingPicture[1];
        load_loading_picture(loadingPictures[0], "p.bmp");
        // Overrides the width read from the file, so a test can make the picture fit the 8 pixel
        // screen or miss it. The pixels on disk stay 8 by 6.
        loadingPictures[0].width = width;
    }
    fixtures::TempDir dir;
};

}  // namespace

TEST_F(WorldChange, PictureShownThenTheWorldOpensLater) {
    fixtures::ScopedChdir cd(dir.path());
    fixtures::MemoryFrame frame(8, 6, 7);
    loadPictures(8);
    CurrentWorld = 4;
    // The state of a game in world 4, where the motion scale is halved; leaving it must bring the
    // factor back to 1.0.
    motionScaleFactor = 0.5;
    arrivalX = 300;
    arrivalY = 900;
    std::memset(CurrentPalette, 63, PALETTE_SIZE);
    // A marker in the screen palette: the fade out turns it to 0, and without fades it stays 1.
    xgrScreen.palette[5].r = 1;

    change_world_with_picture(1, 0);
    EXPECT_EQ(frame.at(0, 0), 100);
    // The last pixel: row 5, column 7 is index 5 * 8 + 7 = 47, and 100 + 47 = 147.
    EXPECT_EQ(frame.at(7, 5), 147);
    // The pixels are gone after use but the entry stays in the list, so the second change of world
    // below can use the same picture again.
    EXPECT_EQ(loadingPictures[0].pixels, nullptr);
    EXPECT_EQ(xgrScreen.palette[5].r, 0);   // faded out after the world was loaded
    EXPECT_EQ(CurrentPalette[0], 0);
    EXPECT_TRUE(xgrMouse.flags & XGR_MOUSE_VISIBLE);
    EXPECT_EQ(CurrentWorld, 1);
    EXPECT_EQ(ViewState::cameraX, 300);
    EXPECT_EQ(ViewState::cameraY, 900);
    EXPECT_EQ(netIdBase & NID_WORLD_MASK, 1 << NID_WORLD_SHIFT);
    // With 0 as the second argument the world is loaded and current but not yet open, and the
    // pending flag records that.
    EXPECT_EQ(world_open_pending, 1);
    EXPECT_EQ(world_is_open, 0);
    EXPECT_DOUBLE_EQ(motionScaleFactor, 1.0);  // leaving world 4 undoes its halving

    EXPECT_EQ(WorldPalette[3], 0);  // world 1 without a main town: no cycle palette, a black terrain part

    // Back to world 4, this time opened at once, so the pending flag left by the first change must
    // be cleared.
    change_world_with_picture(4, 1);
    EXPECT_EQ(WorldPalette[3], 10);  // world 4 takes its map's palette file
    // The palette holds three bytes per colour, so index 5 is the blue part of colour 1, the 30 of
    // the solid palette 10, 20, 30.
    EXPECT_EQ(WorldPalette[3 * 1 + 2], 30);
    EXPECT_EQ(world_open_pending, 0);
    EXPECT_EQ(world_is_open, 1);
    EXPECT_DOUBLE_EQ(motionScaleFactor, 0.5);
    close_world();
}

TEST_F(WorldChange, NoPictureOfTheScreenWidthMeansNoPictureAndNoFades) {
    fixtures::ScopedChdir cd(dir.path());
    fixtures::MemoryFrame frame(8, 6, 7);
    loadPictures(640);
    xgrScreen.palette[5].r = 1;
    change_world_with_picture(2, 1);
    // The frame keeps its fill value 7, as no picture in the list is 8 wide. The world still
    // changes and opens, so a missing picture costs only the display.
    EXPECT_EQ(frame.at(0, 0), 7);
    EXPECT_EQ(xgrScreen.palette[5].r, 1);
    EXPECT_EQ(CurrentWorld, 2);
    EXPECT_EQ(world_is_open, 1);
    close_world();
}

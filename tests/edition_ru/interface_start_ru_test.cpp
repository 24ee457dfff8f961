// The Russian edition's pictures of the interface: the first ending and the exit picture.
#include <gtest/gtest.h>

#include "game/flow/game_rto.h"
#include "game/flow/picture_endings.h"
#include "game/flow/picture_screen.h"
#include "interface/aci_start.h"
#include "lib/zurur/xrto.h"

// Has aciPrepareImages and then aciPrepareExitImage fill one registered ShowImageRTO; neither call
// is handed the object, so it must be in the table first.
TEST(InterfaceStartRu, TheFirstEndingAndTheExitPictureAreTheRussianOnes) {
    rto_table_create(RTO_TABLE_SLOTS);
    ShowImageRTO show;
    rto_register(&show);
    gameEndType = 1;
    aciPrepareImages();
    EXPECT_STREQ(show.Names[0], "img/img7.bmp");
    EXPECT_EQ(show.ImageFlags[0], SHOW_IMAGE_ENDING | SHOW_IMAGE_VIDEO_DIR);
    aciPrepareExitImage();
    EXPECT_STREQ(show.Names[0], "img/img8.bmp");
    EXPECT_EQ(show.NextID, -1);
    // show is a local, so only the table and its owner are deleted here.
    delete[] xtRuntimeObjects->table;
    delete xtRuntimeObjects;
    xtRuntimeObjects = nullptr;
}

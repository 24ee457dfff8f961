// Tests of the world life cycle: open and close, world flags, the compass targets of both editions.
#include <gtest/gtest.h>

#include <string>

#include "fixtures/child.h"
#include "fixtures/creature_models.h"
#include "fixtures/game_data_writer.h"
#include "fixtures/location_list_writer.h"
#include "fixtures/tempdir.h"
#include "fixtures/track_writer.h"
#include "dynamics/motion_scale.h"
#include "units/compass_targets.h"
#include "core/current_world.h"
#include "core/object_lists.h"
#include "game/data/world_life.h"
#include "universe/ekt_values.h"
#include "universe/universe_state.h"
#include "units/action_dispatcher.h"

// Checks the world flags, the compass target lists with their names in both editions, and
// open_world and close_world. The compass tests ask for a world's list and compare counts, order
// and texts. The life cycle tests run on globals: they set CurrentWorld and the luck and dominance
// values first, since open_world takes its results from them, and pair each successful open with a
// close. The flags, the world number and the luck values are put back to 0 at the end, so that
// later tests in the same process do not inherit them.
TEST(WorldFlags, SetOnlyTheFourWords) {
    for (int32_t& f : worldFlags) f = 0;
    set_world_flag(1, 0);
    set_world_flag(0, 1);
    EXPECT_EQ(worldFlags[0], 0);
    EXPECT_EQ(worldFlags[1], 1);
    EXPECT_EQ(worldFlags[2], 1);
    EXPECT_EQ(worldFlags[3], 0);
    // Outside worlds 0 and 1 or flags 0 and 1 nothing is written.
    set_world_flag(2, 0);
    set_world_flag(1, 2);
    set_world_flag(-1, 1);
    // Two flags were set above, so one more word written by the three calls out of range would
    // raise the sum to 3.
    EXPECT_EQ(worldFlags[0] + worldFlags[1] + worldFlags[2] + worldFlags[3], 2);
    for (int32_t& f : worldFlags) f = 0;
}

TEST(CompassTargets, CountsPerWorldAndTheEarthPassage) {
    const size_t counts[10] = {11, 13, 9, 3, 1, 1, 1, 0, 1, 1};
    // The second argument is 0 here, which leaves the passage to Earth out of world 0; world 7 has
    // no targets at all.
    for (int w = 0; w < 10; ++w) EXPECT_EQ(compass_targets_of(w, 0).size(), counts[w]) << w;
    auto withEarth = compass_targets_of(0, 1);
    // With the argument at 1 world 0 gets 12 targets in place of 11, and the added one stands
    // last, so the positions of the others do not move.
    ASSERT_EQ(withEarth.size(), 12u);
    EXPECT_STREQ(withEarth.back()->name, "PASS83");
    EXPECT_EQ(withEarth.back()->type, 5);
    EXPECT_STREQ(compass_display_name(*withEarth.back(), 0), "Passage to Earth");
}

TEST(CompassTargets, DisplayNamesOfBothEditions) {
    auto w1 = compass_targets_of(1, 0);
    EXPECT_STREQ(w1[3]->name, "G2F");
    EXPECT_STREQ(compass_display_name(*w1[3], 0), "Passage to  Fostral");  // the double blank is kept
    auto w0 = compass_targets_of(0, 0);
    EXPECT_STREQ(w0[1]->name, "Podish");
    EXPECT_EQ(w0[1]->type, 0);
    // "Подиш" in code page 866.
    EXPECT_STREQ(compass_display_name(*w0[1], 1), "\x8F\xAE\xA4\xA8\xE8");
    // "Ремонт-Станция I": the blank and the Latin letter stay ASCII.
    EXPECT_STREQ(w0[2]->russian, "\x90\xA5\xAC\xAE\xAD\xE2-\x91\xE2\xA0\xAD\xE6\xA8\xEF I");
    auto w2 = compass_targets_of(2, 0);
    EXPECT_STREQ(w2[4]->english, "Passage to  Ark'a'Znoy");
    EXPECT_STREQ(w2[8]->russian, "\x91\xAB\xAE\xAC\xA0\xAD\xAD\xA0\xEF \xE1\xE2\xA0\xAD\xE6\xA8\xEF");
}

TEST(WorldLife, OpenAndCloseAWorld) {
    fixtures::CreatureModels creatures;
    fixtures::TempDir dir;
    fixtures::writeFile(dir.path() + "/level.lst", fixtures::levelListText("track.trk"));
    fixtures::writeTrackFile(dir.path() + "/track.trk", {});
    fixtures::writeFile(dir.path() + "/location.lst", fixtures::emptyLocationListText());
    fixtures::writeSkyFarmerWaypoints(dir.path(), {});
    fixtures::ScopedChdir cd(dir.path());
    CurrentWorld = 2;
    // The sums leave the range on purpose: 90 + 20 = 110 is cut to 100, and -90 - 20 = -110 to
    // -100.
    LUCK = 90; LuckBonus = 20;
    DOMINANCE = -90; DominanceBonus = -20;
    pendingPassage = 4;
    world_open_pending = 1;
    // Leftovers of an earlier world. The count of 62 expected after opening, 32 + 30, shows that
    // these 5 are not added to.
    gameObjectDispatcher.count = 5;
    gameObjectDispatcher.firstQuantFlag = 0;

    open_world();
    EXPECT_EQ(world_is_open, 1);
    EXPECT_EQ(world_open_pending, 0);
    EXPECT_EQ(pendingPassage, -1);
    EXPECT_EQ(effectiveLuck, 100);
    EXPECT_EQ(effectiveDominance, -100);
    EXPECT_EQ(motionWorldGroup, 1);
    // The objects of the world before are forgotten; the list holds the 32 horde nests of world 2 and then its
    // swarm of 30 insects.
    EXPECT_EQ(gameObjectDispatcher.count, 62);
    ASSERT_NE(gameObjectDispatcher.head, nullptr);
    // The insects are made after the nests and yet one of them is at the head, so new objects are
    // linked in at the front.
    EXPECT_EQ(gameObjectDispatcher.head->ID, ID_INSECT);
    EXPECT_EQ(gameObjectDispatcher.firstQuantFlag, 1);
    EXPECT_EQ(gameObjectDispatcher.worldAtOpen, 2);

    close_world();
    EXPECT_EQ(world_is_open, 0);
    close_world();  // a second close finds everything empty
    EXPECT_EQ(world_is_open, 0);

    CurrentWorld = 5;
    // The lower bounds differ: luck stops at 0, while dominance may go down to -100 as seen above.
    // Both stop at 100, so 150 is cut to that.
    LUCK = -30; LuckBonus = 0;
    DOMINANCE = 150; DominanceBonus = 0;
    open_world();
    EXPECT_EQ(effectiveLuck, 0);
    EXPECT_EQ(effectiveDominance, 100);
    EXPECT_EQ(motionWorldGroup, 0);
    close_world();
    CurrentWorld = 0;
    LUCK = DOMINANCE = 0;
}

TEST(WorldLife, MissingTrackNameIsFatal) {
    fixtures::TempDir dir;
    // A level list without a track entry. The parser ends the process when it does not find the
    // name, so open_world runs in a child and the test reads its exit code and log.
    fixtures::writeFile(dir.path() + "/level.lst", std::string("NumDustType 0\n"));
    fixtures::writeFile(dir.path() + "/location.lst", fixtures::emptyLocationListText());
    fixtures::ChildResult r = fixtures::runInChild([] { open_world(); }, dir.path());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.log.find("Parser: Name not found"), std::string::npos);
}

TEST(CompassTargets, EnglishEditionNames) {
    auto w3 = compass_targets_of(3, 0);
    // An assertion that stops the test, because the lines below index the list up to its third
    // entry.
    ASSERT_EQ(w3.size(), 3u);
    EXPECT_STREQ(compass_edition_name(*w3[0]), "Spobs");
    EXPECT_STREQ(compass_edition_name(*w3[2]), "Passage to Threall");
}

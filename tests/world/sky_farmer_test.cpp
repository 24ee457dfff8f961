// Sky farmers: the waypoint file and its faults, the patrol along the keys in both directions, the start
// placement, the turn back into fly farmers, and the drops that end in leaving.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/current_world.h"
#include "core/game_random.h"
#include "dynamics/vehicle_motion_guard.h"
#include "fixtures/child.h"
#include "fixtures/game_data_writer.h"
#include "fixtures/item_prototypes.h"
#include "fixtures/tempdir.h"
#include "fixtures/world_builder.h"
#include "terrain/model_catalogue.h"
#include "terrain/vmap.h"
#include "universe/ekt_actors.h"
#include "universe/world_table.h"
#include "world/sensor_data.h"
#include "world/sky_farmer.h"

using vehicle_test::MotionGuard;

namespace {

// Waypoint k lies at (100 + 200 k, 100 + 40 k); the file lists the keys in the given order.
fixtures::SensorRecord waypoint(int key) {
    fixtures::SensorRecord r;
    r.x = 100 + 200 * key;
    r.y = 100 + 40 * key;
    r.type = key;
    r.radius = 10;
    return r;
}

// Keeps the order and the duplicates of the keys it is given, so a test can shuffle them, repeat
// one or go out of range to build a good or a faulty file.
std::vector<uint8_t> fileOf(const std::vector<int>& keys) {
    std::vector<fixtures::SensorRecord> records;
    for (int k : keys) records.push_back(waypoint(k));
    return fixtures::cryptListBytes(records);
}

// The tests work on the global farmer list, model list and world table, so whatever a test puts
// there must be undone before the next one. The fixture does this for the two lists; a test that
// sets its own world or item tables clears them itself.
class SkyFarmers : public ::testing::Test {
protected:
    void SetUp() override {
        fixtures::flatView(1024, 512, 800, 600);
        ViewState::halfZoomX = 400;
        ViewState::halfZoomY = 300;
        CurrentWorld = 5;
        // World 5 has no universe entry by default. A test that needs one puts a local ektWorld
        // here and takes it out again before that object goes out of scope.
        WorldTable[5] = nullptr;
        // A fixed seed makes the start draws predictable; the start placement test works them out
        // from 83.
        gameRandomState = 83;
        proto.radius = 5;
        modelList.names = names;
        modelList.models = &proto;
        modelList.count = 1;
    }
    // The model list points at members of this fixture, so the pointers must be dropped before the
    // fixture is destroyed. The farmers are closed first, while their model is still listed.
    void TearDown() override {
        skyFarmerList.Close();
        modelList.count = 0;
        modelList.names = nullptr;
        modelList.models = nullptr;
    }
    XLoadStatus load(const std::vector<int>& keys) {
        const std::vector<uint8_t> bytes = fileOf(keys);
        XReader in(bytes);
        return skyFarmerList.read_waypoints(in, MapRowMask);
    }
    // Puts the farmer on its waypoint and runs one step: the key it heads for next.
    static int stepOnWaypoint(SkyFarmerObject& f) {
        // The waypoint must not be null on entry. After a result of -1 this helper cannot be
        // called again; such a farmer is stepped with Quant directly.
        const SensorDataType* w = f.waypoint;
        // The integer position and R are set together so that they agree on where the farmer is.
        f.x = w->x;
        f.y = w->y;
        f.R = Real3(w->x, w->y, 0);
        f.Quant();
        // -1 cannot be mistaken for a key, because the loader rejects negative keys.
        return f.waypoint ? f.waypoint->sensorType : -1;
    }

    MotionGuard guard;
    fixtures::WorldBuilder world{10};
    Object proto;
    // Nine letters and the terminating zero fill the array exactly; a longer name needs a larger
    // one.
    char name[10] = "SkyFarmer";
    char* names[1] = {name};
};

}  // namespace

TEST_F(SkyFarmers, TheWaypointFileIsIndexedByKey) {
    // Key 3 comes first in the file, yet waypoint_of(3) must give (700, 220): the lookup goes by
    // key and not by place in the file.
    ASSERT_TRUE(load({3, 0, 5, 1, 4, 2}).ok());
    ASSERT_EQ(skyFarmerList.waypointCount, 6);
    for (int k = 0; k < 6; ++k) {
        ASSERT_NE(skyFarmerList.waypoint_of(k), nullptr);
        EXPECT_EQ(skyFarmerList.waypoint_of(k)->x, 100 + 200 * k);
        EXPECT_EQ(skyFarmerList.waypoint_of(k)->y, 100 + 40 * k);
    }
    // The count itself and -1 lie just outside the valid keys on either side and must give null.
    EXPECT_EQ(skyFarmerList.waypoint_of(6), nullptr);
    EXPECT_EQ(skyFarmerList.waypoint_of(-1), nullptr);
}

TEST_F(SkyFarmers, BadWaypointFiles) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* message;
    };
    // Bytes 0 to 3 hold the signature and bytes 4 to 7 the record count, low byte first. The cases
    // below are made by changing or cutting single bytes of a good file.
    std::vector<uint8_t> wrongTag = fileOf({0, 1, 2});
    wrongTag[3] = '2';
    std::vector<uint8_t> tooMany = fileOf({0, 1, 2});
    tooMany[4] = 4;  // four records announced, three there
    std::vector<uint8_t> cut = fileOf({0, 1, 2});
    cut.resize(cut.size() - 1);
    // Sets the count to 0x7FFFFFFF with no record behind it. Multiplied by the record size it
    // would overflow 32 bits, so the count has to be refused before it is used as a size.
    std::vector<uint8_t> huge = fileOf({});
    huge[4] = huge[5] = huge[6] = 0xFF;
    huge[7] = 0x7F;
    // The first four cases break the layout and the last two the key range: three records allow
    // the keys 0 to 2, so 3 is already one too many.
    const Case cases[] = {
        {"signature", wrongTag, BAD_SKY_FARMER_FORMAT},
        {"count beyond the data", tooMany, BAD_SKY_FARMER_FORMAT},
        {"huge count", huge, BAD_SKY_FARMER_FORMAT},
        {"short last record", cut, BAD_SKY_FARMER_FORMAT},
        {"key at the count", fileOf({0, 1, 3}), BAD_SKY_FARMER_OBJECT},
        {"negative key", fileOf({0, -1, 2}), BAD_SKY_FARMER_OBJECT},
    };
    for (const Case& c : cases) {
        // A good list is loaded before each fault, so the checks for zero and null show that a
        // failed read also discards the waypoints held before.
        ASSERT_TRUE(load({0, 1, 2, 3}).ok());
        XReader in(c.bytes);
        const XLoadStatus s = skyFarmerList.read_waypoints(in, MapRowMask);
        EXPECT_STREQ(s.message, c.message) << c.what;
        EXPECT_EQ(skyFarmerList.waypointCount, 0) << c.what;
        EXPECT_EQ(skyFarmerList.waypoints, nullptr) << c.what;
    }
}

// The keys a farmer heads for, reaching one waypoint after the other from its start key and direction.
TEST_F(SkyFarmers, PatrolsTurnAtTheInnerKeys) {
    struct Case {
        int count, startKey, direction;
        std::vector<int> keys;
    };
    // With n waypoints the patrol turns on reaching key 1 or key n - 2. For six, a farmer at key 1
    // with direction -1 turns to 2, goes on to 4 and turns back to 3, so 0 and 5 are not visited.
    // With three, key 1 is both turning points, and the start direction decides whether the farmer
    // swings between 1 and 0 or between 1 and 2.
    const Case cases[] = {
        {6, 1, -1, {2, 3, 4, 3, 2, 1, 2, 3, 4, 3}},
        {6, 4, 1, {3, 2, 1, 2, 3, 4, 3, 2, 1, 2}},
        {6, 2, 1, {3, 4, 3, 2, 1, 2}},
        {3, 1, 1, {0, 1, 0, 1, 0, 1}},
        {3, 1, -1, {2, 1, 2, 1, 2, 1}},
    };
    for (const Case& c : cases) {
        std::vector<int> keys;
        for (int k = c.count - 1; k >= 0; --k) keys.push_back(k);
        ASSERT_TRUE(load(keys).ok());
        SkyFarmerObject* f = create_sky_farmer(0, 0, 1, -1, 0, 5, 0);
        ASSERT_NE(f, nullptr);
        // Replaces the randomly drawn key and direction, so the expected sequence does not depend
        // on the seed.
        f->waypoint = skyFarmerList.waypoint_of(c.startKey);
        f->direction = c.direction;
        std::vector<int> seen;
        for (size_t i = 0; i < c.keys.size(); ++i) seen.push_back(stepOnWaypoint(*f));
        EXPECT_EQ(seen, c.keys) << c.count << " waypoints from key " << c.startKey << " direction " << c.direction;
        EXPECT_EQ(f->dropCountdown, 1);  // set by the last waypoint reached (no drops while it grows in)
        // The farmer points into the waypoint list, which the next case replaces, so it is closed
        // before that load.
        skyFarmerList.Close();
    }
}

TEST_F(SkyFarmers, AFarmerStartsOnAnInnerKey) {
    ASSERT_TRUE(load({0, 1, 2}).ok());
    // From 83 (0x53): s ^ s >> 3 = 0x59, and 0x59 << 28 leaves bit 28 within 31 bits: the first draw (the key,
    // 1 + r mod 1) is 0x10000059; the second (the heading) 0x32000052, the third (the direction) 0x34400058,
    // whose low bit 0 turns the direction to -1.
    SkyFarmerObject* f = create_sky_farmer(7, 7, 2, -1, 35, 20, 40);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(gameRandomState, 0x34400058u);
    EXPECT_EQ(f->waypoint, skyFarmerList.waypoint_of(1));
    // The 7, 7 passed in do not place the farmer: it starts on its waypoint, key 1 at (100 + 200,
    // 100 + 40).
    EXPECT_EQ(f->x, 300);
    EXPECT_EQ(f->y, 140);
    EXPECT_EQ(f->z, 0);
    EXPECT_EQ(f->R, Real3(300, 140, 0));
    EXPECT_EQ(f->ID, ID_SKY_FARMER);
    EXPECT_EQ(f->Status, 0);
    // State 1 is growing in, 0 is flying and -1 is leaving.
    EXPECT_EQ(f->skyfarmer_state, 1);
    EXPECT_EQ(f->direction, -1);
    EXPECT_EQ(f->dropsLeft, 10);
    EXPECT_EQ(f->dropCountdown, 0);
    EXPECT_EQ(f->stepX, 2);
    EXPECT_EQ(f->stepY, -1);
    EXPECT_EQ(f->cropType, 35);
    EXPECT_EQ(f->cropLeft, 20);
    EXPECT_EQ(f->steps, 40);
    EXPECT_EQ(f->radius, 5);
    // The expected offset is taken from the colour setter itself, so the test fixes colour 22
    // without repeating how an offset is computed.
    Object coloured;
    coloured.set_color_id(22);
    EXPECT_EQ(f->body_color_offset, coloured.body_color_offset);
    EXPECT_EQ(skyFarmerList.count, 1);
}

TEST_F(SkyFarmers, FewerThanThreeWaypointsMakeNoFarmer) {
    for (const std::vector<int>& keys : {std::vector<int>{}, std::vector<int>{0}, std::vector<int>{1, 0}}) {
        ASSERT_TRUE(load(keys).ok());
        // The refusal must come before any random draw, or a world without a patrol would shift
        // the sequence for everything drawn later.
        const uint32_t before = gameRandomState;
        EXPECT_EQ(create_sky_farmer(0, 0, 1, 1, 35, 20, 0), nullptr) << keys.size();
        EXPECT_EQ(gameRandomState, before);
        EXPECT_EQ(skyFarmerList.count, 0);
    }
}

TEST_F(SkyFarmers, TenDropsShrinkTheFarmerUntilItLeaves) {
    // Item types 0 to 39, of a plain kind; type 35 (the crop) has a prototype.
    std::vector<ektItemType> types(40);
    // These pointers refer to elements of types, so that vector must not grow once they are
    // collected.
    std::vector<ektItemType*> typePtrs;
    for (ektItemType& t : types) {
        t.code = t.altCode = 20;
        typePtrs.push_back(&t);
    }
    ItemTypeTable = typePtrs.data();
    ItemTypeCount = static_cast<int>(typePtrs.size());
    fixtures::makeItemPrototypes({35}, 16);
    ASSERT_TRUE(load({0, 1, 2, 3, 4, 5}).ok());
    SkyFarmerObject* f = create_sky_farmer(0, 0, 1, 1, 35, 20, 0);
    ASSERT_NE(f, nullptr);
    f->skyfarmer_state = 0;  // grown in: flying
    f->scale_size_copy = 2.0;
    f->direction = 1;
    f->waypoint = skyFarmerList.waypoint_of(2);
    // Each waypoint reached drops one crop (the drop countdown is 1) and the size follows the drops left m:
    // 2 * (2/5 + 3m/50).
    const double sizes[10] = {1.88, 1.76, 1.64, 1.52, 1.40, 1.28, 1.16, 1.04, 0.92, 0.80};
    // After the first drop m is 9: 2 * (0.4 + 0.54) = 1.88. After the tenth m is 0 and the size is
    // 0.8, so the farmer leaves at two fifths of its full size and does not shrink to nothing.
    for (int i = 0; i < 10; ++i) {
        stepOnWaypoint(*f);
        EXPECT_EQ(f->dropsLeft, 9 - i);
        // Reaching the waypoint sets the countdown to 1 and the drop uses it up within the same
        // step. In the patrol test it stays at 1, because a farmer growing in does not drop.
        EXPECT_EQ(f->dropCountdown, 0);
        EXPECT_NEAR(f->scale_size, sizes[i], 1e-12) << i;
        EXPECT_EQ(f->skyfarmer_state, i < 9 ? 0 : -1) << i;
    }
    // One crop item of type 35 dropped at each waypoint reached.
    EXPECT_EQ(fixtures::mapItemTypes(), std::vector<int>(10, 35));
    // The item type table points into vectors local to this test, so it is cleared before they are
    // destroyed; the dropped items are freed first, while it is still valid.
    itemsDispatcher.free();
    ItemTypeTable = nullptr;
    ItemTypeCount = 0;
}

TEST_F(SkyFarmers, AMissingKeyMakesTheFarmerLeave) {
    // Keys 0, 1, 1, 3: the patrol from key 1 toward key 2 finds no waypoint.
    ASSERT_TRUE(load({0, 1, 1, 3}).ok());
    SkyFarmerObject* f = create_sky_farmer(0, 0, 1, 1, 0, 20, 0);
    ASSERT_NE(f, nullptr);
    f->skyfarmer_state = 0;
    f->waypoint = skyFarmerList.waypoint_of(1);
    f->direction = 1;
    // Leaving takes two steps: the first ends with no waypoint, and the next, finding none, sets
    // the state to -1.
    EXPECT_EQ(stepOnWaypoint(*f), -1);
    f->Quant();
    EXPECT_EQ(f->skyfarmer_state, -1);
}

TEST_F(SkyFarmers, TheListTurnsFlyFarmersIntoSkyFarmersAndBack) {
    fixtures::TempDir dir;
    std::vector<fixtures::SensorRecord> patrol;
    for (int k = 0; k < 4; ++k) patrol.push_back(waypoint(k));
    fixtures::writeSkyFarmerWaypoints(dir.path(), patrol);
    // Open looks for the waypoint file below the current directory. Declared after dir, this
    // object is destroyed before it, so the old directory is restored before the temporary one is
    // removed.
    fixtures::ScopedChdir cd(dir.path());

    ektWorld w;
    w.index = 5;
    w.width = 2048;
    w.height = 1024;
    // The world must be in the table before Open, which takes the fly farmers of the current world
    // from there.
    WorldTable[5] = &w;
    auto* a = new ektFlyFarmer;
    a->world = &w;
    a->crop = 36;
    a->cropLeft = 12;
    a->steps = 300;
    a->dx = -2;
    a->dy = 1;
    a->link(w.flyFarmers);

    skyFarmerList.Open();
    EXPECT_EQ(skyFarmerList.waypointCount, 4);
    EXPECT_EQ(w.flyFarmers, nullptr);
    ASSERT_EQ(skyFarmerList.count, 1);
    auto* f = static_cast<SkyFarmerObject*>(skyFarmerList.tail);
    EXPECT_EQ(f->cropType, 36);
    EXPECT_EQ(f->cropLeft, 12);
    EXPECT_EQ(f->steps, 300);
    EXPECT_EQ(f->stepX, -2);
    EXPECT_EQ(f->stepY, 1);
    // Moved off its waypoint by hand, to show that Close hands back the current position.
    f->x = 777;
    f->y = 333;

    skyFarmerList.Close();
    EXPECT_EQ(skyFarmerList.count, 0);
    EXPECT_EQ(skyFarmerList.waypointCount, 0);
    ASSERT_NE(w.flyFarmers, nullptr);
    const ektFlyFarmer* back = w.flyFarmers;
    EXPECT_EQ(back->next, nullptr);
    EXPECT_EQ(back->type, 3);
    EXPECT_EQ(back->world, &w);
    EXPECT_EQ(back->crop, 36);
    // The crop, the direction and the position survive the round trip, but the crop left and the
    // steps do not: 12 and 300 went in, 25 and 0 come back.
    EXPECT_EQ(back->cropLeft, 25);
    EXPECT_EQ(back->steps, 0);
    EXPECT_EQ(back->dx, -2);
    EXPECT_EQ(back->dy, 1);
    EXPECT_EQ(back->x, 777);
    EXPECT_EQ(back->y, 333);
    ektFreeFlyFarmers(w.flyFarmers);
    WorldTable[5] = nullptr;
}

TEST_F(SkyFarmers, WithoutAPatrolTheFlyFarmersStayWithTheUniverse) {
    fixtures::TempDir dir;
    // Two waypoints are one short of the three a farmer needs, so Open succeeds but can turn
    // nobody.
    fixtures::writeSkyFarmerWaypoints(dir.path(), {waypoint(0), waypoint(1)});
    fixtures::ScopedChdir cd(dir.path());
    ektWorld w;
    w.index = 5;
    WorldTable[5] = &w;
    auto* a = new ektFlyFarmer;
    a->world = &w;
    a->link(w.flyFarmers);
    skyFarmerList.Open();
    EXPECT_EQ(skyFarmerList.count, 0);
    // Compares the pointer, so the same object must still be linked and not a copy of it. The
    // check after Close shows that it is not added a second time.
    EXPECT_EQ(w.flyFarmers, a);
    skyFarmerList.Close();
    EXPECT_EQ(w.flyFarmers, a);
    EXPECT_EQ(a->next, nullptr);
    ektFreeFlyFarmers(w.flyFarmers);
    WorldTable[5] = nullptr;
}

// A fault here ends the process, so each Open runs in a child whose exit code and log are
// examined. No fixture is needed.
TEST(SkyFarmerFile, FaultsAreFatalAtWorldOpen) {
    struct Case {
        const char* what;
        std::string bytes;  // empty: no file
        const char* message;
    };
    const std::vector<uint8_t> badKey = fileOf({0, 3, 1});
    // The explicit length 8 keeps the four zero bytes of the count; built from the plain literal,
    // the string would end after the signature.
    const Case cases[] = {
        {"missing file", "", "CREATE/OPEN FAILURE"},
        {"signature", std::string("VLT1\0\0\0\0", 8), BAD_SKY_FARMER_FORMAT},
        {"key outside the count", std::string(badKey.begin(), badKey.end()), BAD_SKY_FARMER_OBJECT},
    };
    for (const Case& c : cases) {
        fixtures::TempDir dir;
        // The directories are made for the missing file too, so that the file alone is absent.
        fixtures::makeDirs(dir.path() + "/resource/crypts");
        if (!c.bytes.empty()) fixtures::writeFile(dir.path() + "/resource/crypts/skyfarmer.vlc", c.bytes);
        const fixtures::ChildResult r = fixtures::runInChild([] { skyFarmerList.Open(); }, dir.path());
        EXPECT_EQ(r.exitCode, 1) << c.what;
        EXPECT_NE(r.log.find(c.message), std::string::npos) << c.what << ": " << r.log;
    }
}

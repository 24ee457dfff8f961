// VLC tables: the four record layouts, refused tables, sensor look-ups and touches, hazards and the
// explosive objects' growth, explosion and chain.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "terrain/common_params.h"
#include "dynamics/moving_object.h"
#include "fixtures/child.h"
#include "fixtures/net_event_writer.h"
#include "fixtures/tempdir.h"
#include "fixtures/vot_writer.h"
#include "fixtures/world_builder.h"
#include "core/current_world.h"
#include "core/game_random.h"
#include "core/object_lists.h"
#include "fixtures/net_loopback.h"
#include "game/net/net_routing.h"
#include "game/net/net_start.h"
#include "core/view_state.h"
#include "network/net_buffers.h"
#include "network/net_connection.h"
#include "network/net_connect.h"
#include "terrain/object.h"
#include "terrain/vmap.h"
#include "units/action_dispatcher.h"
#include "world/location_engine.h"
#include "world/mobile_location.h"
#include "world/terrain_brush.h"
#include "world/vlc_tables.h"

namespace {

using fixtures::DangerRecord;
using fixtures::SensorRecord;
using fixtures::TntRecord;

// The world's directory as the world loading sets it (the first name after arming is captured).
void setWorldDirectory(const std::string& dir) {
    // The null argument arms the capture and the next call supplies the name. That call returns a
    // new array, freed at once because only the captured directory is wanted.
    worldPath(nullptr);
    delete[] worldPath((dir + "/world.ini").c_str());
}

// Parses from memory, so a test can damage single bytes and needs no world directory.
XLoadStatus readTable(VlcTableKind kind, const std::vector<uint8_t>& bytes) {
    XReader in(bytes);
    return read_vlc_table(kind, in);
}

// The current world set for a test, the tables freed after it.
struct WorldTables {
    // CurrentWorld is not put back afterwards, so each test must set the world it needs.
    explicit WorldTables(int world) { CurrentWorld = world; }
    // The prototype array is global and outlives this object. Clearing each slot after the delete
    // keeps the next user from freeing the same piece twice.
    ~WorldTables() {
        free_vlc_tables();
        for (MobileLocation*& m : MLTntPrototypes) {
            delete m;
            m = nullptr;
        }
    }
};

// The fields from bottomZ to last hold 1 to 8, all different, so two fields swapped in the record
// layout show up in the checks.
SensorRecord sensor(int x, int y, int type, const std::string& name) {
    SensorRecord r;
    r.x = x;
    r.y = y;
    r.type = type;
    r.radius = 10;
    r.name = name;
    r.bottomZ = 1;
    r.impulseX = 2;
    r.impulseY = 3;
    r.impulseZ = 4;
    r.power = 5;
    r.topZ = 6;
    r.sequence = 7;
    r.last = 8;
    return r;
}

TEST(VlcTables, SensorRecordWrapsIntoTheMapAndIsFoundByItsExactName) {
    fixtures::WorldBuilder world(6);  // 64 rows
    WorldTables tables(3);
    // The map is 2048 columns wide and 64 rows high here: x 2050 becomes 2 and y 69 becomes 5.
    ASSERT_TRUE(readTable(VLC_SENSOR, fixtures::vlcSensorBytes(
                                          {sensor(2050, 64 + 5, 2, "Gate1"), sensor(9, 1, 2, ""), sensor(9, 3, 4, "Gate12")})));
    ASSERT_EQ(SensorTable.count, 3);
    // Must follow the read: it prepares the sorted and special arrays that are checked below.
    open_vlc_tables();
    SensorDataType* s = find_sensor("Gate1");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->x, 2);
    EXPECT_EQ(s->y, 5);
    EXPECT_EQ(s->index, 0);
    EXPECT_EQ(s->sensorType, 2);
    EXPECT_EQ(s->active, 1);
    EXPECT_EQ(s->flagWord, 1);
    EXPECT_EQ(s->bottomZ, 1);
    EXPECT_EQ(s->impulseZ, 4);
    EXPECT_EQ(s->topZ, 6);
    EXPECT_EQ(s->sequence, 7);
    EXPECT_EQ(s->lastWord, 8);
    // These differ from the stored name by case, by a missing last character or by a trailing
    // space. A look-up that compared prefixes or ignored case would fail here.
    for (const char* other : {"gate1", "Gate", "Gate1 ", ""}) EXPECT_EQ(find_sensor(other), nullptr) << other;
    EXPECT_EQ(find_sensor("Gate12")->index, 2);
    // Sorted by y; type 4 is a special sensor.
    EXPECT_EQ(VlcSorted.sensors[0]->y, 1);
    // The records came in with y 5, 1, 3 and stand here as 1, 3, 5. The index field still gives
    // the place in the table, which is why "Gate12" keeps index 2.
    EXPECT_EQ(VlcSorted.sensors[2]->y, 5);
    ASSERT_EQ(VlcSorted.specialCount, 1);
    EXPECT_EQ(VlcSorted.special[0]->sensorType, 4);
}

TEST(VlcTables, SortedLookUpsAndNearestSensorAcrossTheWrap) {
    fixtures::WorldBuilder world(6);
    WorldTables tables(3);
    // Sorted by y the four stand as b 2, c 20, a 40, d 62. The indices expected below refer to
    // this order.
    ASSERT_TRUE(readTable(VLC_SENSOR, fixtures::vlcSensorBytes({sensor(0, 40, 1, "a"), sensor(0, 2, 1, "b"),
                                                                sensor(0, 20, 2, "c"), sensor(0, 62, 2, "d")})));
    open_vlc_tables();
    SensorDataType** sorted = VlcSorted.sensors;
    // The result is the index of the first entry strictly above the lower bound and below the
    // upper one, or -1. So b at y 2 is passed over here, and a lower bound of -1 is needed to
    // reach it.
    EXPECT_EQ(find_sorted_by_y(2, 30, sorted, 4), 1);    // y 20
    EXPECT_EQ(find_sorted_by_y(20, 30, sorted, 4), -1);  // next is 40, not below 30
    EXPECT_EQ(find_sorted_by_y(-1, 3, sorted, 4), 0);
    EXPECT_EQ(find_sorted_by_y(62, 100, sorted, 4), -1);
    EXPECT_EQ(find_sorted_by_y(0, 10, sorted, 0), -1);
    EXPECT_STREQ(find_nearest_sensor(1, 2)->name, "d");   // 62 is 3 rows from 1 across the wrap
    // Only sensors of the asked type compete: c is 10 rows away and d 32. With type 1 the choice
    // is a, 10 rows away, over b at 28, and a type that no sensor has gives null.
    EXPECT_STREQ(find_nearest_sensor(30, 2)->name, "c");
    EXPECT_STREQ(find_nearest_sensor(30, 1)->name, "a");
    EXPECT_EQ(find_nearest_sensor(30, 9), nullptr);
}

// Keeps the arguments of the last event and counts the calls, so a test can see that Touch passes
// on both the object and the sensor itself.
struct RecordingEngine : LocationEngine {
    GeneralObject* object = nullptr;
    SensorDataType* sensor = nullptr;
    int events = 0;
    void SensorEvent(GeneralObject* o, SensorDataType* s) override {
        object = o;
        sensor = s;
        ++events;
    }
};

TEST(VlcTables, TouchReachesTheLinkedEnginesSensorEvent) {
    SensorDataType s;
    GeneralObject vehicle;
    s.Touch(&vehicle);  // no engine: nothing
    RecordingEngine engine;
    s.engine = &engine;
    s.Touch(&vehicle);
    EXPECT_EQ(engine.events, 1);
    EXPECT_EQ(engine.object, &vehicle);
    EXPECT_EQ(engine.sensor, &s);
}

TEST(VlcTables, BadTablesAreRefusedWithWrongVlcFormat) {
    fixtures::WorldBuilder world(6);
    WorldTables tables(2);  // world 2: prototype 0 is "None"
    // Only the second prototype is filled. In the kind cases below, the last number of the record
    // is the kind: 0 selects the missing prototype and 2 lies past the array of two.
    MLTntPrototypes[1] = new MobileLocation;
    std::vector<uint8_t> negativeName = fixtures::vlcSensorBytes({sensor(0, 0, 1, "abc")});
    // The name length is a 32-bit number 20 bytes into the record, which itself follows an
    // eight-byte head of signature and count. Four bytes of 0xFF make it -1.
    negativeName[8 + 20] = 0xFF;
    negativeName[8 + 21] = 0xFF;
    negativeName[8 + 22] = 0xFF;
    negativeName[8 + 23] = 0xFF;
    std::vector<uint8_t> longName = fixtures::vlcSensorBytes({sensor(0, 0, 1, "abc")});
    // The low byte alone turns the length into 200, while the file ends soon after the three
    // letters.
    longName[8 + 20] = 200;
    std::vector<uint8_t> hugeCount = fixtures::vlcDangerBytes({{}});
    // The count becomes 0x7FFFFFFF, the largest positive 32-bit value, so a test for negative
    // counts would not catch it. It has to be held against the bytes that are left.
    hugeCount[4] = 0xFF;
    hugeCount[5] = 0xFF;
    hugeCount[6] = 0xFF;
    hugeCount[7] = 0x7F;
    std::vector<uint8_t> negativeCount = fixtures::vlcMlcBytes(-3);
    std::vector<uint8_t> shortRecord = fixtures::vlcTntBytes({{}});
    shortRecord.pop_back();
    std::vector<uint8_t> wrongTag = fixtures::vlcSensorBytes({});
    // Only the last character of the signature changes, so all four have to be compared.
    wrongTag[3] = '2';
    struct Case {
        const char* what;
        VlcTableKind kind;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"signature of another table", VLC_TNT, fixtures::vlcSensorBytes({})},
        {"VLS2", VLC_SENSOR, wrongTag},
        {"negative name length", VLC_SENSOR, negativeName},
        {"name past the file", VLC_SENSOR, longName},
        {"count the file cannot hold", VLC_DANGER, hugeCount},
        {"negative count", VLC_MLC, negativeCount},
        {"short record", VLC_TNT, shortRecord},
        {"kind selecting None", VLC_TNT, fixtures::vlcTntBytes({{10, 10, 0, 0}})},
        {"kind outside the two prototypes", VLC_TNT, fixtures::vlcTntBytes({{10, 10, 0, 2}})},
        {"empty file", VLC_DANGER, {}},
    };
    for (const Case& c : cases) {
        XLoadStatus s = readTable(c.kind, c.bytes);
        EXPECT_FALSE(s) << c.what;
        // EXPECT_FALSE does not stop the loop, so the message is read only when there is a failure
        // to describe.
        if (!s) {
            EXPECT_STREQ(s.message, "Wrong VLC format") << c.what;
        }
    }
    // A refused table must leave nothing half read behind, even when its head was good and only a
    // record was short.
    EXPECT_EQ(TntTable.count, 0);
    EXPECT_EQ(SensorTable.count, 0);
}

TEST(VlcTables, MissingTablesAreEmptyAndBadOneIsFatal) {
    fixtures::TempDir dir;
    setWorldDirectory(dir.path());
    {
        // The block ends before the fatal case, so the tables are freed first. The directory is
        // still empty here, and missing files count as success with no entries.
        WorldTables tables(3);
        EXPECT_TRUE(read_vlc_tables());
        EXPECT_EQ(SensorTable.count + DangerTable.count + TntTable.count + MlcTableCount, 0);
    }
    fixtures::makeDirs(dir.path() + "/data.vot");
    // A sensor table under the hazard table's name: the signature is valid, but for the wrong
    // kind.
    fixtures::writeFile(dir.path() + "/data.vot/dngtable.vlc", fixtures::vlcSensorBytes({}));
    // The fatal path ends the process, so it runs in a child whose exit code and log are checked
    // here.
    fixtures::ChildResult r = fixtures::runInChild([&] { load_vlc_tables(); });
    // The captured directory is global and the temporary one goes away with this test, so later
    // tests must not build names from it.
    worldDirectory.clear();
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.log.find("Wrong VLC format"), std::string::npos) << r.log;
}

TEST(VlcTables, HazardsAndTheExtraSlotsOfWorldOne) {
    fixtures::WorldBuilder world(6);
    WorldTables tables(1);
    // The record gives the kind before the radius, while place() takes the radius first. The first
    // hazard has kind 0 and radius 40, and its oscillation starts at half the radius, 20.
    ASSERT_TRUE(readTable(VLC_DANGER, fixtures::vlcDangerBytes({{2049, 70, 3, 0, 40}, {5, 6, 7, 4, 12}})));
    ASSERT_EQ(DangerTable.count, 2 + VLC_EXTRA_DANGERS_WORLD1);
    // The table's own hazards come first, so the next free extra slot is the index right after
    // them.
    EXPECT_EQ(DangerTable.nextExtra, 2);
    const DangerDataType& lava = *DangerTable.dangers[0];
    EXPECT_EQ(lava.x, 1);
    EXPECT_EQ(lava.y, 6);
    EXPECT_EQ(lava.oscValue, 20);
    EXPECT_EQ(lava.oscStep, 3);
    EXPECT_EQ(lava.active, 1);
    // An extra slot that no train engine claimed does nothing, not even a random draw.
    DangerDataType& extra = *DangerTable.dangers[2];
    // The generator is shared by the whole game, so a draw by an idle slot would shift every later
    // random result.
    const uint32_t state = gameRandomState;
    for (int i = 0; i < 50; ++i) extra.Quant();
    EXPECT_EQ(gameRandomState, state);
    EXPECT_EQ(extra.active, 0);
    extra.place(100, 3, 0, 30, 4);  // claimed as land holes
    EXPECT_EQ(extra.active, 1);
    extra.Quant();  // fires a hole, then waits limit + 2 radius steps
    EXPECT_EQ(extra.active, 0);
    // The limit is a random part of 70 to 99 plus twice the radius of 30, so it lies from 130 to
    // 159.
    EXPECT_GE(extra.limit, 70 + 60);
    EXPECT_LT(extra.limit, 100 + 60);
}

TEST(VlcTables, LavaOscillationTurnsAtItsBounds) {
    fixtures::WorldBuilder world(6);
    WorldTables tables(3);
    DangerDataType lava;
    lava.place(10, 10, 0, 10, 0);
    ASSERT_EQ(lava.oscValue, 5);
    std::vector<int> values;
    for (int i = 0; i < 6; ++i) {
        // Switched on before each step, so the list holds six consecutive values whatever Quant
        // does with the flag.
        lava.active = 1;
        lava.Quant();
        values.push_back(lava.oscValue);
    }
    // 5 -> 8 (step 3), 8 > 10 - 3: turns, 5, 2 <= 3: turns, 5, 8, ...
    EXPECT_EQ(values, (std::vector<int>{8, 5, 2, 5, 8, 5}));
}

// Explosive objects: two prototypes of three absolute frames (8 x 8 mounds of 60, 70, 80).
struct TntWorld {
    // Declared before the tables and therefore destroyed after them: the map still exists while
    // the explosive objects are freed.
    fixtures::WorldBuilder world{6};
    WorldTables tables{3};
    TntWorld() {
        buildRingTables();  // the network step flattens the land through the brush rings
        // Bare ground is 10 high, so a height of 10 in the tests below means that no mound is
        // stamped there.
        world.fill(10, 1 << 3);
        fixtures::VotPiece p;
        p.name = "grib";
        p.absolute = 1;
        for (int i = 0; i < 3; ++i) {
            fixtures::VotFrame f;
            f.width = 8;
            f.height = 8;
            // Each frame has one height of its own, so a single map cell tells which mound is on
            // the land.
            f.heights.assign(64, static_cast<uint8_t>(60 + 10 * i));
            p.frames.push_back(f);
        }
        for (MobileLocation*& proto : MLTntPrototypes) {
            proto = new MobileLocation;
            std::vector<uint8_t> bytes = fixtures::votBytes(p);
            XReader in(bytes);
            // An ASSERT cannot be used in a constructor because it returns from the function, so a
            // failed read is only recorded.
            EXPECT_TRUE(proto->read(in));
        }
    }
};

TEST(TntCreature, SetUpCentresTheObjectOnItsPiece) {
    TntWorld w;
    // The record gives the corner of the 8 x 8 piece. The object stands three cells further in on
    // both axes, while its location keeps the corner as its offset.
    ASSERT_TRUE(readTable(VLC_TNT, fixtures::vlcTntBytes({{100, 20, 5, 1}})));
    const TntCreature& t = *TntTable.barrels[0];
    EXPECT_EQ(t.x, 103);
    EXPECT_EQ(t.y, 23);
    EXPECT_EQ(t.radius, 4);  // sqrt(3^2 + 3^2)
    EXPECT_EQ(t.kind, 1);
    EXPECT_EQ(t.lastFrame, 2);
    EXPECT_EQ(t.currentFrame, 2);
    EXPECT_EQ(t.dormant, 1);
    EXPECT_EQ(t.ID, ID_STATIC_LOCATION);
    // Both delays vary from object to object, so only their ranges can be checked: 1 to 5 and 350
    // to 699.
    EXPECT_GE(t.growthDelay, 1);
    EXPECT_LE(t.growthDelay, 5);
    EXPECT_GE(t.regrowDelay, 350);
    EXPECT_LT(t.regrowDelay, 700);
    EXPECT_EQ(t.location->offsetX, 100);
    EXPECT_EQ(t.location->currentFrame, 2);
    EXPECT_EQ(w.world.height(100, 20), 10);  // moved without stamping
}

TEST(TntCreature, ChainGoesOffFiveFramesLaterAndJustExplodedIgnoresTouches) {
    TntWorld w;
    // The centres are at x 103, 123 and 403. The first two are 20 apart and become neighbours, and
    // the third is out of reach of both.
    ASSERT_TRUE(readTable(VLC_TNT, fixtures::vlcTntBytes({{100, 20, 0, 0}, {120, 20, 0, 1}, {400, 20, 0, 0}})));
    open_vlc_tables();
    TntCreature& a = *TntTable.barrels[0];
    TntCreature& b = *TntTable.barrels[1];
    TntCreature& far = *TntTable.barrels[2];
    ASSERT_EQ(a.neighbourCount, 1);
    EXPECT_EQ(a.neighbours[0], &b);
    EXPECT_EQ(far.neighbourCount, 0);
    quant_vlc_objects();  // wakes them
    EXPECT_EQ(a.dormant, 0);

    GeneralObject bullet;
    // An explosion drops the object to frame 0, loads the regrowth wait and starts the countdown
    // of its neighbours. They do not explode within this call.
    a.Touch(&bullet);
    EXPECT_EQ(a.currentFrame, 0);
    EXPECT_EQ(a.growthCounter, a.regrowDelay);
    EXPECT_EQ(b.countdown, TNT_CHAIN_DELAY);
    EXPECT_EQ(far.countdown, 0);
    a.Touch(&bullet);  // just exploded: ignored
    EXPECT_EQ(a.growthCounter, a.regrowDelay);
    // The frame is checked before each step, so b still stands after four steps and goes off in
    // the fifth.
    for (int frame = 1; frame <= 5; ++frame) {
        EXPECT_EQ(b.currentFrame, 2) << "frame " << frame;
        quant_vlc_objects();
    }
    EXPECT_EQ(b.currentFrame, 0);
    EXPECT_EQ(b.countdown, 0);
    EXPECT_EQ(far.currentFrame, 2);
    // b's explosion reaches a, which stands at frame 0: no new countdown.
    EXPECT_EQ(a.countdown, 0);

    // Regrowth: the copy is moved to the start of the next frame with stamping (the first mound shows).
    a.growthCounter = 1;
    // With the counter cut down to 1, this one step ends a wait that would otherwise last at least
    // 350.
    quant_vlc_objects();
    EXPECT_EQ(a.currentFrame, 1);
    // The mound covers x 100 to 107 and y 20 to 27. The cell at 108 is the first one outside and
    // keeps the ground height.
    EXPECT_EQ(w.world.height(100, 20), 60);
    EXPECT_EQ(w.world.height(107, 27), 60);
    EXPECT_EQ(w.world.height(108, 27), 10);
}

// Network play: the object announces its explosion with the time until which it regrows; a received event
// makes it explode without sending; an event serial outside the table is skipped.
TEST(TntCreature, NetworkExplosionIsSentAndReceivedEventExplodesWithoutSending) {
    TntWorld w;
    net_game_on = 1;
    netWorldEntryStatus = 1;
    // The client number and the world must be set before the table is read, because set-up builds
    // the object's NetID from them.
    netIdStart(2);
    netIdEnterWorld(3);
    net_send_buffer.reset();
    net_receive_buffer.reset();
    ASSERT_TRUE(readTable(VLC_TNT, fixtures::vlcTntBytes({{100, 20, 0, 0}})));
    TntCreature& t = *TntTable.barrels[0];
    // The 2 of netIdStart sits from bit 26, the world 3 from bit 22 and the object's serial 1 in
    // the low bits. Together they give 0x88CE0001.
    EXPECT_EQ(static_cast<uint32_t>(t.NetID), 0x80000000u | (14u << 16) | (3u << 22) | (2u << 26) | 1u);
    // In network play the delays stand at the lower ends of their ranges, which makes the times
    // below exact.
    EXPECT_EQ(t.growthDelay, 1);
    EXPECT_EQ(t.regrowDelay, 350);
    // Waking depends on the view, so the camera is put right on the object.
    ViewState::cameraX = t.x;
    ViewState::cameraY = t.y;
    ViewState::halfZoomX = ViewState::halfZoomY = 100;
    net_world_time = 1000;
    open_vlc_tables();
    quant_vlc_objects();  // in view: wakes regrown, the last frame stamped
    EXPECT_EQ(t.dormant, 0);
    EXPECT_EQ(t.currentFrame, 2);
    // The current frame is 2, yet the land shows 70, the mound of frame 1. Moving to the start of
    // a frame leaves the heights of the one before it.
    EXPECT_EQ(w.world.height(100, 20), 70);

    t.Touch(nullptr);
    EXPECT_EQ(t.currentFrame, 0);
    EXPECT_EQ(t.explosionTime, 1000 + 5973);  // 350 x 256 / 15
    const std::vector<uint8_t> out = fixtures::sendBufferBytes();
    ASSERT_GE(out.size(), 4u);
    const size_t n = out.size();
    // The message ends with a 32-bit time, low byte first. 1000 + 5973 = 6973 fits into its two
    // low bytes.
    EXPECT_EQ(out[n - 4] | out[n - 3] << 8, 6973);
    quant_vlc_objects();  // regrows only after the explosion time
    EXPECT_EQ(t.currentFrame, 0);
    // Just past 6973, so regrowth may start. With a growth delay of 1, two steps lead from frame 0
    // to frame 2.
    net_world_time = 7000;
    quant_vlc_objects();
    quant_vlc_objects();
    EXPECT_EQ(t.currentFrame, 2);

    const int sent = net_send_buffer.tell();
    // The barrel's events come in world 3, where this client is.
    ASSERT_TRUE(fixtures::openQuietSocket(net_socket));
    net_in_world = 1;
    const int savedWorld = CurrentWorld;
    CurrentWorld = 3;
    // The time in the event is compared with the world time of 7000: 100 is already over and is
    // ignored, while 9000 still lies ahead.
    const std::vector<uint8_t> past = fixtures::netEvent(0x08, t.NetID, fixtures::netBody32({100}));
    const std::vector<uint8_t> future = fixtures::netEvent(0x08, t.NetID, fixtures::netBody32({9000}));
    // The next serial is 2, but the table holds one object.
    const std::vector<uint8_t> stranger = fixtures::netEvent(0x08, t.NetID + 1, fixtures::netBody32({9000}));
    for (const auto* e : {&past, &stranger}) net_receive_buffer.feed(e->data(), e->size());
    route_net_events();
    EXPECT_EQ(t.currentFrame, 2);
    net_receive_buffer.feed(future.data(), future.size());
    route_net_events();
    EXPECT_EQ(t.currentFrame, 0);
    // The new time comes from the local clock plus the regrowth time, 12973, and not from the 9000
    // in the event.
    EXPECT_EQ(t.explosionTime, 7000 + 5973);
    EXPECT_EQ(net_send_buffer.tell(), sent);  // nothing sent
    CurrentWorld = savedWorld;
    net_in_world = 0;
    net_socket.close();

    // Buffers, flags and clock are global, so they are put back for the tests that run after this
    // one.
    net_send_buffer.reset();
    net_receive_buffer.reset();
    net_game_on = 0;
    net_world_time = 0;
    netIdStart(0);
}

}  // namespace

// Neighbours are the other explosive objects at a distance of at most 49, seven at most, in table order.
TEST(TntCreature, NeighboursWithinFortyNineAndNoMoreThanSeven) {
    {
        // This world lives in a block of its own because the second one fills the same global
        // tables and must find them released.
        TntWorld w;
        ASSERT_TRUE(readTable(VLC_TNT, fixtures::vlcTntBytes({{100, 20, 0, 0}, {149, 20, 0, 0}, {150, 20, 0, 0}})));
        open_vlc_tables();
        const TntCreature& a = *TntTable.barrels[0];
        ASSERT_EQ(a.neighbourCount, 1);  // 49 away: a neighbour; 50 away: not
        EXPECT_EQ(a.neighbours[0], TntTable.barrels[1]);
        // The middle object is 49 from the first and 1 from the third, so it has both as
        // neighbours. The third has only the middle one.
        EXPECT_EQ(TntTable.barrels[1]->neighbourCount, 2);
        EXPECT_EQ(TntTable.barrels[2]->neighbourCount, 1);
    }
    TntWorld w;
    std::vector<TntRecord> nine;
    // Nine objects at x 100 to 108 are all within reach of each other, so each has eight
    // candidates for seven places.
    for (int i = 0; i < 9; ++i) nine.push_back({100 + i, 20, 0, 0});
    ASSERT_TRUE(readTable(VLC_TNT, fixtures::vlcTntBytes(nine)));
    open_vlc_tables();
    const TntCreature& first = *TntTable.barrels[0];
    ASSERT_EQ(first.neighbourCount, 7);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(first.neighbours[i], TntTable.barrels[i + 1]) << i;
    // The last object takes entries 0 to 6 and leaves out entry 7, the nearest of all: table order
    // decides, not distance.
    EXPECT_EQ(TntTable.barrels[8]->neighbourCount, 7);
    EXPECT_EQ(TntTable.barrels[8]->neighbours[6], TntTable.barrels[6]);
}

// The special-sensor array holds the sensors of types 3, 4, 5, 8, 9 and 11 only.
TEST(VlcTables, SpecialSensorArrayTakesItsSixTypes) {
    // The world is built anew for each type, so the array can hold at most the one sensor under
    // test.
    for (int type : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 83}) {
        SCOPED_TRACE(type);
        fixtures::WorldBuilder world(6);
        WorldTables tables(3);
        ASSERT_TRUE(readTable(VLC_SENSOR, fixtures::vlcSensorBytes({sensor(9, 3, type, "S")})));
        open_vlc_tables();
        const bool special = type == 3 || type == 4 || type == 5 || type == 8 || type == 9 || type == 11;
        ASSERT_EQ(VlcSorted.specialCount, special ? 1 : 0);
        if (special) {
            EXPECT_EQ(VlcSorted.special[0], SensorTable.sensors[0]);
        }
    }
}

// An explosion in world 0 pushes the vehicles in view 1 to 99 away with (5000 - 50 d) / d along the line from
// the object: 30 away, (5000 - 1500) / 30 = 116. One 150 away, one out of view and one on the object's own
// point are left alone.
TEST(TntCreature, ExplosionPushesOnlyVehiclesInViewWithinReach) {
    TntWorld w;
    ASSERT_TRUE(readTable(VLC_TNT, fixtures::vlcTntBytes({{100, 20, 0, 0}})));
    open_vlc_tables();
    // Set only now, since the fixture has read its objects as world 3 and the push belongs to
    // world 0.
    CurrentWorld = 0;
    TntCreature& t = *TntTable.barrels[0];
    ASSERT_EQ(t.x, 103);
    ASSERT_EQ(t.y, 23);
    const CommonParameters saved = commonParameters;
    // With a factor of 1 and a mass of 1 the force can be read directly as the speed gained.
    commonParameters.k_distance_to_force = 1;
    MovingObject near, far, hidden, atPoint;
    // Each vehicle but the first fails one condition. The hidden one is about 32 away, well within
    // reach, so only its visibility spares it, and the one at the object's own point would give a
    // distance of zero to divide by.
    const struct {
        MovingObject* o;
        int x, y, visible;
    } vehicles[] = {{&near, 133, 23, 1}, {&far, 253, 23, 1}, {&hidden, 133, 33, 0}, {&atPoint, 103, 23, 1}};
    BaseObject* newer = nullptr;
    for (const auto& v : vehicles) {
        v.o->x = v.x;
        v.o->y = v.y;
        v.o->z = 0;
        v.o->R = Real3(v.x, v.y, 0);
        v.o->mass = 1;
        v.o->ID = ID_DEBRIS;  // not a driving vehicle: no hit
        v.o->Visibility = v.visible;
        v.o->older = nullptr;
        // The list is linked by hand: tail points to the first vehicle and older leads on through
        // the rest to null, so a walk from the tail meets all four.
        if (newer) newer->older = v.o;
        else actionDispatcher.tail = v.o;
        newer = v.o;
    }
    GeneralObject bullet;
    t.Touch(&bullet);
    // The vehicles are local variables, so the global list must let go of them before they are
    // destroyed.
    actionDispatcher.tail = nullptr;
    commonParameters = saved;
    EXPECT_EQ(t.currentFrame, 0);
    // 3500 / 30 loses its remainder and gives 116. Both stand at y 23, so the whole push goes
    // along x, away from the object.
    EXPECT_EQ(near.V, Real3(116, 0, 0));
    EXPECT_EQ(far.V, Real3());
    EXPECT_EQ(hidden.V, Real3());
    EXPECT_EQ(atPoint.V, Real3());
}

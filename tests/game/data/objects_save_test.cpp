// Tests of the objects save block: the version 6 bytes, the round trip, older versions and refused blocks.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fixtures/child.h"
#include "fixtures/le_bytes.h"
#include "fixtures/tempdir.h"
#include "game/data/crypts.h"
#include "game/data/objects_save.h"
#include "core/view_state.h"
#include "game/data/world_life.h"
#include "lib/zurur/xstream.h"
#include "units/action_dispatcher.h"
#include "units/camera_state.h"
#include "units/shuffle_letters.h"
#include "world/sensor_data.h"
#include "core/core_state.h"
#include "units/units_state.h"
#include "universe/universe_state.h"
#include "world/world_state.h"
#include "game/data/game_data_state.h"

using fixtures::putLE32;

namespace {

// Puts the block's globals into a known state: crypts in worlds 0 (two) and 3 (one), letters allocated.
class ObjectsSave : public ::testing::Test {
protected:
    // Checks the objects block against bytes built by hand, in both directions: write_game_objects
    // and save_game_objects turn the globals set here into a version 6 block, and
    // load_game_objects turns blocks of versions 0, 3, 4, 5 and 6 back into those globals. The
    // values set here differ from what the loads bring, so a test can tell a field that was read
    // from one that was left alone. expectedVersion6 repeats these values in the order of the
    // layout, so a change here needs the same change there.
    void SetUp() override {
        free_crypts();
        cryptTables[0].count = 2;
        cryptTables[0].records = new SensorDataType[2];
        cryptTables[0].records[0].contents = 53;
        cryptTables[0].records[0].state = 1;
        cryptTables[0].records[1].contents = 38;
        cryptTables[0].records[1].state = -2;
        cryptTables[3].count = 1;
        cryptTables[3].records = new SensorDataType[1];
        cryptTables[3].records[0].contents = 700;
        cryptTables[3].records[0].state = 0;
        ViewState::cameraX = 1000;
        ViewState::cameraY = 3000;
        furyLevel = 7;
        passageRecordA = 2;
        passageRecordB = 5;
        actionDispatcher.spot1Done = 1;
        actionDispatcher.signDone = 0;
        actionDispatcher.deathContinued = 1;
        for (int i = 0; i < 13; ++i) letterOrder[i] = 12 - i;
        delete[] shuffledLetters;
        shuffledLetters = new char[14];
        std::memcpy(shuffledLetters, "RPONMLKFEDCBA", 14);
        actionDispatcher.item38Allowed = 1;
        actionDispatcher.item37Allowed = 0;
        worldFlags[0] = 1; worldFlags[1] = 0; worldFlags[2] = 0; worldFlags[3] = 1;
        for (int e = 0; e < GENERATOR_ITEM_COUNT; ++e)
            special_generator_items[e] = GeneratorItem{100 + e, 200 + e, 300 + e};
        actionDispatcher.spotExits = 4;
        actionDispatcher.escaveExits = 9;
        actionDispatcher.cycleHints = 3;
        savedArmor = 5 << 16;
        savedEnergy = 6 << 16;
    }
    void TearDown() override {
        free_crypts();
    }
};

// The version 6 block of SetUp's state, built field by field from the layout.
std::vector<uint8_t> expectedVersion6() {
    std::vector<uint8_t> b;
    // The head is four words: the version, the two camera coordinates and furyLevel.
    for (uint32_t v : {6u, 1000u, 3000u, 7u}) putLE32(b, v);
    // World 0: a count of 2, then five bytes for each crypt, a four-byte contents and a one-byte
    // state. The state -2 is stored as the byte 0xFE.
    putLE32(b, 2); putLE32(b, 53); b.push_back(1); putLE32(b, 38); b.push_back(0xFE);
    putLE32(b, 0); putLE32(b, 0);
    putLE32(b, 1); putLE32(b, 700); b.push_back(0);
    for (int w = 4; w < 10; ++w) putLE32(b, 0);
    for (uint32_t v : {2u, 5u, 1u, 0u, 1u}) putLE32(b, v);
    // Writes the 13 words 12 down to 0. After 0 the unsigned v wraps to 0xFFFFFFFF, v + 1 becomes
    // 0 and the loop ends; a plain v >= 0 would hold for ever.
    for (uint32_t v = 12; v + 1 > 0; --v) putLE32(b, v);
    // Only the 13 letters go into the block; the closing zero that SetUp copies as the 14th byte
    // does not.
    for (char c : std::string("RPONMLKFEDCBA")) b.push_back(static_cast<uint8_t>(c));
    putLE32(b, 1); putLE32(b, 0);
    // pair 0: world 0 flag 0, world 1 flag 0, tables one..three entries 0 and 2
    for (uint32_t v : {1u, 0u, 100u, 102u, 200u, 202u, 300u, 302u}) putLE32(b, v);
    // pair 1: world 0 flag 1, world 1 flag 1, entries 1 and 3
    for (uint32_t v : {0u, 1u, 101u, 103u, 201u, 203u, 301u, 303u}) putLE32(b, v);
    // The three hint and exit counters, then the two signature words that end the block.
    for (uint32_t v : {4u, 9u, 3u, 3791u, 11083u}) putLE32(b, v);
    return b;
}

// Start of a hand-built block up to the passage words, with the given crypt counts and pairs.
std::vector<uint8_t> blockHead(int version, const std::vector<std::vector<std::pair<int32_t, int8_t>>>& crypts) {
    std::vector<uint8_t> b;
    for (uint32_t v : {static_cast<uint32_t>(version), 640u, 1280u, 99u}) putLE32(b, v);
    for (const auto& world : crypts) {
        // Version 0 stores no crypt counts, so its reader has to know how many crypts each world
        // has; the later versions put the count before each world's crypts.
        if (version != 0) putLE32(b, static_cast<uint32_t>(world.size()));
        for (const auto& [contents, state] : world) {
            putLE32(b, static_cast<uint32_t>(contents));
            b.push_back(static_cast<uint8_t>(state));
        }
    }
    // The passage words, 8 and 9, differ from the 2 and 5 of SetUp, so a test can see that they
    // were read.
    putLE32(b, 8);
    putLE32(b, 9);
    return b;
}

}  // namespace

TEST_F(ObjectsSave, Version6IsWrittenByteForByte) {
    std::vector<uint8_t> out;
    write_game_objects(out);
    EXPECT_EQ(out, expectedVersion6());
    // 233 is the size without crypts: 16 for the head, 40 for ten counts, 20 for the passage and
    // story words, 52 + 13 for the letters, 8 for the two item words, 64 for the two pairs and 20
    // for the tail. The three crypts of SetUp add five bytes each, which makes 248.
    EXPECT_EQ(out.size(), 233u + 3 * 5);
}

TEST_F(ObjectsSave, SavingToAStreamWritesTheVersion6BlockAtItsPosition) {
    fixtures::TempDir dir;
    const std::string name = dir.path() + "/objects.bin";
    {
        XStream out(name.c_str(), XSTREAM_WRITE);
        // Two bytes ahead of the block show that it is added at the stream's position and does not
        // start the file again.
        out.write("ab", 2);
        save_game_objects(out);
    }
    const std::string file = fixtures::readFile(name);
    std::vector<uint8_t> expected = {'a', 'b'};
    const std::vector<uint8_t> block = expectedVersion6();
    expected.insert(expected.end(), block.begin(), block.end());
    EXPECT_EQ(std::vector<uint8_t>(file.begin(), file.end()), expected);
}

TEST_F(ObjectsSave, Version6WithoutCryptsIs233Bytes) {
    free_crypts();
    std::vector<uint8_t> out;
    write_game_objects(out);
    EXPECT_EQ(out.size(), 233u);
}

TEST_F(ObjectsSave, RoundTripRestoresEveryField) {
    std::vector<uint8_t> out;
    write_game_objects(out);
    // Scramble everything the block holds.
    ViewState::cameraX = ViewState::cameraY = 0;
    furyLevel = passageRecordA = passageRecordB = 0;
    actionDispatcher.spot1Done = 0; actionDispatcher.signDone = 1; actionDispatcher.deathContinued = 0;
    for (int32_t& v : letterOrder) v = 0;
    std::memcpy(shuffledLetters, "ABCDEFKLMNOPR", 14);
    actionDispatcher.item38Allowed = 0; actionDispatcher.item37Allowed = 1;
    for (int32_t& f : worldFlags) f = 0;
    for (GeneratorItem& item : special_generator_items) item = GeneratorItem{};
    actionDispatcher.spotExits = actionDispatcher.escaveExits = actionDispatcher.cycleHints = 0;
    cryptTables[0].records[0].contents = 0;
    cryptTables[0].records[1].state = 0;
    // These two are not part of the block; the load itself must raise them to 1, which is checked
    // below.
    cameraPointGiven = terrainLoadRequest = 0;

    XReader in(out);
    ASSERT_TRUE(load_game_objects(in).ok());
    EXPECT_TRUE(in.atEnd());
    // Writing the block a second time compares the stored fields at once: a field that was not
    // restored would still hold its scrambled value and change the bytes.
    std::vector<uint8_t> again;
    write_game_objects(again);
    EXPECT_EQ(again, out);
    EXPECT_EQ(cameraPointGiven, 1);
    EXPECT_EQ(terrainLoadRequest, 1);
    // The block does not carry the saved armor and energy; a successful load sets both to -1 in
    // place of the values from SetUp.
    EXPECT_EQ(savedArmor, -1);
    EXPECT_EQ(savedEnergy, -1);
}

TEST_F(ObjectsSave, Version0Consumes816BytesAndKeepsTheRest) {
    std::vector<std::vector<std::pair<int32_t, int8_t>>> crypts;
    // The fixed crypt counts of version 0, 92 in all, take 460 bytes. With 16 for the head, 8 for
    // the passage words and 83 filler words of 332 bytes the block comes to 816.
    for (int n : {26, 25, 19, 5, 1, 1, 4, 2, 4, 5}) crypts.emplace_back(n, std::pair<int32_t, int8_t>{77, 1});
    std::vector<uint8_t> b = blockHead(0, crypts);
    for (int i = 0; i < 83; ++i) putLE32(b, 0xDEAD);
    ASSERT_EQ(b.size(), 816u);
    putLE32(b, 0x5A5A5A5A);  // what follows the block (the dialogue block)

    XReader in(b);
    ASSERT_TRUE(load_game_objects(in).ok());
    // The reader must stop exactly here, since the next block starts at this offset; the 83 filler
    // words are consumed although their values are not used.
    EXPECT_EQ(in.tell(), 816u);
    EXPECT_EQ(ViewState::cameraX, 640);
    EXPECT_EQ(ViewState::cameraY, 1280);
    EXPECT_EQ(furyLevel, 99);
    EXPECT_EQ(passageRecordA, 8);
    EXPECT_EQ(passageRecordB, 9);
    EXPECT_EQ(cryptTables[0].records[0].contents, 53);  // version 0 crypt states are ignored
    // The story, item and hint fields keep what SetUp gave them, as version 0 does not supply
    // them.
    EXPECT_EQ(actionDispatcher.spot1Done, 1);
    EXPECT_EQ(actionDispatcher.item38Allowed, 1);
    EXPECT_EQ(actionDispatcher.cycleHints, 3);
}

TEST_F(ObjectsSave, Version3ReadsStoryWordsAndLeavesTheLaterFields) {
    // World 0 matches the loaded count (applied), world 3 does not (skipped).
    std::vector<std::vector<std::pair<int32_t, int8_t>>> crypts(10);
    crypts[0] = {{60, 2}, {61, 3}};
    // Two crypts against the one that is loaded for world 3. Their ten bytes still have to be
    // consumed, or the passage words behind them would be read from the wrong place.
    crypts[3] = {{1, 1}, {2, 2}};
    std::vector<uint8_t> b = blockHead(3, crypts);
    for (uint32_t v : {0u, 1u, 0u}) putLE32(b, v);
    for (uint32_t v = 0; v < 13; ++v) putLE32(b, v);
    for (char c : std::string("ABCDEFKLMNOPR")) b.push_back(static_cast<uint8_t>(c));
    // The last 35 words are passed over without a look at their values: the load succeeds although
    // the block does not end in the two signature words.
    for (int i = 0; i < 35; ++i) putLE32(b, 0xBEEF);
    // 16 + (40 + 4 crypts * 5) + 8 + 12 + 52 + 13 + 140
    ASSERT_EQ(b.size(), 301u);

    XReader in(b);
    ASSERT_TRUE(load_game_objects(in).ok());
    EXPECT_TRUE(in.atEnd());
    EXPECT_EQ(cryptTables[0].records[0].contents, 60);
    EXPECT_EQ(cryptTables[0].records[1].state, 3);
    // Still the value from SetUp, because the count of world 3 did not match.
    EXPECT_EQ(cryptTables[3].records[0].contents, 700);
    EXPECT_EQ(actionDispatcher.spot1Done, 0);
    EXPECT_EQ(actionDispatcher.signDone, 1);
    EXPECT_EQ(actionDispatcher.deathContinued, 0);
    EXPECT_EQ(letterOrder[12], 12);
    EXPECT_EQ(std::string(shuffledLetters, 13), "ABCDEFKLMNOPR");
    // Untouched by version 3.
    EXPECT_EQ(actionDispatcher.item38Allowed, 1);
    EXPECT_EQ(worldFlags[3], 1);
    EXPECT_EQ(special_generator_items[3].param2, 303);
    EXPECT_EQ(actionDispatcher.spotExits, 4);
    EXPECT_EQ(actionDispatcher.cycleHints, 3);
}

TEST_F(ObjectsSave, Versions4And5ReadWorldFlagsInTheirOrder) {
    for (int version : {4, 5}) {
        SCOPED_TRACE(version);
        // Ten worlds without crypts, so each contributes just a count of 0.
        std::vector<uint8_t> b = blockHead(version, std::vector<std::vector<std::pair<int32_t, int8_t>>>(10));
        for (int i = 0; i < 3 + 13; ++i) putLE32(b, 0);
        b.insert(b.end(), 13, 'A');
        putLE32(b, 0); putLE32(b, 1);
        // world 0 flag 0, world 1 flag 0, world 0 flag 1, world 1 flag 1
        for (uint32_t v : {0u, 1u, 1u, 0u}) putLE32(b, v);
        // Version 5 adds the three counters spotExits, escaveExits and cycleHints between the
        // world flags and the signature. Version 4 goes straight to the signature, so cycleHints
        // keeps its 3 there.
        if (version == 5)
            for (uint32_t v : {21u, 22u, 23u}) putLE32(b, v);
        putLE32(b, 3791);
        putLE32(b, 11083);
        XReader in(b);
        ASSERT_TRUE(load_game_objects(in).ok());
        EXPECT_TRUE(in.atEnd());
        EXPECT_EQ(worldFlags[0], 0);
        EXPECT_EQ(worldFlags[1], 1);
        EXPECT_EQ(worldFlags[2], 1);
        EXPECT_EQ(worldFlags[3], 0);
        EXPECT_EQ(actionDispatcher.item37Allowed, 1);
        EXPECT_EQ(special_generator_items[0].type, 100);  // generator items only in version 6
        EXPECT_EQ(actionDispatcher.cycleHints, version == 5 ? 23 : 3);
        // Puts the starting state back for the next version. Without it the version 5 pass would
        // begin with the flags that version 4 had just loaded, and the same expected flags would
        // prove nothing.
        SetUp();
    }
}

TEST_F(ObjectsSave, BadBlocksAreRefusedAndChangeNothing) {
    struct Case {
        const char* what;
        void (*damage)(std::vector<uint8_t>&);
    };
    // Each case spoils one thing in a good block. The signatures are its last eight bytes, so
    // cutting five removes the second and one byte of the first. Setting b[3] to 0x80 sets the
    // sign bit of the version. Bytes 16 and 17 belong to the count of world 0, which becomes 65535
    // crypts or 327675 bytes, far more than the block holds.
    const Case cases[] = {
        {"first signature wrong, second right", [](std::vector<uint8_t>& b) { b[b.size() - 8] ^= 1; }},
        {"second signature wrong", [](std::vector<uint8_t>& b) { b[b.size() - 1] ^= 0x40; }},
        {"version 7", [](std::vector<uint8_t>& b) { b[0] = 7; }},
        {"negative version", [](std::vector<uint8_t>& b) { b[3] = 0x80; }},
        {"truncated", [](std::vector<uint8_t>& b) { b.resize(b.size() - 5); }},
        {"crypt count beyond the data", [](std::vector<uint8_t>& b) { b[16] = 0xFF; b[17] = 0xFF; }},
        {"empty", [](std::vector<uint8_t>& b) { b.clear(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> b;
        write_game_objects(b);
        c.damage(b);
        passageRecordA = 42;
        XReader in(b);
        XLoadStatus status = load_game_objects(in);
        EXPECT_FALSE(status.ok());
        EXPECT_STREQ(status.message, "Bad Save Signature");
        EXPECT_EQ(passageRecordA, 42);
        // A successful load would have set this to -1, so the old value shows that the refusal
        // came before the state was touched.
        EXPECT_EQ(savedArmor, 5 << 16);
    }
}

TEST_F(ObjectsSave, WrongSignatureIsFatal) {
    std::vector<uint8_t> b;
    write_game_objects(b);
    b[b.size() - 8] = 0;
    // Runs in a child process because xtAbortOnFailure ends the process on a failed status; the
    // parent then reads the exit code and the log.
    fixtures::ChildResult r = fixtures::runInChild([&] {
        XReader in(b);
        xtAbortOnFailure(load_game_objects(in));
    });
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.log.find("Bad Save Signature"), std::string::npos);
}

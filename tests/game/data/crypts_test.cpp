// Tests of the crypt lists: the record layout, the contents by crypt type, the ten files and bad files.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "fixtures/child.h"
#include "fixtures/game_data_writer.h"
#include "fixtures/le_bytes.h"
#include "fixtures/tempdir.h"
#include "game/data/crypts.h"
#include "core/game_random.h"
#include "world/sensor_data.h"

using fixtures::SensorRecord;

namespace {

// Builds a nameless record for the list writer. Height 30 and radius 40 are fixed so that a test
// can compare against them; what is not set here keeps the default of SensorRecord.
SensorRecord crypt(int type, int x = 10, int y = 20) {
    SensorRecord r;
    r.x = x;
    r.y = y;
    r.z = 30;
    r.type = type;
    r.radius = 40;
    return r;
}

}  // namespace

TEST(CryptList, RecordsReadInTheSensorLayout) {
    SensorRecord a = crypt(3, 2048 + 5, 1024 + 7);
    a.name = "Box";
    a.bottomZ = -1; a.impulseX = 2; a.impulseY = 3; a.impulseZ = 4; a.power = 5; a.topZ = 6; a.sequence = 7;
    a.last = 8;
    SensorRecord b = crypt(5);
    std::vector<uint8_t> bytes = fixtures::cryptListBytes({a, b});
    // Tag and count take 4 bytes each. A record takes 56 bytes plus its name, stored without a
    // terminator, so "Box" adds 3 and the nameless record adds nothing.
    ASSERT_EQ(bytes.size(), 8u + 56 + 3 + 56);

    CryptTable t;
    XReader in(bytes);
    // Coordinates are wrapped on reading: y 1031 comes out as 1031 & 1023 = 7, in line with the
    // 1023 passed here, and x 2053 comes out as 5, which is 2048 less.
    ASSERT_TRUE(read_crypt_list(in, t, 1023).ok());
    EXPECT_TRUE(in.atEnd());
    ASSERT_EQ(t.count, 2);
    const SensorDataType& r = t.records[0];
    EXPECT_EQ(r.x, 5);
    EXPECT_EQ(r.y, 7);
    EXPECT_EQ(r.z, 30);
    EXPECT_EQ(r.sensorType, 3);
    EXPECT_EQ(r.radius, 40);
    EXPECT_STREQ(r.name, "Box");
    EXPECT_EQ(r.bottomZ, -1);
    EXPECT_EQ(r.impulseZ, 4);
    EXPECT_EQ(r.topZ, 6);
    EXPECT_EQ(r.sequence, 7);
    EXPECT_EQ(r.lastWord, 8);
    EXPECT_EQ(r.flagWord, 1);
    EXPECT_EQ(r.active, 1);
    EXPECT_EQ(r.index, 0);
    // A name length of zero gives a null name, not an empty string, so users of the table must
    // test for null.
    EXPECT_EQ(t.records[1].name, nullptr);
    EXPECT_EQ(t.records[1].index, 1);
    // This table is local, so the array that the reader allocated is released here; free_crypts()
    // handles the global tables.
    delete[] t.records;
}

TEST(CryptList, BadListsAreRefused) {
    // A single nameless record, 64 bytes: tag at 0 to 3, little-endian count at 4 to 7, record
    // from 8, with its name length at 8 + 20 to 8 + 23. The cases below damage one of these places
    // or cut the data.
    std::vector<uint8_t> good = fixtures::cryptListBytes({crypt(1)});
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"wrong tag", good});
    cases.back().bytes[3] = '2';
    cases.push_back({"only the tag", {'V', 'L', 'S', '1'}});
    cases.push_back({"count beyond the data", good});
    cases.back().bytes[4] = 2;
    cases.push_back({"negative count", good});
    // Byte 7 is the top byte of the count, so 0x80 there sets the sign bit.
    cases.back().bytes[7] = 0x80;
    cases.push_back({"record cut short", good});
    cases.back().bytes.resize(good.size() - 1);
    std::vector<uint8_t> longName = good;
    longName[8 + 20] = 0xFF;  // name length 255 with no name bytes behind it
    cases.push_back({"name longer than the data", longName});
    std::vector<uint8_t> negName = good;
    negName[8 + 23] = 0x80;
    cases.push_back({"negative name length", negName});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A refused list must leave the table as it started, with no count and no array, even when
        // the damage lies inside a record. The caller therefore has nothing to free after a
        // failure.
        CryptTable t;
        XReader in(c.bytes);
        XLoadStatus s = read_crypt_list(in, t, 0);
        EXPECT_FALSE(s.ok());
        EXPECT_STREQ(s.message, "Bad CryptList Format");
        EXPECT_EQ(t.count, 0);
        EXPECT_EQ(t.records, nullptr);
    }
}

TEST(CryptList, ContentsFollowTheCryptType) {
    std::vector<uint8_t> bytes =
        fixtures::cryptListBytes({crypt(0), crypt(3), crypt(3), crypt(4), crypt(5), crypt(8), crypt(5), crypt(-1)});
    CryptTable t;
    XReader in(bytes);
    ASSERT_TRUE(read_crypt_list(in, t, 0).ok());
    // Marker values show which records the assignment leaves alone: types 0, 4, 8 and -1 must keep
    // theirs.
    for (int i = 0; i < t.count; ++i) t.records[i].contents = 1000 + i;
    CryptContentsCursor cursor{7, 3};  // both tables at their last entry: the next ones wrap
    // Records are served in list order, each type from its own table. Type 3 takes entry 7 (62),
    // wraps and takes entry 0 (53); type 5 takes entry 3 (42), then entry 0 (38). Both cursors end
    // at 1, the entry to use next.
    assign_crypt_contents(t, cursor);
    const int expected[] = {1000, 62, 53, 1003, 42, 1005, 38, 1007};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(t.records[i].contents, expected[i]) << i;
    EXPECT_EQ(cursor.nextType3, 1);
    EXPECT_EQ(cursor.nextType5, 1);
    delete[] t.records;
}

TEST(CryptList, TenFilesWithTheTableIndicesRunningOn) {
    fixtures::TempDir dir;
    std::array<std::vector<SensorRecord>, 10> lists;
    lists[0] = {crypt(3), crypt(5)};
    lists[4] = {crypt(3), crypt(0)};
    lists[9] = {crypt(5)};
    fixtures::writeCryptLists(dir.path(), lists);
    fixtures::ScopedChdir cd(dir.path());

    // From 12345 (0x3039): s ^ s >> 3 = 0x363E; ^ s << 28 = 0xE000363E; the low 31 bits 0x6000363E are the first
    // draw (AND 7: 6). Then 0x6000363E ^ 0x0C0006C7 = 0x6C0030F9; ^ 0x90000000, low 31 bits: 0x7C0030F9 is the
    // second (AND 3: 1). Type 3 starts at entry 6 of 53, 54, 55, 56, 58, 59, 60, 62; type 5 at entry 1 of
    // 38, 39, 40, 42; both run on into the later worlds.
    gameRandomState = 12345;
    ASSERT_TRUE(load_crypt_tables().ok());
    // The two starting entries are drawn once for the whole load, not once for each world or
    // crypt; an additional draw would shift every later random number of the game.
    EXPECT_EQ(gameRandomState, 0x7C0030F9u);  // two draws, no more
    EXPECT_EQ(cryptTables[0].count, 2);
    EXPECT_EQ(cryptTables[1].count, 0);
    EXPECT_EQ(cryptTables[1].records, nullptr);
    EXPECT_EQ(cryptTables[0].records[0].contents, 60);
    EXPECT_EQ(cryptTables[0].records[1].contents, 39);
    EXPECT_EQ(cryptTables[4].records[0].contents, 62);
    // A type 0 crypt gets nothing from either table, and its contents stay 0 after the load.
    EXPECT_EQ(cryptTables[4].records[1].contents, 0);
    EXPECT_EQ(cryptTables[9].records[0].contents, 40);
    free_crypts();
    for (const CryptTable& t : cryptTables) EXPECT_EQ(t.count, 0);
}

TEST(CryptList, MissingFileIsAnOpenFailure) {
    fixtures::TempDir dir;
    fixtures::writeCryptLists(dir.path(), {});
    // The other files hold empty lists, so the missing one is the only possible cause of the
    // failure.
    std::remove((dir.path() + "/resource/crypts/crypt3.vlc").c_str());
    fixtures::ScopedChdir cd(dir.path());
    XLoadStatus s = load_crypt_tables();
    EXPECT_STREQ(s.message, "CREATE/OPEN FAILURE");
    EXPECT_EQ(s.subject, "File name:resource/crypts/crypt3.vlc");
    for (const CryptTable& t : cryptTables) EXPECT_EQ(t.count, 0);
}

TEST(CryptList, BadTagIsFatalAtGameDataLoad) {
    fixtures::TempDir dir;
    fixtures::writeCryptLists(dir.path(), {});
    // The explicit length 8 keeps the four zero bytes of the count, which a plain literal would
    // lose at the first zero. Only the tag is wrong.
    fixtures::writeFile(dir.path() + "/resource/crypts/crypt6.vlc", std::string("VLT1\0\0\0\0", 8));
    // Unlike load_crypt_tables(), which returns a status, load_crypts() ends the process on
    // failure, so it runs in a child.
    fixtures::ChildResult r = fixtures::runInChild([] { load_crypts(); }, dir.path());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.log.find("Bad CryptList Format"), std::string::npos);
}

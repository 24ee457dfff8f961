// Tests of the game data: the key order of "game.lst", the tables built from it, their release, leave modes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "fixtures/child.h"
#include "fixtures/game_data_writer.h"
#include "fixtures/jungle_list_writer.h"
#include "fixtures/net_loopback.h"
#include "fixtures/tempdir.h"
#include "world/ai_message.h"
#include "game/data/crypts.h"
#include "game/data/game_data.h"
#include "units/unit_matrix.h"
#include "game/data/loading_picture.h"
#include "game/data/world_life.h"
#include "network/net_connect.h"
#include "network/net_connection.h"
#include "network/net_players.h"
#include "terrain/model_catalogue.h"
#include "units/ai_factor.h"
#include "units/action_dispatcher.h"
#include "units/camera_state.h"
#include "units/shuffle_letters.h"
#include "world/bullet_control.h"

namespace {

// The game list that the tests here start from. Only the first and last worlds have skip entries,
// so the empty tables between them are covered too. The shot ids 0, 4, 7 have gaps, so that a
// record's index and its id cannot be mistaken for each other.
fixtures::GameListSpec sampleSpec() {
    fixtures::GameListSpec spec;
    spec.images = {"wide.bmp", "missing.bmp"};
    spec.skips[0] = {{3, "Gate"}, {17, "Bridge"}};
    spec.skips[9] = {{5, "Tower"}};
    spec.realCounts = {4, 0, 0, 0, 0, 0, 0, 0, 0, 6};
    spec.messageTypes = {1, 2};
    spec.matrixIds = {9};
    spec.bulletIds = {0, 4, 7};
    spec.actionUnits = 2;
    return spec;
}

// Writes a complete data directory under root. Of the two listed pictures only "wide.bmp" is
// created, 800 by 2 with 1600 pixels of value 3 and a palette filled with 9; "missing.bmp" stays
// absent on purpose.
void writeSample(const std::string& root) {
    fixtures::writeGameData(root, sampleSpec());
    fixtures::makeDirs(root + "/resource/video/svs");
    std::vector<uint8_t> pal(768, 9);
    std::vector<uint8_t> bytes = fixtures::loadingPictureBytes(pal, 800, 2, std::vector<uint8_t>(1600, 3));
    fixtures::writeFile(root + "/resource/video/svs/wide.bmp", std::vector<unsigned char>(bytes.begin(), bytes.end()));
}

}  // namespace

TEST(GameData, LoadsEverySectionInTheKeyOrder) {
    fixtures::TempDir dir;
    writeSample(dir.path());
    fixtures::ScopedChdir cd(dir.path());
    // Leftovers of an earlier game: the load must reset these records to -1 and clear the world
    // flag, which the checks below could not show from untouched values.
    passageRecordA = passageRecordB = 3;
    worldFlags[2] = 1;

    load_game_data();
    EXPECT_EQ(UnitTimeConst, 11);
    EXPECT_EQ(WeaponWaitTime, 22);
    EXPECT_EQ(MaxOxigenBar, 33);
    EXPECT_EQ(TotalTovrelSpeed, 44);
    EXPECT_EQ(passageRecordA, -1);
    EXPECT_EQ(passageRecordB, -1);
    EXPECT_EQ(cameraPointGiven, 1);
    EXPECT_EQ(terrainLoadRequest, 1);
    EXPECT_EQ(worldFlags[2], 0);

    // The count is that of the list, not of the files found: a picture that is absent keeps its
    // slot, with a null path, so code walking the array must check the path.
    ASSERT_EQ(loadingPictureCount, 2);
    EXPECT_STREQ(loadingPictures[0].path, "resource/video/svs/wide.bmp");
    EXPECT_EQ(loadingPictures[0].width, 800);
    EXPECT_EQ(loadingPictures[0].height, 2);
    // The last of the 768 palette bytes (256 colours of 3), so the palette was read to its end.
    EXPECT_EQ(loadingPictures[0].palette[767], 9);
    // Loading fills in the path, size and palette but leaves the pixels null.
    EXPECT_EQ(loadingPictures[0].pixels, nullptr);
    EXPECT_EQ(loadingPictures[1].path, nullptr);

    ASSERT_EQ(skipTables[0].count, 2);
    // The real count is a number of its own in the list, not derived from the entries: 4 here
    // beside 2 entries.
    EXPECT_EQ(skipTables[0].realCount, 4);
    EXPECT_EQ(skipTables[0].ids[1], 17);
    EXPECT_STREQ(skipTables[0].names[0], "Gate");
    EXPECT_STREQ(skipTables[0].names[1], "Bridge");
    EXPECT_EQ(skipTables[5].count, 0);
    // A world without entries gets null arrays, not empty ones.
    EXPECT_EQ(skipTables[5].ids, nullptr);
    EXPECT_EQ(skipTables[5].names, nullptr);
    ASSERT_EQ(skipTables[9].count, 1);
    EXPECT_EQ(skipTables[9].realCount, 6);
    EXPECT_STREQ(skipTables[9].names[0], "Tower");

    EXPECT_EQ(aiMessageCount, 2);
    EXPECT_EQ(unitMatrixCount, 1);
    ASSERT_EQ(bulletTypeCount, 3);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(bulletTypes[k].index, k);
    // The kinds in file order; the wait time is scaled by "WeaponWaitTime" 22 read before them (256 * 22 >> 8).
    EXPECT_EQ(bulletTypes[0].bulletId, 0);
    EXPECT_EQ(bulletTypes[1].bulletId, 4);
    EXPECT_EQ(bulletTypes[2].bulletId, 7);
    EXPECT_EQ(bulletTypes[1].waitTime, 22);
    EXPECT_EQ(bulletTypes[2].bulletMode, 3);
    EXPECT_EQ(modelList.count, 0);
    EXPECT_NE(shuffledLetters, nullptr);

    // Releasing also nulls the pointers and zeroes the counts, which is what makes the second call
    // below harmless.
    free_game_data();
    EXPECT_EQ(loadingPictures, nullptr);
    EXPECT_EQ(loadingPictureCount, 0);
    EXPECT_EQ(skipTables[0].count, 0);
    EXPECT_EQ(skipTables[0].names, nullptr);
    EXPECT_EQ(bulletTypes, nullptr);
    EXPECT_EQ(shuffledLetters, nullptr);
    // A second release finds nothing to free.
    free_game_data();
}

TEST(GameData, NetworkGameHasNoRealLocations) {
    fixtures::TempDir dir;
    writeSample(dir.path());
    fixtures::ScopedChdir cd(dir.path());
    // Attached to a game of the project's server, which answers the player list asked for on leaving.
    peer::ServerOptions options;
    // Port 0 lets the system pick a free port; the real one is read back from the server below.
    options.port = 0;
    peer::PeerServer server(options);
    ASSERT_TRUE(server.start());
    const bool clockRuns = true;
    fixtures::followServer(server, clockRuns);
    NetGameEntry entry;
    entry.address = fixtures::LOOPBACK;
    entry.port = server.port();
    net_socket.verbose = 0;
    ASSERT_EQ(net_attach_game(&entry), 1);
    // Must be set before the load, because the load itself decides by this flag whether the real
    // counts of the list are kept.
    net_game_on = 1;
    load_game_data();
    // The list gives 4 for the first world and 6 for the last; in a network game both become 0,
    // while the skip entries themselves are still loaded.
    for (const SkipTable& t : skipTables) EXPECT_EQ(t.realCount, 0);
    EXPECT_EQ(skipTables[0].count, 2);
    finish_game(0);
    EXPECT_EQ(net_game_on, 0);  // leaving the game also leaves the network game
    EXPECT_EQ(net_player_list.size(), 1u);  // the last player list, of this client alone
    EXPECT_EQ(net_socket.tcpSocket, nullptr);
    // The clock, player list and server entry are global, so they are put back for the tests that
    // follow in this process.
    fixtures::NetFakeClock::uninstall();
    net_player_list.clear();
    net_server_entry = {};
    EXPECT_EQ(loadingPictures, nullptr);
}

TEST(GameData, KeysOutOfOrderAndBadCountsAreFatal) {
    struct Case {
        const char* what;
        std::string from, to, log;
    };
    // Each case replaces one piece of the valid list, and the log text tells which check stopped
    // the load. A count of 900 passes the bound of 1024 and fails only when the fourth record is
    // looked for.
    const Case cases[] = {
        {"constants before the matrices", "NumUnitMatrix 1\nUnitMatrixID 9\nNumID 0\n",
         "", "Parser: Name not found"},
        {"negative image count", "NumImage 2", "NumImage -1", "Bad game.lst Count"},
        {"huge skip count", "NumSkipML 2", "NumSkipML 99999999", "Bad game.lst Count"},
        // The shot kind count: above its bound of 1024 refused before the table is made; a count the file does
        // not hold ends at the first missing key; an unknown kind name.
        {"shot kinds above the bound", "GameBulletNumType 3", "GameBulletNumType 1025", "Bad game.lst Count"},
        {"more shot kinds than records", "GameBulletNumType 3", "GameBulletNumType 900",
         "Parser: Name not found code:1 val:0\nSubj:BulletID"},
        {"unknown shot kind", "BulletID Hypnotise", "BulletID Hypnosis", "Bad Name 2 Int code:1 val:-1\nSubj:Hypnosis"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fixtures::TempDir dir;
        writeSample(dir.path());
        std::string text = fixtures::gameListText(sampleSpec());
        size_t at = text.find(c.from);
        // Guards the replacement: if the fixture's wording changes, the test stops here instead of
        // running on an unaltered list.
        ASSERT_NE(at, std::string::npos);
        text.replace(at, c.from.size(), c.to);
        // An empty replacement marks the one reordering case: the matrix keys come back behind all
        // the others, where the fixed reading order does not expect them.
        if (c.to.empty()) text += "NumUnitMatrix 1\nUnitMatrixID 9\n";  // the block moved to the end
        fixtures::writeFile(dir.path() + "/game.lst", text);
        // A bad list ends the process with code 1, so each load runs in a child.
        fixtures::ChildResult r = fixtures::runInChild([] { load_game_data(); }, dir.path());
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_NE(r.log.find(c.log), std::string::npos) << r.log;
    }
}

// The image count at its bound of 256 loads every name; one more is refused before any name is read.
TEST(GameData, ImageCountAtItsBoundLoadsAndOneMoreIsFatal) {
    const struct {
        int images, exitCode, loaded;
    } cases[] = {{256, 0, 256}, {257, 1, -1}};
    // For 257 the load never returns, so its -1 is not compared with anything.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.images);
        fixtures::TempDir dir;
        writeSample(dir.path());
        fixtures::GameListSpec spec = sampleSpec();
        // No picture file is needed: an absent picture still counts, so the bound can be tested
        // with one repeated name.
        spec.images.assign(static_cast<size_t>(c.images), "missing.bmp");
        fixtures::writeFile(dir.path() + "/game.lst", fixtures::gameListText(spec));
        const int loaded = c.loaded;
        fixtures::ChildResult r = fixtures::runInChild(
            [loaded] {
                load_game_data();
                const bool ok = loadingPictureCount == loaded;
                free_game_data();
                // Code 2 separates a wrong count from the fatal exit, which uses 1.
                if (!ok) std::exit(2);
            },
            dir.path());
        EXPECT_EQ(r.exitCode, c.exitCode) << r.log;
        EXPECT_EQ(r.log.find("Bad game.lst Count") != std::string::npos, c.exitCode == 1) << r.log;
    }
}

// Either list file is required, and the log must name the one that is missing.
TEST(GameData, MissingJungleListIsFatal) {
    for (const char* file : {"jungle.lst", "game.lst"}) {
        SCOPED_TRACE(file);
        fixtures::TempDir dir;
        writeSample(dir.path());
        std::remove((dir.path() + "/" + file).c_str());
        fixtures::ChildResult r = fixtures::runInChild([] { load_game_data(); }, dir.path());
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_NE(r.log.find(file), std::string::npos) << r.log;
    }
}

TEST(GameData, JungleListRecordsAreReadOrTheirMissingKeyIsFatal) {
    struct Case {
        const char* name;
        std::vector<fixtures::JungleRecord> records;
        int exitCode;
        const char* log;
    };
    // The table takes 13 records. With 12, the search for the first key of the thirteenth, "Type",
    // finds nothing, which is the error expected below.
    std::vector<fixtures::JungleRecord> twelve(12), full(13);
    // Record 4 differs from the defaults, so a table shifted by one record would be noticed. The
    // value -1.5 is exact in binary, so the child can compare it with ==.
    full[4].type = 2;
    full[4].values["aiArmorAttack"] = "-1.5";
    std::string cut = fixtures::jungleListText(full);
    const Case cases[] = {
        {"13 records", full, 0, ""},
        {"12 records", twelve, 1, "Abbort: Parser: Name not found code:1 val:0\nSubj:Type\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fixtures::TempDir dir;
        writeSample(dir.path());
        fixtures::writeFile(dir.path() + "/jungle.lst", fixtures::jungleListText(c.records));
        fixtures::ChildResult r = fixtures::runInChild(
            [] {
                load_game_data();
                const bool ok = aiFactorTable[4].type == 2 && aiFactorTable[4].aiArmorAttack == -1.5f &&
                                aiFactorTable[12].type == 0;
                // Exits explicitly with 0 or 2, so that wrong values are not taken for the fatal
                // exit 1.
                std::exit(ok ? 0 : 2);
            },
            dir.path());
        EXPECT_EQ(r.exitCode, c.exitCode) << r.log;
        // The whole log is compared, so a successful load must print nothing at all.
        EXPECT_EQ(r.log, c.log);
    }
    // A record whose group misses its last key.
    fixtures::TempDir dir;
    writeSample(dir.path());
    // Cuts at the first occurrence, inside record 0. Everything behind it goes as well, so no
    // later record can supply the missing key.
    fixtures::writeFile(dir.path() + "/jungle.lst", cut.substr(0, cut.find("aiArmorAttack")));
    fixtures::ChildResult r = fixtures::runInChild([] { load_game_data(); }, dir.path());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.log, "Abbort: Parser: Name not found code:1 val:0\nSubj:aiArmorAttack\n");
}

TEST(GameData, LeaveModes) {
    // Mode 1 closes the world before releasing; 2 releases without closing; other modes do nothing.
    struct Case {
        int mode;
        int worldOpenAfter;
        bool released;
    };
    // Mode 0 releases the data and leaves the world open, just as mode 2 does. Modes 3 and -1
    // stand for values outside 0 to 2, and leave both the world and the data as they were.
    const Case cases[] = {{0, 1, true}, {1, 0, true}, {2, 1, true}, {3, 1, false}, {-1, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        fixtures::TempDir dir;
        writeSample(dir.path());
        fixtures::ScopedChdir cd(dir.path());
        load_game_data();
        // Only the flag is set, no world is really opened; it lets the check tell whether the mode
        // closed the world.
        world_is_open = 1;
        finish_game(c.mode);
        EXPECT_EQ(world_is_open, c.worldOpenAfter);
        // The sample lists two pictures, so this pointer is set after loading and null only once
        // the data has been released.
        EXPECT_EQ(loadingPictures == nullptr, c.released);
        // Modes 3 and -1 leave the data loaded, so it is released here; after the other modes this
        // call finds nothing to free. The open flag is then cleared for the next case.
        free_game_data();
        world_is_open = 0;
    }
}

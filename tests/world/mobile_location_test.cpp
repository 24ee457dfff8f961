// Mobile locations: reading .vot images, gradual and absolute frames in the map, dormancy, jumps, load_all.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fixtures/child.h"
#include "fixtures/le_bytes.h"
#include "fixtures/tempdir.h"
#include "fixtures/vot_writer.h"
#include "fixtures/world_builder.h"
#include "core/current_world.h"
#include "game/data/game_data.h"
#include "lib/zurur/xstream.h"
#include "terrain/vmap.h"
#include "world/mobile_location.h"
#include "world/vlc_tables.h"

namespace {

using fixtures::VotFrame;
using fixtures::VotPiece;

// The world's directory as the world loading sets it (the first name after arming is captured).
void setWorldDirectory(const std::string& dir) {
    // The null call arms the capture, and the next name passed in sets the world's directory. The
    // file name after the slash serves only to give it a path, and the returned string is an array
    // this caller must free.
    worldPath(nullptr);
    delete[] worldPath((dir + "/world.ini").c_str());
}

// Reads the image from memory and hands back the status unchecked, so the same helper serves both
// good and damaged images.
XLoadStatus readPiece(MobileLocation& m, const std::vector<uint8_t>& bytes) {
    XReader in(bytes);
    return m.read(in);
}

// Wakes the piece (the first step after loading only wakes it) and lets it run on.
void wake(MobileLocation& m) {
    EXPECT_EQ(m.step(1, 0, 0), 0);
    EXPECT_EQ(m.dormant, 0);
    EXPECT_EQ(m.target, 0);
    // Waking leaves target 0, which would hold the piece still. Target -1 lets it run through its
    // cycle again and again.
    m.set_target(-1);
}

TEST(MobileLocation, GradualFrameOfFourStepsRaisesAndLowersCellOfHeight100) {
    struct Case {
        bool lower;
        int expected[4];
    };
    // A change of 3 over 4 steps is 0.75 a step, rounded to the nearest height with halves going
    // up. Rising: 100.75, 101.5, 102.25, 103 give 101, 102, 102, 103. Falling: 99.25, 98.5, 97.75,
    // 97 give 99, 99, 98, 97.
    const Case cases[] = {{false, {101, 102, 102, 103}}, {true, {99, 99, 98, 97}}};
    for (const Case& c : cases) {
        fixtures::WorldBuilder world(6);
        world.fill(100, 1 << 3);
        MobileLocation m;
        ASSERT_TRUE(readPiece(m, fixtures::votBytes(fixtures::gradualPiece("gate", 10, 5, 1, 1, 3, 4, c.lower, 2))));
        EXPECT_EQ(m.totalSteps, 4);
        EXPECT_EQ(m.hasAccumulator, 1);
        wake(m);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(m.step(1, 0, 0), 1);
            EXPECT_EQ(world.height(10, 5), c.expected[i]) << "lower " << c.lower << " step " << i + 1;
            // The terrain type changes only with the last fraction.
            EXPECT_EQ(world.type(10, 5), i < 3 ? 1 : 2) << "step " << i + 1;
            // The frame is one cell wide, so its right-hand neighbour must stay as it was.
            EXPECT_EQ(world.height(11, 5), 100);
        }
    }
}

TEST(MobileLocation, HeightBelowZeroStopsAtZeroAndResetsAccumulator) {
    fixtures::WorldBuilder world(6);
    world.fill(1, 1 << 3);
    MobileLocation m;
    // Lowering by 4 in 4 steps takes 1 a step. From height 1, the first step reaches 0 and the
    // second would go to -1.
    ASSERT_TRUE(readPiece(m, fixtures::votBytes(fixtures::gradualPiece("pit", 3, 3, 1, 1, 4, 4, true))));
    wake(m);
    m.step(1, 0, 0);
    EXPECT_EQ(world.height(3, 3), 0);
    EXPECT_EQ(m.accumulator[0], 0);
    m.step(1, 0, 0);
    EXPECT_EQ(world.height(3, 3), 0);
}

TEST(MobileLocation, AbsoluteFramesStampPackedHeightsAndAttributesAndCycle) {
    fixtures::WorldBuilder world(6);
    world.fill(50, 1 << 3);
    VotPiece p;
    p.name = "bridge";
    p.absolute = 1;
    VotFrame a;
    a.x = 2046;  // wraps to columns 2046, 2047, 0
    a.y = 63;    // and rows 63, 0
    a.width = 3;
    a.height = 2;
    a.terrainType = 8;
    // Heights run row by row: 80, 0, 81 for row 63, then 82, 83, 84 for the wrapped row 0. That is
    // why cell (0, 0) gets 84.
    a.heights = {80, 0, 81, 82, 83, 84};
    a.attrs = {3 << 3, 0, 4 << 3, 5 << 3, 6 << 3, 7 << 3};
    a.packHeights = true;
    a.packAttrs = true;
    VotFrame b = a;
    // Type -1 keeps the map's types, so the types stamped by frame 0 must still be there after
    // this frame.
    b.terrainType = -1;
    b.heights = {90, 90, 90, 90, 90, 90};
    b.packHeights = false;
    p.frames = {a, b};
    MobileLocation m;
    ASSERT_TRUE(readPiece(m, fixtures::votBytes(p)));
    EXPECT_EQ(m.x0, 2046);
    // The bound is kept unwrapped: 2046 + 3 - 1 = 2048. Only the access to the map folds it back
    // to column 0.
    EXPECT_EQ(m.x1, 2048);
    wake(m);
    m.step(1, 0, 0);  // frame 0 stamped
    EXPECT_EQ(world.height(2046, 63), 80);
    EXPECT_EQ(world.type(2046, 63), 3);
    EXPECT_EQ(world.height(2047, 63), 50);  // a height byte of 0 leaves the cell alone
    EXPECT_EQ(world.type(2047, 63), 1);
    EXPECT_EQ(world.height(0, 63), 81);
    EXPECT_EQ(world.height(0, 0), 84);
    EXPECT_EQ(world.type(0, 0), 7);
    m.step(1, 0, 0);  // frame 0 finished: frame 1 applied at once (keeps the types)
    EXPECT_EQ(m.currentFrame, 1);
    EXPECT_EQ(world.height(2047, 63), 90);
    EXPECT_EQ(world.type(2046, 63), 3);
    m.step(1, 0, 0);  // frame 1 finished: back to frame 0
    EXPECT_EQ(m.currentFrame, 0);
    // Frame 0 has a height byte of 0 here, so the 90 left by frame 1 stays: a stamp does not bring
    // back the ground from before the cycle.
    EXPECT_EQ(world.height(2047, 63), 90);
    EXPECT_EQ(world.height(2046, 63), 80);
}

TEST(MobileLocation, DoubleLevelEvenColumnsKeepTheirHeight) {
    fixtures::WorldBuilder world(6);
    world.fill(100, 1 << 3);
    world.twoLevel(20, 4, 40, 120, 3);
    // Both heights are read back from the map, so the checks below measure only the change made by
    // the step.
    const uint8_t lower = world.height(20, 4), upper = world.height(21, 4);
    MobileLocation m;
    ASSERT_TRUE(readPiece(m, fixtures::votBytes(fixtures::gradualPiece("door", 20, 4, 2, 1, 5, 1))));
    wake(m);
    m.step(1, 0, 0);
    EXPECT_EQ(world.height(20, 4), lower);
    // Of a two-level pair only the odd column, the upper level, takes the raise of 5. Changing the
    // even one would move the lower level under it.
    EXPECT_EQ(world.height(21, 4), upper + 5);
}

TEST(MobileLocation, RowsLeavingTheCacheMakeThePieceDormantAtPhaseZero) {
    fixtures::WorldBuilder world(6);
    world.fill(100, 1 << 3);
    VotPiece p = fixtures::gradualPiece("lift", 5, 10, 2, 2, 1, 1);
    // A second frame lets the piece be caught away from phase 0; otherwise the return to frame 0
    // would prove nothing.
    p.frames.push_back(p.frames[0]);
    MobileLocation m;
    ASSERT_TRUE(readPiece(m, fixtures::votBytes(p)));
    wake(m);
    m.step(1, 0, 0);
    m.step(1, 0, 0);
    ASSERT_EQ(m.currentFrame, 1);
    // The piece covers rows 10 and 11. Losing just one of them is enough to put it to sleep.
    world.unload(11);
    EXPECT_EQ(m.step(1, 0, 0), 0);
    EXPECT_EQ(m.dormant, 1);
    EXPECT_EQ(m.currentFrame, 0);
    // -1 means that no step of the cycle has been taken, as opposed to 0, the first step.
    EXPECT_EQ(m.stepCounter, -1);
    // The running target -1 is dropped too, so a piece that wakes again rests until it is given a
    // new target.
    EXPECT_EQ(m.target, 0);
}

TEST(MobileLocation, TargetZeroHoldsAndStopsAfterTheCycle) {
    fixtures::WorldBuilder world(6);
    world.fill(100, 1 << 3);
    VotPiece p = fixtures::gradualPiece("a", 5, 10, 1, 1, 1, 1);
    p.frames.push_back(p.frames[0]);
    MobileLocation m;
    ASSERT_TRUE(readPiece(m, fixtures::votBytes(p)));
    EXPECT_EQ(m.step(1, 0, 0), 0);  // wakes at rest
    EXPECT_EQ(m.step(1, 0, 0), 0);  // target 0 holds a piece that has not stepped
    EXPECT_EQ(world.height(5, 10), 100);
    m.set_target(-1);
    EXPECT_EQ(m.step(1, 0, 0), 1);
    EXPECT_EQ(m.step(1, 0, 0), 1);
    // Both one-step frames have run, so the piece stands at the end of its cycle, where target 0
    // stops it.
    m.set_target(0);
    EXPECT_EQ(m.step(1, 0, 0), 0);  // after the last step of the cycle
    // The counter stays on the last of the two steps (0 and 1) and does not return to -1, so a
    // stopped piece differs from one that never moved.
    EXPECT_EQ(m.stepCounter, 1);
}

TEST(MobileLocation, GoToAppliesGradualFramesWholeAndSilentJumpStampsNothing) {
    fixtures::WorldBuilder world(6);
    world.fill(100, 1 << 3);
    VotPiece p = fixtures::gradualPiece("m", 8, 8, 1, 1, 10, 5);
    p.frames.push_back(fixtures::gradualPiece("m", 8, 8, 1, 1, 3, 2).frames[0]);
    p.frames.push_back(fixtures::gradualPiece("m", 8, 8, 1, 1, 1, 1).frames[0]);
    MobileLocation m;
    ASSERT_TRUE(readPiece(m, fixtures::votBytes(p)));
    wake(m);
    // The second argument asks for a silent jump: the current frame moves on while the map keeps
    // its height of 100.
    m.go_to(2, 1);
    EXPECT_EQ(m.currentFrame, 2);
    EXPECT_EQ(world.height(8, 8), 100);
    EXPECT_EQ(m.target, -1);  // restored
    m.go_to(0, 1);
    // The jump applies the frames it passes in full, whatever their step count, but not the one it
    // lands on: 100 + 10 + 3 = 113. Frame 2 would have made it 114.
    m.go_to(2, 0);
    EXPECT_EQ(world.height(8, 8), 113);
    EXPECT_EQ(m.stampMode, ML_STAMP_NORMAL);
}

TEST(MobileLocation, CopySharesFramesAndStampsAtItsOffset) {
    fixtures::WorldBuilder world(6);
    world.fill(100, 1 << 3);
    MobileLocation proto;
    ASSERT_TRUE(readPiece(proto, fixtures::votBytes(fixtures::gradualPiece("p", 0, 0, 1, 1, 7, 1))));
    MobileLocation* copy = proto.copy(30, 40, "TntLocation with a long name");
    // The pointers are equal, so the copy does not own the frames, and deleting it must not free
    // them.
    EXPECT_EQ(copy->frames, proto.frames);
    // A name keeps at most 15 characters before its terminator; the rest is cut.
    EXPECT_STREQ(copy->name, "TntLocation wit");
    wake(*copy);
    copy->step(1, 0, 0);
    // The frame lies at (0, 0) in the prototype, and the copy's offset moves the stamp to (30,
    // 40): 100 + 7 = 107.
    EXPECT_EQ(world.height(30, 40), 107);
    EXPECT_EQ(world.height(0, 0), 100);
    delete copy;
    EXPECT_NE(proto.frames, nullptr);  // the prototype keeps its frames
}

// Bad .vot images are refused before anything is allocated from their values.
TEST(MobileLocation, DamagedFilesAreRefused) {
    // The size limits come from the map: this one has 2048 columns and 64 rows, so a width of 2049
    // or a height of 65 is one too many.
    fixtures::WorldBuilder world(6);
    const std::vector<uint8_t> good = fixtures::votBytes(fixtures::gradualPiece("ok", 0, 0, 4, 4, 1, 2));
    // Returns a copy of the good image with one 32-bit value replaced, low byte first, so each
    // case carries a single damaged field.
    auto withInt = [&](size_t at, uint32_t v) {
        std::vector<uint8_t> b = good;
        for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
        return b;
    };
    // Offsets from here: width at 8, height at 12, steps at 16, packed size at 24, height data
    // from 40. The frame count at 19 lies in the file header before it.
    const size_t frame = ML_HEADER_SIZE;
    std::vector<uint8_t> mlx = good;
    mlx[2] = 'X';
    std::vector<uint8_t> packedShort = withInt(frame + 24, 2);  // claims 2 packed bytes: decodes short
    std::vector<uint8_t> overrun = withInt(frame + 24, 3);      // a run of 128 cells into 16
    overrun[frame + 40] = 0x7F;
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"MLX", mlx},
        {"short header", std::vector<uint8_t>(good.begin(), good.begin() + 40)},
        {"negative frame count", withInt(19, 0xFFFFFFFFu)},
        {"frame count past the data", withInt(19, 1000)},
        {"width 0", withInt(frame + 8, 0)},
        {"width past the map", withInt(frame + 8, 2049)},
        {"height past the map rows", withInt(frame + 12, 65)},
        {"raw heights past the data", [&] {
             // 2048 by 64 passes both size limits, so only comparing the 131072 cells with the
             // bytes left can refuse it.
             std::vector<uint8_t> b = withInt(frame + 8, 2048);
             for (int i = 0; i < 4; ++i) b[frame + 12 + i] = static_cast<uint8_t>(64 >> (8 * i));
             return b;
         }()},
        {"packed size past the data", withInt(frame + 24, 100000)},
        {"negative packed size", withInt(frame + 24, 0x80000000u)},
        {"packed stream ends short", packedShort},
        {"packed run overruns the frame", overrun},
        {"steps past the cycle bound", withInt(frame + 16, 0x7FFFFFFF)},
        {"sign words missing", std::vector<uint8_t>(good.begin(), good.end() - 4)},
    };
    for (const Case& c : cases) {
        MobileLocation m;
        XLoadStatus s = readPiece(m, c.bytes);
        EXPECT_FALSE(s) << c.what;
        // The message is compared only for a refused image, so a case wrongly accepted reports
        // that one failure and the loop goes on.
        if (!s) {
            EXPECT_STREQ(s.message, "ML-VOT invalid format") << c.what;
        }
        // A refusal must leave the piece without frames, whichever field was bad.
        EXPECT_EQ(m.frames, nullptr) << c.what;
    }
}

TEST(MobileLocation, NameWithoutItsTerminatorIsCut) {
    VotPiece p = fixtures::gradualPiece("0123456789abcdefXYZ", 0, 0, 1, 1, 1, 1);
    MobileLocation m;
    ASSERT_TRUE(readPiece(m, fixtures::votBytes(p)));
    EXPECT_STREQ(m.name, "0123456789abcde");
}

// The world's folder: a candidate that the random order skips is not loaded; folders and other files are
// passed over; the tables are loaded alongside.
TEST(MobileLocation, LoadAllListsTheWorldFolderAndSkipsCandidates) {
    fixtures::WorldBuilder world(6);
    fixtures::TempDir dir;
    // The resources are written under the temporary directory, and the load finds them by names
    // relative to the working directory.
    fixtures::ScopedChdir cd(dir.path());
    fixtures::writeMlvotResources(dir.path());
    const std::string worldDir = dir.path() + "/world3";
    fixtures::writeWorldPieces(worldDir, {fixtures::gradualPiece("gate", 1, 1, 2, 2, 1, 1),
                                          fixtures::gradualPiece("bridge", 5, 5, 2, 2, 1, 1)});
    // The upper-case extension must be accepted too. The piece is later found as "upper", the name
    // inside the image, not the file's name.
    fixtures::writeFile(worldDir + "/data.vot/UPPER.VOT",
                        fixtures::votBytes(fixtures::gradualPiece("upper", 7, 7, 1, 1, 1, 1)));
    fixtures::writeFile(worldDir + "/data.vot/notes.txt", std::string("not a piece"));
    // A folder whose name ends in .vot: matching the extension alone would try to read it as a
    // piece.
    fixtures::makeDirs(worldDir + "/data.vot/folder.vot");
    fixtures::SensorRecord s;
    s.name = "Door";
    fixtures::writeVlcTables(worldDir, {}, 4, {s}, {});
    setWorldDirectory(worldDir);
    const int savedWorld = CurrentWorld;
    CurrentWorld = 3;
    SkipTable& t = skipTables[3];
    // One candidate and no real location, so "bridge" is left out and two of the three pieces
    // load.
    t.count = 1;
    t.realCount = 0;
    t.names = new char*[1]{new char[11]};
    std::strcpy(t.names[0], "bridge.vot");
    // Starts at 7 so that the 0 expected after the load shows that load_all() wrote the entry
    // itself.
    t.order = new int32_t[1]{7};

    MobileLocation::load_all();
    EXPECT_EQ(MLTableSize, 2);
    EXPECT_NE(MobileLocation::find("gate"), nullptr);
    EXPECT_NE(MobileLocation::find("upper"), nullptr);
    EXPECT_EQ(MobileLocation::find("bridge"), nullptr);
    EXPECT_EQ(t.order[0], 0);
    EXPECT_NE(MLTrails[7], nullptr);
    EXPECT_NE(MLExplosionTrails[3], nullptr);
    EXPECT_EQ(MLTntPrototypes[0], nullptr);  // "None" in world 3
    EXPECT_EQ(MlcTableCount, 4);
    ASSERT_EQ(SensorTable.count, 1);
    EXPECT_EQ(MobileLocation::quant_all(), 0);  // both wake first
    MobileLocation::find("gate")->set_target(-1);
    // quant_all() counts the pieces that stepped. "gate" now runs, while "upper" is awake but held
    // by target 0.
    EXPECT_EQ(MobileLocation::quant_all(), 1);
    MobileLocation::reset_all();
    EXPECT_EQ(MobileLocation::find("gate")->dormant, 1);
    MobileLocation::free_all();
    EXPECT_EQ(MLTableSize, 0);
    // free_all() also empties the tables that load_all() brought in with the pieces, not just the
    // piece table.
    EXPECT_EQ(SensorTable.count, 0);

    // The test made these arrays, so it frees them before the entry is reset. Clearing the entry
    // first would lose the pointers.
    delete[] t.names[0];
    delete[] t.names;
    delete[] t.order;
    t = SkipTable{};
    CurrentWorld = savedWorld;
    worldDirectory.clear();
}

TEST(MobileLocation, BadPieceInTheWorldFolderIsFatal) {
    fixtures::TempDir dir;
    fixtures::writeMlvotResources(dir.path());
    VotPiece bad = fixtures::gradualPiece("bad", 0, 0, 1, 1, 1, 1);
    bad.tag = "MLX";
    fixtures::writeWorldPieces(dir.path() + "/w", {bad});
    // load_all() ends the process on a bad piece, so it runs in a child. The world number and
    // directory set there do not reach the other tests.
    fixtures::ChildResult r = fixtures::runInChild(
        [&] {
            fixtures::WorldBuilder world(6);
            setWorldDirectory(dir.path() + "/w");
            CurrentWorld = 4;
            MobileLocation::load_all();
        },
        dir.path());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.log.find("ML-VOT invalid format"), std::string::npos) << r.log;
}

}  // namespace

// The frame's terrain type decides a stamped cell's type: -1 keeps the map's, 0 to 7 (both ends included) write
// that type, above 7 the cell's own attribute (type 5 here) is taken.
TEST(MobileLocation, StampedTerrainTypeByTheFramesType) {
    const struct {
        int frameType, cellType;
    } cases[] = {{-1, 1}, {0, 0}, {7, 7}, {8, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frameType);
        fixtures::WorldBuilder world(6);
        // The map's type 1 differs from the cells' own type 5, so the result shows which source
        // was used.
        world.fill(50, 1 << 3);
        VotPiece p;
        p.name = "slab";
        p.absolute = 1;
        VotFrame f;
        f.x = 10;
        f.y = 10;
        f.width = 2;
        f.height = 1;
        f.terrainType = c.frameType;
        f.heights = {70, 71};
        f.attrs = {5 << 3, 5 << 3};
        p.frames = {f};
        MobileLocation m;
        ASSERT_TRUE(readPiece(m, fixtures::votBytes(p)));
        wake(m);
        m.step(1, 0, 0);
        EXPECT_EQ(world.height(10, 10), 70);
        EXPECT_EQ(world.type(10, 10), c.cellType);
        EXPECT_EQ(world.type(11, 10), c.cellType);
        // Column 12 lies just past the two-cell frame and keeps the map's type.
        EXPECT_EQ(world.type(12, 10), 1);
    }
}

namespace {

// The menus' check of their own pieces: "ML3" at the stream's position passes and moves on by 3 bytes; anything
// else ends the program with "ML-VOT invalid format".
TEST(MobileLocation, TheHeaderCheckTakesML3AndEndsTheProgramOnAnythingElse) {
    fixtures::TempDir dir;
    fixtures::writeFile(dir.path() + "/good.vot", std::string("xML3rest"));
    fixtures::writeFile(dir.path() + "/bad.vot", std::string("ML2rest"));
    // The good file is checked in a child as well, since a refusal would end the whole test
    // program.
    fixtures::ChildResult ok = fixtures::runInChild(
        [&] {
            XStream s((dir.path() + "/good.vot").c_str(), XSTREAM_READ);
            // Starting one byte in shows that the tag is looked for at the current position, not
            // at the start of the file.
            s.seek(1, XS_BEG);
            check_vot_header(s);
            // 1 + 3 bytes of tag = 4. Exit code 2 tells a wrong position apart from a refusal,
            // which exits with 1.
            if (s.tell() != 4) std::exit(2);
        },
        dir.path());
    EXPECT_EQ(ok.exitCode, 0) << ok.log;
    for (const char* file : {"/bad.vot", "/short.vot"}) {
        // Only two bytes long, so the tag cannot be read whole. It must be refused in the same way
        // as a wrong third character.
        if (std::string(file) == "/short.vot") fixtures::writeFile(dir.path() + file, std::string("ML"));
        fixtures::ChildResult r = fixtures::runInChild(
            [&] {
                XStream s((dir.path() + file).c_str(), XSTREAM_READ);
                check_vot_header(s);
            },
            dir.path());
        EXPECT_EQ(r.exitCode, 1) << file;
        EXPECT_NE(r.log.find("ML-VOT invalid format"), std::string::npos) << file << r.log;
    }
}

}  // namespace

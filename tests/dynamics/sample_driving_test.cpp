// The sample tree's vehicles driven with the bound keys over its first world, as a player drives them: loaded
// from the tree's own model and parameter files, steered through the key path, on the generated landscape; and
// the tree's items thrown onto the ground and driven over.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "fixtures/sample_tree.h"
#include "dynamics/moving_object.h"
#include "fixtures/tempdir.h"
#include "fixtures/test_random.h"
#include "fixtures/world_builder.h"
#include <SDL.h>

#include "dynamics/vehicle_controls.h"
#include "terrain/object.h"
#include "terrain/vmap.h"
#include "vehicle_motion_guard.h"

using vehicle_test::MotionGuard;

namespace {

constexpr double kTurn = 6.283185307179586;

// The sample tree, written once for all the tests here.
class SampleDriving : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        tree = new fixtures::TempDir;
        fixtures::writeSampleTree(tree->path());
    }
    static void TearDownTestSuite() {
        delete tree;
        tree = nullptr;
    }
    static inline fixtures::TempDir* tree = nullptr;
};

// The model file of a catalogue name in the tree's "game.lst", with the catalogue's size (Size * 256 / MaxSize).
struct CatalogueEntry {
    std::string file;
    int size = 0;
};
CatalogueEntry catalogueEntry(const std::string& root, const std::string& nameId) {
    std::istringstream in(fixtures::readFile(root + "/game.lst"));
    std::string key, file;
    double maxSize = 1, size = 0;
    while (in >> key) {
        if (key == "MaxSize") in >> maxSize;
        else if (key == "Name") in >> file;
        else if (key == "Size") in >> size;
        else if (key == "NameID") {
            std::string name;
            in >> name;
            if (name == nameId) return {file, static_cast<int>(size * 256 / maxSize)};
        }
    }
    return {};
}

// The car type names of the tree's "car.prm" (its first record holds the group sizes).
std::vector<std::string> carTypeNames(const std::string& root) {
    std::istringstream in(fixtures::readFile(root + "/car.prm"));
    std::vector<std::string> names;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string first;
        if (words >> first && !first.empty() && !std::isdigit(static_cast<unsigned char>(first[0])) &&
            first.find("ParametersFile") == std::string::npos)
            names.push_back(first);
    }
    return names;
}

// The keys as the game turns them into the player's controls of the frame (Up forward, Down backward, Left and
// Right turns, End and PageDown the side hops), held by the test.
struct ArrowKeys {
    ArrowKeys() { playerControls = VehicleControls{}; }
    void hold(SDL_Scancode key, bool down = true) {
        switch (key) {
        case SDL_SCANCODE_UP: playerControls.forward = down; break;
        case SDL_SCANCODE_DOWN: playerControls.backward = down; break;
        case SDL_SCANCODE_LEFT: playerControls.turnLeft = down; break;
        case SDL_SCANCODE_RIGHT: playerControls.turnRight = down; break;
        case SDL_SCANCODE_END: playerControls.sideLeft = down; break;
        case SDL_SCANCODE_PAGEDOWN: playerControls.sideRight = down; break;
        default: break;
        }
    }
    void releaseAll() { playerControls = VehicleControls{}; }
};

constexpr int kRows = 1 << 10, kWater = 72;

// The highest ground within r of (x, y): the game makes a vehicle leaving a gate 40 above it.
int groundTop(int x, int y, int r) {
    int top = 0;
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx)
            top = std::max<int>(top, vMap->rowData[(y + dy) & MapRowMask][(x + dx) & 2047]);
    return top;
}

// The surface height at (x, y) for a body at height z: of a two-level cell the upper top when z is above the
// middle of its gap, else the lower ground.
int surfaceAt(int x, int y, double z) {
    const uint8_t* row = vMap->rowData[static_cast<size_t>(y & MapRowMask)];
    const int even = x & 2046;
    const int L = row[even], U = row[even + 1];
    if ((row[2048 + even] | row[2048 + even + 1]) & ATTR_DOUBLE_LEVEL) return z > (L + U) / 2.0 ? U : L;
    return std::max(L, U);
}

// The ground's unit normal under a body at R: the slope over eight cells each way.
Real3 groundNormal(const Real3& R) {
    const int x = static_cast<int>(R.x), y = static_cast<int>(R.y);
    const double dx = surfaceAt(x + 8, y, R.z) - surfaceAt(x - 8, y, R.z);
    const double dy = surfaceAt(x, y + 8, R.z) - surfaceAt(x, y - 8, R.z);
    const Real3 n(-dx / 16, -dy / 16, 1);
    return n / n.norm();
}

bool finite(const Real3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// One vehicle of the tree at a point of the first world, driven frame by frame with the held keys.
struct SampleVehicle {
    MovingObject o;
    explicit SampleVehicle(const std::string& root, const CatalogueEntry& entry, int x, int y) {
        fixtures::ScopedChdir here(root);
        o.ID = 64;
        EXPECT_TRUE(static_cast<bool>(o.read_model(entry.file.c_str(), entry.size))) << entry.file;
        o.place(1, x, y, groundTop(x, y, 12) + 40, 0, 0, 0);
        o.set_active(1);
    }
    ~SampleVehicle() { o.free_models(); }
    // One game frame: the renderer's water bits, then the motion quant (which reads the keys).
    void frame() {
        o.dynamicState &= ~(DS_UNDER_WATER | DS_ABOVE);
        const uint8_t* row = vMap->rowData[static_cast<size_t>(o.y & MapRowMask)];
        const bool water = ((row[2048 + (o.x & 2046)] >> 3) & 7) == 0;
        if (water && o.R.z - o.zmax_real < WaterLevel) o.dynamicState |= DS_UNDER_WATER;
        if (!water || o.R.z + o.zmax_real > WaterLevel) o.dynamicState |= DS_ABOVE;
        o.motion_quant();
    }
    double up() const { return o.A_l2g(2, 2); }
    // The heading of the body's forward axis in the world's horizontal plane.
    double yaw() const { return std::atan2(o.A_l2g(1, 1), o.A_l2g(0, 1)); }
    bool sane() const {
        bool ok = finite(o.R) && finite(o.V) && finite(o.W);
        for (int i = 0; i < 9; ++i) ok = ok && std::isfinite(o.A_l2g[i]);
        return ok;
    }
};

// A sample item: the vehicles that touch it are counted (the items' own touch remembers the first one).
struct TouchedItem : MovingObject {
    int touches = 0;
    void Touch(GeneralObject* other) override {
        if (other && other->ID == ID_TOVREL) ++touches;
    }
};

// The tree's item model ("Crystal", the model of every device of its device list) read as a map item.
void readItem(TouchedItem& item, const std::string& root) {
    const CatalogueEntry crystal = catalogueEntry(root, "Crystal");
    ASSERT_FALSE(crystal.file.empty());
    fixtures::ScopedChdir here(root);
    item.ID = ID_ITEM;
    ASSERT_TRUE(static_cast<bool>(item.read_model(crystal.file.c_str(), crystal.size))) << crystal.file;
}

// An item thrown from (x, y, z) to (tx, ty) as a vehicle throws one: put there, then the aimed throw.
void throwItem(TouchedItem& item, int x, int y, int z, int tx, int ty) {
    item.place(1, x, y, z, 0, 0, 0);
    item.throw_to(x, y, z, tx, ty);
}

// The player's car type (the first of car.prm) and one of each other model the tree gives its car types.
std::vector<std::pair<std::string, CatalogueEntry>> drivenModels(const std::string& root) {
    std::vector<std::pair<std::string, CatalogueEntry>> out;
    std::set<std::string> seen;
    for (const std::string& name : carTypeNames(root)) {
        const CatalogueEntry e = catalogueEntry(root, name);
        if (!e.file.empty() && seen.insert(e.file).second) out.push_back({name, e});
    }
    return out;
}

// The point 80 ahead of a car that stood 40 frames with the keys released (where the item tests put their item).
Real3 pointAhead(SampleVehicle& car, ArrowKeys& keys) {
    keys.releaseAll();
    for (int f = 0; f < 40; ++f) car.frame();
    const Real3 forward(car.o.A_l2g(0, 1), car.o.A_l2g(1, 1), 0);
    return car.o.R + forward * 80;
}

// The car driven by the Up key at the item for up to 120 frames, until it touches it: each frame the car moves, then
// tests the item, as the vehicles' collision test does. Gives the frames driven and the lowest its box came down to
// while its centre was within 60 of the item's.
struct DriveOver {
    int frames = 0;
    double lowestBox = 1e9;
};
DriveOver driveOver(SampleVehicle& car, TouchedItem& item, ArrowKeys& keys) {
    DriveOver out;
    keys.hold(SDL_SCANCODE_UP);
    for (; out.frames < 120 && !item.touches; ++out.frames) {
        car.frame();
        car.o.collide(item);
        item.motion_quant();
        const double dx = car.o.R.x - item.R.x, dy = car.o.R.y - item.R.y;
        if (dx * dx + dy * dy < 3600) out.lowestBox = std::min(out.lowestBox, car.o.R.z - car.o.zmax_real);
    }
    keys.releaseAll();
    return out;
}

}  // namespace

// Full speed, then a turn of more than a quarter turn with the key held, each way and at the frame lengths of a
// 20 and a 14 frames-a-second game: the vehicle is upright at the end of the turn and all through it but for a
// few frames, and after the keys are let go it comes to rest, upright, within 200 frames.
TEST_F(SampleDriving, FullSpeedTurnEndsUprightAndTheVehicleComesToRest) {
    const std::string root = tree->path();
    const auto models = drivenModels(root);
    ASSERT_FALSE(models.empty());
    MotionGuard guard;
    // Level grass, so that the tilt is the vehicle's own, not the slope's.
    fixtures::WorldBuilder world(10, 8);
    world.fill(100, 2 << 3);
    world.waterLevel(kWater);
    ArrowKeys keys;
    for (const auto& [name, entry] : models)
        for (const double frameFactor : {0.7, 1.0})
            for (const SDL_Scancode turnKey : {SDL_SCANCODE_RIGHT, SDL_SCANCODE_LEFT}) {
                SCOPED_TRACE(name + " " + entry.file + " frame factor " + std::to_string(frameFactor) +
                             (turnKey == SDL_SCANCODE_RIGHT ? " right" : " left"));
                SampleVehicle car(root, entry, 1000, 500);
                ViewState::frameFactor = frameFactor;
                keys.releaseAll();
                // Settle on the ground, then full speed.
                for (int f = 0; f < 40; ++f) car.frame();
                EXPECT_GT(car.up(), 0.9) << "at rest before driving";
                keys.hold(SDL_SCANCODE_UP);
                double fastest = 0;
                for (int f = 0; f < 60; ++f) {
                    car.frame();
                    fastest = std::max(fastest, car.o.V.norm());
                }
                EXPECT_GT(fastest, 1.0);
                // The turn: the yaw summed frame by frame until more than a quarter turn (at most 400 frames).
                keys.hold(turnKey);
                double turned = 0, last = car.yaw();
                int frames = 0, tipped = 0;
                while (std::fabs(turned) < kTurn / 4 + 0.2 && frames < 400) {
                    car.frame();
                    ASSERT_TRUE(car.sane()) << "frame " << frames;
                    double d = car.yaw() - last;
                    if (d > kTurn / 2) d -= kTurn;
                    if (d < -kTurn / 2) d += kTurn;
                    turned += d;
                    last = car.yaw();
                    tipped += car.up() <= 0.9;
                    ++frames;
                }
                EXPECT_GT(std::fabs(turned), kTurn / 4) << "turned in " << frames << " frames";
                EXPECT_GT(car.up(), 0.9) << "after turning " << turned << " in " << frames << " frames";
                EXPECT_LE(tipped, frames / 10) << "frames not upright during the turn of " << frames;
                // Let go: at rest within 200 frames, upright. At rest: for 20 frames the body stays within half a
                // unit of where it was (the springs under it may still tremble by less).
                keys.releaseAll();
                int rest = -1;
                std::vector<Real3> track;
                for (int f = 0; f < 200 && rest < 0; ++f) {
                    car.frame();
                    track.push_back(car.o.R);
                    if (track.size() >= 20) {
                        double spread = 0;
                        for (size_t i = track.size() - 20; i < track.size(); ++i)
                            spread = std::max(spread, (track[i] - track.back()).norm());
                        if (spread < 0.5) rest = f;
                    }
                }
                EXPECT_GE(rest, 0) << "still moving at " << car.o.V.norm();
                EXPECT_GT(car.up(), 0.9) << "at rest";
            }
}

// A long drive with keys held and let go at random over rolling hills with water and roofs (the landscape of the
// motion benchmarks, whose slopes stay below 20 degrees): upright (the third row of A_l2g above 0.9) in nearly
// every frame, on the map, never a NaN.
TEST_F(SampleDriving, LongRandomDriveStaysUprightOnTheMapAndFinite) {
    const std::string root = tree->path();
    const auto models = drivenModels(root);
    ASSERT_FALSE(models.empty());
    MotionGuard guard;
    fixtures::WorldBuilder world(10, 8);
    world.rollingHills();
    ArrowKeys keys;
    ViewState::frameFactor = 0.7;
    fixtures::TestRandom random{20261215u};
    const SDL_Scancode arrows[4] = {SDL_SCANCODE_UP, SDL_SCANCODE_DOWN, SDL_SCANCODE_LEFT, SDL_SCANCODE_RIGHT};
    for (const auto& [name, entry] : models) {
        SCOPED_TRACE(name + " " + entry.file);
        SampleVehicle car(root, entry, 1000, 100);
        keys.releaseAll();
        constexpr int kFrames = 6000;
        int upright = 0, level = 0;
        double travel = 0;
        for (int f = 0; f < kFrames; ++f) {
            const Real3 from = car.o.R;
            // Every few frames each arrow is pressed or let go; forward is held most of the time.
            if (f % 8 == 0)
                for (int k = 0; k < 4; ++k) keys.hold(arrows[k], random(100) < (k == 0 ? 75 : k == 1 ? 10 : 30));
            car.frame();
            ASSERT_TRUE(car.sane()) << "frame " << f;
            ASSERT_TRUE(car.o.R.x >= 0 && car.o.R.x < 2048 && car.o.R.y >= 0 && car.o.R.y < kRows)
                << "frame " << f << " at " << car.o.R.x << ", " << car.o.R.y;
            // Upright on the ground under it: the body's up axis (the third column of A_l2g) within 25 degrees of
            // the ground's normal (the sample land has slopes steeper than that).
            const Real3 bodyUp(car.o.A_l2g(0, 2), car.o.A_l2g(1, 2), car.o.A_l2g(2, 2));
            upright += bodyUp.dot(groundNormal(car.o.R)) > 0.9;
            level += car.up() > 0.9;
            const double dx = std::fabs(car.o.R.x - from.x), dy = std::fabs(car.o.R.y - from.y);
            travel += std::hypot(std::min(dx, 2048 - dx), std::min(dy, kRows - dy));
        }
        // It drives: over the run it covers some thousands of units.
        EXPECT_GT(travel, 3000);
        EXPECT_GE(level, kFrames * 97 / 100) << "upright in " << level << " of " << kFrames << " frames";
        std::printf("%s: upright on the ground in %d, level in %d of %d frames, %.0f units driven\n", name.c_str(),
                    upright, level, kFrames, travel);
    }
}


// The car laid on its side on level grass, either side: its low mass centre brings it back onto its wheels by
// itself within a second of game time, and the forward key then drives it away.
TEST_F(SampleDriving, ACarOnItsSideOnLevelGroundComesBackOntoItsWheelsAndDrivesAway) {
    const std::string root = tree->path();
    const auto models = drivenModels(root);
    ASSERT_FALSE(models.empty());
    MotionGuard guard;
    fixtures::WorldBuilder world(10, 8);
    world.fill(100, 2 << 3);
    world.waterLevel(kWater);
    ArrowKeys keys;
    ViewState::frameFactor = 1.0;
    const auto& [name, entry] = models.front();  // the player's car type
    for (const int side : {1, -1}) {
        SCOPED_TRACE(name + (side > 0 ? " on its right side" : " on its left side"));
        SampleVehicle car(root, entry, 1000, 500);
        keys.releaseAll();
        for (int f = 0; f < 40; ++f) car.frame();
        ASSERT_GT(car.up(), 0.9);
        // A quarter roll about the body's forward axis, a little above the ground.
        const Matrix33 roll(0, 0, -side, 0, 1, 0, side, 0, 0);
        car.o.A_l2g = car.o.A_l2g * roll;
        car.o.A_g2l = car.o.A_l2g.transposed();
        car.o.R.z += car.o.xmax_real;
        ASSERT_LT(car.up(), 0.1);
        int upright = -1;
        for (int f = 0; f < 20 && upright < 0; ++f) {
            car.frame();
            ASSERT_TRUE(car.sane());
            if (car.up() > 0.9) upright = f;
        }
        EXPECT_GE(upright, 0) << "still on its side, up " << car.up();
        for (int f = 0; f < 40; ++f) car.frame();
        EXPECT_GT(car.up(), 0.9);
        const Real3 standing = car.o.R;
        keys.hold(SDL_SCANCODE_UP);
        for (int f = 0; f < 40; ++f) car.frame();
        keys.releaseAll();
        EXPECT_GT((car.o.R - standing).norm(), 40.0) << "the car did not drive away";
        EXPECT_GT(car.up(), 0.9);
    }
}

// The turn key pressed for 1 to 28 frames at a slow and at full speed, then let go (60 frames in all): one frame
// of it (a rudder step of 16 of 4096) turns the car a little, each longer press turns it further, and a press held
// for 28 frames turns it more than 45 degrees, whatever the speed.
TEST_F(SampleDriving, AShortTurnPressTurnsALittleAndAHeldOneSteadily) {
    const std::string root = tree->path();
    const auto models = drivenModels(root);
    ASSERT_FALSE(models.empty());
    MotionGuard guard;
    fixtures::WorldBuilder world(10, 8);
    world.fill(100, 2 << 3);
    world.waterLevel(kWater);
    ArrowKeys keys;
    ViewState::frameFactor = 1.0;
    const auto& [name, entry] = models.front();  // the player's car type
    for (const int speedFrames : {10, 60}) {
        double previous = 0;
        for (const int press : {1, 2, 4, 8, 14, 28}) {
            SCOPED_TRACE(name + " after " + std::to_string(speedFrames) + " frames of speed, a press of " +
                         std::to_string(press) + " frames");
            SampleVehicle car(root, entry, 1000, 500);
            keys.releaseAll();
            for (int f = 0; f < 40; ++f) car.frame();
            keys.hold(SDL_SCANCODE_UP);
            for (int f = 0; f < speedFrames; ++f) car.frame();
            double turned = 0, last = car.yaw();
            keys.hold(SDL_SCANCODE_LEFT);
            for (int f = 0; f < 60; ++f) {
                if (f == press) keys.hold(SDL_SCANCODE_LEFT, false);
                car.frame();
                double d = car.yaw() - last;
                if (d > kTurn / 2) d -= kTurn;
                if (d < -kTurn / 2) d += kTurn;
                turned += d;
                last = car.yaw();
            }
            const double degrees = std::fabs(turned) * 360 / kTurn;
            if (press == 1) {
                EXPECT_GT(degrees, 0.5);
                EXPECT_LT(degrees, 5.0);
            } else {
                EXPECT_GT(degrees, previous);
            }
            if (press == 28) {
                EXPECT_GT(degrees, 45.0);
            }
            EXPECT_GT(car.up(), 0.9);
            previous = degrees;
        }
    }
}

// The car lying on its side across a bank rising 14 in 10 (as a shore or a crater's wall), its wheels towards the
// top: left alone it stays so, and the forward key does not move it. Either side-hop key (End, PageDown) held for three
// seconds kicks it up and rolls it, and once let go it comes to rest on its wheels on the bank.
TEST_F(SampleDriving, ACarOnItsSideOnASteepBankComesBackOntoItsWheelsByTheSideHopKeys) {
    const std::string root = tree->path();
    const auto models = drivenModels(root);
    ASSERT_FALSE(models.empty());
    MotionGuard guard;
    fixtures::WorldBuilder world(10, 8);
    world.fill(100, 2 << 3);
    world.waterLevel(kWater);
    for (int y = 0; y < kRows; ++y)
        for (int x = 900; x < 1100; ++x) world.voxel(x, y, std::clamp(100 + (x - 1000) * 14 / 10, 0, 255), 2 << 3);
    ArrowKeys keys;
    ViewState::frameFactor = 1.0;
    const auto& [name, entry] = models.front();  // the player's car type
    for (const SDL_Scancode key : {SDL_SCANCODE_END, SDL_SCANCODE_PAGEDOWN}) {
        SCOPED_TRACE(name + " with the side-hop key " + SDL_GetScancodeName(key));
        SampleVehicle car(root, entry, 1000, 500);
        keys.releaseAll();
        for (int f = 0; f < 40; ++f) car.frame();
        // A quarter roll onto the body's left side, a little above the bank.
        const Matrix33 roll(0, 0, 1, 0, 1, 0, -1, 0, 0);
        car.o.A_l2g = car.o.A_l2g * roll;
        car.o.A_g2l = car.o.A_l2g.transposed();
        car.o.R.z += car.o.xmax_real;
        // The body's up axis against the bank's normal: 1 on its wheels on the bank.
        auto onWheels = [&car] {
            const Real3 n = groundNormal(car.o.R);
            return car.o.A_l2g(0, 2) * n.x + car.o.A_l2g(1, 2) * n.y + car.o.A_l2g(2, 2) * n.z;
        };
        for (int f = 0; f < 100; ++f) car.frame();
        ASSERT_TRUE(car.sane());
        ASSERT_LT(onWheels(), 0.5) << "the car got back onto its wheels by itself";
        const Real3 lying = car.o.R;
        keys.hold(SDL_SCANCODE_UP);
        for (int f = 0; f < 40; ++f) car.frame();
        keys.releaseAll();
        ASSERT_LT(onWheels(), 0.5) << "the forward key righted the car";
        ASSERT_LT((car.o.R - lying).norm(), 5.0) << "the forward key moved the car on its side";
        keys.hold(key);
        for (int f = 0; f < 60; ++f) car.frame();
        keys.releaseAll();
        for (int f = 0; f < 60; ++f) car.frame();
        ASSERT_TRUE(car.sane());
        EXPECT_GT(onWheels(), 0.9) << "still not on its wheels, up " << car.up();
    }
}


// Repeated presses of the arrow keys as a player makes them, timed by the clock and not by frames: five times the car
// rolling (Up held 1.5 s), Left added for half a second, Up held a second more, then let go; the turn is summed over
// the 3 s from the press on. Frames of 50 ms (the game's own pace), of 70 ms and of 40 to 100 ms at random (a loaded
// machine), each with the frame factor the game's smoothing reaches for that length. On level grass every turn lies
// within 5 degrees of the first one at 50 ms. The table (also on rough level ground, across a slope of 1 in 8, and of
// half-second presses of Up+Left and quarter-second presses of Up from rest) is printed for the record.
TEST_F(SampleDriving, HalfASecondOfTheTurnKeyTurnsTheRollingCarAlikeAtAnyFrameRate) {
    const std::string root = tree->path();
    const auto models = drivenModels(root);
    ASSERT_FALSE(models.empty());
    MotionGuard guard;
    const auto& entry = models.front().second;
    fixtures::TestRandom random{20261217u};
    double reference = 0;
    for (const int ground : {0, 1, 2}) {
        fixtures::WorldBuilder world(10, 8);
        world.fill(100, 2 << 3);
        if (ground == 1)
            for (int y = 0; y < world.rows(); ++y)
                for (int x = 0; x < 2048; ++x) world.voxel(x, y, 100 + static_cast<int>(random(3)), 2 << 3);
        if (ground == 2)
            for (int y = 0; y < world.rows(); ++y)
                for (int x = 0; x < 2048; ++x) world.voxel(x, y, std::clamp(40 + (x - 700) / 8, 20, 200), 2 << 3);
        world.waterLevel(kWater);
        ArrowKeys keys;
        for (const int frameMs : {50, 70, 0}) {
            for (const int kind : {2, 0, 1}) {
                SampleVehicle car(root, entry, 1000, 500);
                // The frame factor of a frame of `ms` (the tree's standard frame rate, read with the model).
                auto frameFactorOf = [](int ms) { return ms * commonParameters.STANDART_FRAME_RATE / 1000.0; };
                keys.releaseAll();
                ViewState::frameFactor = frameFactorOf(50);
                for (int f = 0; f < 40; ++f) car.frame();
                std::printf("ground %d frames %s %s:", ground, frameMs ? std::to_string(frameMs).c_str() : "40-100",
                            kind == 0 ? "Up+Left 0.5 s from rest" : kind == 1 ? "Up 0.25 s from rest" : "rolling, Left 0.5 s");
                for (int i = 0; i < 5; ++i) {
                    SCOPED_TRACE("ground " + std::to_string(ground) + ", frames of " + std::to_string(frameMs) +
                                 " ms, press " + std::to_string(i));
                    const Real3 from = car.o.R;
                    double turned = 0, last = car.yaw(), ms = 0;
                    const double hold = kind == 1 ? 250 : 500, lead = kind == 2 ? 1500 : 0, span = lead + 3000;
                    while (ms < span) {
                        const int length = frameMs ? frameMs : 40 + static_cast<int>(random(61));
                        ViewState::frameFactor = frameFactorOf(length);
                        keys.hold(SDL_SCANCODE_UP, kind == 2 ? ms < lead + hold + 1000 : ms < hold);
                        keys.hold(SDL_SCANCODE_LEFT, kind != 1 && ms >= lead && ms < lead + hold);
                        car.frame();
                        ms += length;
                        double d = car.yaw() - last;
                        if (d > kTurn / 2) d -= kTurn;
                        if (d < -kTurn / 2) d += kTurn;
                        if (ms > lead) turned += d;
                        last = car.yaw();
                    }
                    keys.releaseAll();
                    ViewState::frameFactor = frameFactorOf(50);
                    for (int f = 0; f < 40; ++f) car.frame();
                    const double degrees = std::fabs(turned) * 360 / kTurn;
                    std::printf(" %.1f/%.0f", degrees, std::hypot(car.o.R.x - from.x, car.o.R.y - from.y));
                    if (ground != 0 || kind != 2) continue;
                    if (frameMs == 50 && i == 0) reference = degrees;
                    EXPECT_GT(degrees, 10.0);
                    EXPECT_NEAR(degrees, reference, 5.0);
                }
                std::printf("\n");
            }
        }
    }
}

// A sample item thrown onto level ground (height 100) as a vehicle throws one, from 0 to 120 above it and 13 to 80
// away, lands and comes to rest on the ground within 60 frames: its bound model's downward faces are carried by
// their springs, so it lies with its centre at most 2 under the surface and never above its own half size (the
// crystal's 20 model units at the catalogue's scale, under 6 units) over it. A thrown item that stopped where its
// fall first met the ground would lie up to 6.5 under the surface, out of the reach of the sample's lowest car.
TEST_F(SampleDriving, AThrownItemComesToRestOnTheGround) {
    const std::string root = tree->path();
    MotionGuard guard;
    fixtures::WorldBuilder world(10, 8);
    world.fill(100, 2 << 3);
    world.waterLevel(kWater);
    for (const int above : {0, 3, 10, 30, 80, 120})
        for (const auto& [dx, dy] : {std::pair{13, 0}, {40, 9}, {0, 80}, {-77, -31}}) {
            SCOPED_TRACE("thrown from " + std::to_string(above) + " above, " + std::to_string(dx) + " " +
                         std::to_string(dy) + " away");
            TouchedItem item;
            readItem(item, root);
            throwItem(item, 1000, 500, 100 + above, 1000 + dx, 500 + dy);
            Real3 last = item.R;
            int still = 0, restFrom = -1;
            for (int f = 0; f < 200; ++f) {
                item.motion_quant();
                still = item.R == last ? still + 1 : 0;
                if (still == 0) restFrom = -1;
                else if (restFrom < 0) restFrom = f;
                last = item.R;
            }
            EXPECT_GE(restFrom, 0) << "still moving at " << item.V.norm();
            EXPECT_LE(restFrom, 60);
            EXPECT_GE(item.R.z, 100 - 2) << "lies in the ground";
            EXPECT_LE(item.R.z, 100 + 6) << "floats over the ground";
            item.free_models();
        }
}

// Every car shape of the sample, driven by the Up key straight at an item thrown 80 ahead of it from 80 above the
// ground, takes it on its way: the two are a solid pair, so the item's touch comes as soon as its box (the
// crystal's half size, about 5 units) reaches into the car's box; the lowest box of the sample's cars (half height
// 9) reaches 2.5 under the surface.
TEST_F(SampleDriving, EveryCarDrivenOverAThrownItemTouchesIt) {
    const std::string root = tree->path();
    const auto models = drivenModels(root);
    ASSERT_FALSE(models.empty());
    MotionGuard guard;
    fixtures::WorldBuilder world(10, 8);
    world.fill(100, 2 << 3);
    world.waterLevel(kWater);
    ArrowKeys keys;
    for (const auto& [name, entry] : models) {
        SCOPED_TRACE(name + " " + entry.file);
        SampleVehicle car(root, entry, 1000, 500);
        const Real3 target = pointAhead(car, keys);
        TouchedItem item;
        readItem(item, root);
        throwItem(item, static_cast<int>(target.x) - 20, static_cast<int>(target.y), 180,
                  static_cast<int>(target.x), static_cast<int>(target.y));
        for (int f = 0; f < 100; ++f) item.motion_quant();
        const DriveOver drive = driveOver(car, item, keys);
        EXPECT_GE(item.touches, 1) << "the item lies at " << item.R.z << " (ground 100), the car's box came down to "
                                   << drive.lowestBox;
        item.free_models();
    }
}

// An item lying in a small hollow of the ground (16 across, 4 deep, narrower than any car's wheels are apart), and
// every car shape driven straight over it by the Up key, its wheels on the level ground either side: the item's
// centre lies under the car's box (the lowest box of the sample's cars reaches 2.5 under the surface, and the
// item's centre rests within 2 of the hollow's floor, 4 under it), but the item's own box, the half size of the
// crystal's body (20 model units at the catalogue's scale, about 5 units), reaches into the car's box, so the car
// touches it on its way over.
TEST_F(SampleDriving, EveryCarDrivenOverAnItemInAHollowTouchesIt) {
    const std::string root = tree->path();
    const auto models = drivenModels(root);
    ASSERT_FALSE(models.empty());
    MotionGuard guard;
    ArrowKeys keys;
    for (const auto& [name, entry] : models) {
        SCOPED_TRACE(name + " " + entry.file);
        fixtures::WorldBuilder world(10, 8);
        world.fill(100, 2 << 3);
        world.waterLevel(kWater);
        SampleVehicle car(root, entry, 1000, 500);
        const Real3 target = pointAhead(car, keys);
        const int hx = static_cast<int>(target.x), hy = static_cast<int>(target.y);
        for (int dy = -8; dy < 8; ++dy)
            for (int dx = -8; dx < 8; ++dx) world.voxel(hx + dx, hy + dy, 96, 2 << 3);
        TouchedItem item;
        readItem(item, root);
        throwItem(item, hx, hy, 120, hx, hy);
        for (int f = 0; f < 100; ++f) item.motion_quant();
        EXPECT_LE(item.R.z, 96 + 2) << "the item does not lie in the hollow";
        const DriveOver drive = driveOver(car, item, keys);
        EXPECT_GE(item.touches, 1) << "the item lies at " << item.R.z << " (hollow's floor 96), the car's box reached "
                                   << drive.lowestBox;
        std::printf("%s: item at %.1f, car's box down to %.1f, touched after %d frames\n", name.c_str(), item.R.z,
                    drive.lowestBox, drive.frames);
        item.free_models();
    }
}

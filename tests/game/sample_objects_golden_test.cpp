// Golden frames of the sample world's vehicles drawn the game's way: the sample land, palette, colour ranges and
// shadow sinking, the view's own light, a vehicle at rest and one tilted placed as the game places them; and the
// checks that their lit faces show in object colours and their shadows end near them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fixtures/golden_frame.h"
#include "fixtures/memory_frame.h"
#include "fixtures/model_files.h"
#include "fixtures/sample_tree.h"
#include "fixtures/world_builder.h"
#include "game/flow/game_start.h"
#include "game/view/game_view_env.h"
#include "core/view_state.h"
#include "terrain/color_id.h"
#include "terrain/color_tables.h"
#include "terrain/object.h"
#include "terrain/terrain_edit.h"
#include "terrain/vmap.h"
#include "terrain/world_palette.h"

using namespace game_view_test;
using namespace fixtures;

namespace {

constexpr int W = 480, H = 360;
// Where the player's vehicle stands in the sample's first world: land beside the first town's gates.
constexpr int CAM_X = 140, CAM_Y = 184;

// A vehicle that stands where it was placed and puts itself on the screen as the game's objects do.
class StandingVehicle : public Object {
public:
    void Quant() override {
        update_position(1);
        check_visible();
    }
};

// The sample's first world: its land, its palette and colour ranges, its shade tables, and the sample's shadow
// sinking; the view at the player's start.
struct SampleScene {
    FrameGuard guard;
    WorldBuilder world{10};
    MemoryFrame frame{W, H, 0};
    ModelFiles files;
    Object model;
    iGameMap view;
    std::vector<uint8_t> palette = sampleWorldPalette();
    std::array<int, 8> begin = sampleBeginColors(), end = sampleEndColors();
    uint8_t darker[256];
    uint8_t savedBegin[8], savedEnd[8];
    std::vector<std::unique_ptr<StandingVehicle>> vehicles;

    SampleScene() {
        std::memcpy(savedBegin, BeginColors, 8);
        std::memcpy(savedEnd, EndColors, 8);
        gameStartTables();
        const int waterLevel = 72;
        const std::vector<uint8_t> rows = generateLandscape({10, 11u, waterLevel});
        for (int y = 0; y < world.rows(); ++y) {
            const uint8_t* row = &rows[static_cast<size_t>(y) * 4096];
            for (int x = 0; x < 2048; ++x)
                world.voxel(x, y, row[x], row[2048 + x]);
        }
        world.waterLevel(waterLevel);
        ColorRange ranges[WORLD_RANGE_COUNT];
        for (int t = 0; t < 8; ++t) {
            BeginColors[t] = static_cast<uint8_t>(begin[t]);
            EndColors[t] = static_cast<uint8_t>(end[t]);
            ranges[t] = {BeginColors[t], EndColors[t]};
            set_color_range(12 + t, begin[t], end[t]);
        }
        // The fixed ranges of every world.
        const ColorRange fixed[8] = {{128, 143}, {144, 159}, {160, 175}, {176, 183},
                                     {184, 191}, {192, 223}, {224, 239}, {240, 254}};
        for (int k = 8; k < WORLD_RANGE_COUNT; ++k)
            ranges[k] = fixed[k - 8];
        buildDarkerShadeTable(darker, palette.data(), ranges, RangeDarkening, WORLD_RANGE_COUNT);
        DarkerShadeTable = darker;
        prepareTerrainShading();
        terrainRegenerate(0, 0, 2047, 0, 0);
        for (int y = 0; y < world.rows(); ++y)
            buildColorRow(y);

        const PrmValues physics = samplePhysics();
        files.parameterFiles(physics);
        files.load(model, "box.m3d", sampleVehicleModel(), 256);
        auto value = [&physics](const char* key) {
            auto it = physics.find(key);
            return it == physics.end() ? 0 : std::atoi(it->second.c_str());
        };
        commonParameters.SHADOWDEEP_3D = value("SHADOWDEEP_3D");
        commonParameters.dz_between_water_and_mask_levels = value("dz_between_water_and_mask_levels");

        // The first world in its first production cycle lights the view.
        CurrentWorld = 0;
        WorldCycleFactor = WorldCycleFactorTable[0][0];
        ViewState::cameraX = CAM_X;
        ViewState::cameraY = CAM_Y;
        iGameMapPtr = &view;
        view.init(W / 2, H / 2, W / 2, H / 2);
    }
    ~SampleScene() {
        for (auto& v : vehicles)
            debrisList.Disconnect(v.get());
        model.free_models();
        std::memcpy(BeginColors, savedBegin, 8);
        std::memcpy(EndColors, savedEnd, 8);
    }

    // A vehicle placed at (x, y) on the ground with a heading (4096 a turn), as the game places it; tilted by
    // `tiltDegrees` about a level axis.
    void add(int x, int y, int heading, double tiltDegrees) {
        auto v = std::make_unique<StandingVehicle>();
        v->copy_state(model);
        v->ID = ID_TOVREL;
        v->place(0, x, y, world.height(x, y) + v->zmax_real, 0, heading, 0);
        if (tiltDegrees != 0) {
            const double b = tiltDegrees * M_PI / 180, c = std::cos(b), s = std::sin(b);
            const double a = heading * 2 * M_PI / 4096 - M_PI / 2, ux = std::cos(a), uy = std::sin(a);
            const Matrix33 about(c + ux * ux * (1 - c), ux * uy * (1 - c), uy * s, ux * uy * (1 - c),
                                 c + uy * uy * (1 - c), -ux * s, -uy * s, ux * s, c);
            v->A_l2g = about * v->A_l2g;
            v->A_g2l = v->A_l2g.transposed();
            v->update_position(0);
        }
        debrisList.Connect(v.get());
        vehicles.push_back(std::move(v));
    }

    // The frame of the view as the game draws it.
    void draw(int turn, int slope) {
        ViewState::turn = turn;
        ViewState::slope = slope;
        ViewState::zoom = W;
        calcViewProjection();
        skipOverlays = 1;
        drawGameFrame();
    }

    bool terrainColour(int index) const {
        for (int t = 0; t < 8; ++t)
            if (index >= begin[t] && index <= end[t])
                return true;
        return false;
    }
    // Brightness of a palette entry, 0..189 (6-bit components summed).
    int brightness(int index) const {
        return palette[3 * index] + palette[3 * index + 1] + palette[3 * index + 2];
    }
    Palette goldenColours() const {
        Palette p(256);
        for (int i = 0; i < 256; ++i)
            for (int c = 0; c < 3; ++c)
                p[i][c] = static_cast<unsigned char>(palette[3 * i + c] * 255 / 63);
        return p;
    }
};

struct SampleView {
    const char* name;
    int turn, slope;
};

class SampleVehiclesGolden : public testing::TestWithParam<SampleView> {};

// Two sample vehicles, one at rest and one tilted by 35 degrees, drawn over the sample land in the game's light.
// Every pixel the vehicles change is either the darker shade of the land under it (their shadows) or one of
// theirs, in the objects' colours and never in a terrain type's range; the top of the vehicle at rest, which
// faces the light, is lit; and no shadow falls farther from a vehicle than the light's slope lets it.
TEST_P(SampleVehiclesGolden, LitAndShadowedAsTheGameDrawsThem) {
    const SampleView& g = GetParam();
    SampleScene s;
    s.draw(g.turn, g.slope);
    const std::vector<uint8_t> land = s.frame.data();
    s.add(CAM_X - 20, CAM_Y + 30, 300, 0);
    s.add(CAM_X + 90, CAM_Y - 40, 1800, 35);
    s.draw(g.turn, g.slope);

    int objectPixels = 0, shadowPixels = 0, edgeShadow = 0, terrainColoured = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const int before = land[static_cast<size_t>(y) * W + x], now = s.frame.at(x, y);
            if (before == now)
                continue;
            // A shadow darkens the land once, or again where two silhouettes of one line cast over it.
            const int once = s.darker[before], twice = s.darker[once];
            if (now == once || now == twice) {
                ++shadowPixels;
                // The vehicles stand well inside the window: a shadow that sinks as the light falls ends long
                // before its edge.
                if (x < 4 || y < 4 || x >= W - 4 || y >= H - 4)
                    ++edgeShadow;
                continue;
            }
            ++objectPixels;
            if (s.terrainColour(now))
                ++terrainColoured;
        }
    EXPECT_GT(objectPixels, 2000);
    EXPECT_GT(shadowPixels, 100);
    EXPECT_EQ(terrainColoured, 0) << "vehicle pixels in the land's colours";
    EXPECT_EQ(edgeShadow, 0) << "shadow pixels at the window's edge";
    // The vehicle at rest is seen from above: its top, which faces the light, covers its centre.
    const StandingVehicle& rest = *s.vehicles[0];
    const int top = s.frame.at(rest.screen_x, rest.screen_y);
    EXPECT_FALSE(s.terrainColour(top)) << top;
    EXPECT_GE(s.brightness(top), 60) << "the lit top of the vehicle at rest, colour " << top;
    expectGoldenFrame("game", std::string("sample_vehicles_") + g.name, W, H, s.frame.data(), s.goldenColours());
}

INSTANTIATE_TEST_SUITE_P(Views, SampleVehiclesGolden,
                         testing::Values(SampleView{"flat", 0, 0}, SampleView{"turned", 700, 0},
                                         SampleView{"perspective", 300, -350}),
                         [](const testing::TestParamInfo<SampleView>& info) { return std::string(info.param.name); });

}  // namespace

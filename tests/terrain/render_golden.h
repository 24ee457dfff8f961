// Shared set-up of the terrain renderer tests: frames with a guard border and the synthetic worlds of the
// golden frames (compared as pictures by fixtures/golden_frame.h).
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fixtures/golden_frame.h"
#include "fixtures/guarded_frame.h"
#include "fixtures/world_builder.h"
#include "game/flow/game_start.h"
#include "core/sin_tables.h"
#include "terrain/terrain_edit.h"
#include "terrain/terrain_render.h"
#include "terrain/vmap.h"

namespace render_test {

// The frames of the renderer tests: a guard border around the target (fixtures/guarded_frame.h).
using Frame = fixtures::GuardedFrame;

// The synthetic worlds of the golden frames: 256 rows, shadows and colours computed by terrainRegenerate.
enum class WorldKind { Flat, Ramps, TwoLevel, Water, Step };

inline const char* worldName(WorldKind k) {
    switch (k) {
        case WorldKind::Flat: return "flat";
        case WorldKind::Ramps: return "ramps";
        case WorldKind::TwoLevel: return "twolevel";
        case WorldKind::Water: return "water";
        case WorldKind::Step: return "step";
    }
    return "?";
}

// Installs the world as the current map (with colour ranges 32 * t .. 32 * t + 31 for type t) while it lives.
class RenderWorld {
public:
    explicit RenderWorld(int mapPowerY = 8) {
        std::memcpy(savedBegin, BeginColors, 8);
        std::memcpy(savedEnd, EndColors, 8);
        for (int t = 0; t < 8; t++) {
            BeginColors[t] = static_cast<uint8_t>(32 * t);
            EndColors[t] = static_cast<uint8_t>(32 * t + 31);
        }
        gameStartTables();
        builder = std::make_unique<fixtures::WorldBuilder>(mapPowerY, 0);
    }
    ~RenderWorld() {
        builder.reset();
        std::memcpy(BeginColors, savedBegin, 8);
        std::memcpy(EndColors, savedEnd, 8);
    }
    fixtures::WorldBuilder& world() { return *builder; }

    // Colour rows set straight to a pattern: colour(x, y) = f(x, y).
    template <class F>
    void pattern(F f) {
        for (int y = 0; y < MapRows; y++)
            for (int x = 0; x < 2048; x++) vMap->rowColor[y][x] = static_cast<uint8_t>(f(x, y));
    }

    void build(WorldKind kind) {
        fixtures::WorldBuilder& w = *builder;
        const int rows = MapRows;
        int water = 0;
        switch (kind) {
            case WorldKind::Flat:
                w.fill(100, 2 << 3);
                break;
            case WorldKind::Ramps:
                for (int y = 0; y < rows; y++)
                    for (int x = 0; x < 2048; x++) {
                        int h = ((x & 255) < 128 ? (x & 127) : 127 - (x & 127)) + (y & 63);
                        w.voxel(x, y, h, (1 + ((x >> 8) + (y >> 6)) % 7) << 3);
                    }
                break;
            case WorldKind::TwoLevel:
                w.fill(60, 3 << 3);
                for (int y = 0; y < rows; y++)
                    for (int x = (y * 6) & 62; x < 2048; x += 64)
                        for (int k = 0; k < 8; k += 2) w.twoLevel(x + k, y, 60, 150 + (y & 31), 5, 3, 5);
                break;
            case WorldKind::Water:
                water = 100;
                for (int y = 0; y < rows; y++)
                    for (int x = 0; x < 2048; x++) {
                        int dx = (x & 127) - 64, dy = (y & 127) - 64;
                        int h = 40 + (dx * dx + dy * dy) / 40;
                        h = h > 255 ? 255 : h;
                        w.voxel(x, y, h, h < water ? 0 : (1 + (x >> 9)) << 3);
                    }
                break;
            case WorldKind::Step:
                w.fill(50, 4 << 3);
                for (int y = 0; y < rows; y++)
                    for (int x = 0; x < 2048; x++)
                        if ((x & 255) >= 128 + (y & 15)) w.voxel(x, y, 50 + (y & 7), 6 << 3);
                break;
        }
        w.waterLevel(water);
        prepareTerrainShading();
        terrainRegenerate(0, 0, 2047, 0, 0);
        for (int y = 0; y < rows; y++) buildColorRow(y);
    }

private:
    uint8_t savedBegin[8], savedEnd[8];
    std::unique_ptr<fixtures::WorldBuilder> builder;
};

// A colour that tells map points apart: low bits of x and y.
inline int mapPattern(int x, int y) { return ((x & 2047) * 7 + (y & MapRowMask) * 13) & 255; }

// Base of the renderer tests: a 2048-row world coloured with mapPattern, made afresh for every test.
class PatternWorldTest : public ::testing::Test {
protected:
    std::unique_ptr<RenderWorld> scene;
    void SetUp() override {
        scene = std::make_unique<RenderWorld>(11);  // 2048 rows
        scene->pattern(mapPattern);
    }
    void TearDown() override { scene.reset(); }
};

}  // namespace render_test

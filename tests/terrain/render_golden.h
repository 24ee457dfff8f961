// Shared set-up of the terrain renderer tests: frames, synthetic worlds and golden-frame checksums.
//
// A golden case renders a small synthetic world and compares the frame's CRC-32 with the value checked in
// beside the case. With TOVRELS_UPDATE_GOLDEN=1 the cases rewrite their checksums in the test's source file
// (and print them) instead of failing; on a mismatch the actual frame is written as an 8-bit BMP under
// "golden-failures/" in the working directory.
#pragma once

#include <gtest/gtest.h>
#include <zlib.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <memory>
#include <string>
#include <vector>

#include "fixtures/bmp_writer.h"
#include "fixtures/world_builder.h"
#include "game/sin_tables.h"
#include "terrain/terrain_edit.h"
#include "terrain/terrain_render.h"
#include "terrain/vmap.h"

namespace render_test {

// An 8-bit frame with a guard border: the target is the inner width x height, rows `pitch` bytes apart.
struct Frame {
    static constexpr int GUARD = 8;
    static constexpr uint8_t GUARD_BYTE = 0xA5;
    int width, height, pitch;
    std::vector<uint8_t> bytes;

    Frame(int w, int h, uint8_t fill = 0xEE)
        : width(w), height(h), pitch(w + 2 * GUARD), bytes(static_cast<size_t>(pitch) * (h + 2 * GUARD), GUARD_BYTE) {
        for (int y = 0; y < h; y++) std::memset(&at(0, y), fill, w);
    }
    uint8_t& at(int x, int y) { return bytes[static_cast<size_t>(y + GUARD) * pitch + GUARD + x]; }
    uint8_t at(int x, int y) const { return bytes[static_cast<size_t>(y + GUARD) * pitch + GUARD + x]; }
    TerrainTarget target() { return TerrainTarget{&at(0, 0), pitch, width, height}; }
    // The inner pixels, row by row.
    std::vector<uint8_t> pixels() const {
        std::vector<uint8_t> out;
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++) out.push_back(at(x, y));
        return out;
    }
    uint32_t crc() const {
        std::vector<uint8_t> p = pixels();
        return static_cast<uint32_t>(crc32(0L, p.data(), static_cast<uInt>(p.size())));
    }
    // Nothing was written outside the target.
    bool guardIntact() const {
        for (int y = -GUARD; y < height + GUARD; y++)
            for (int x = -GUARD; x < width + GUARD; x++) {
                bool inside = x >= 0 && x < width && y >= 0 && y < height;
                if (!inside && bytes[static_cast<size_t>(y + GUARD) * pitch + GUARD + x] != GUARD_BYTE)
                    return false;
            }
        return true;
    }
};

inline bool updatingGolden() {
    const char* v = std::getenv("TOVRELS_UPDATE_GOLDEN");
    return v && *v && std::strcmp(v, "0") != 0;
}

// A palette that shows the colour ranges of the synthetic worlds: hue by range of 32, brightness within it.
inline std::vector<std::array<unsigned char, 3>> debugPalette() {
    static const int hue[8][3] = {{40, 80, 255}, {60, 200, 60}, {200, 160, 60}, {160, 160, 160},
                                  {220, 80, 60}, {200, 200, 90}, {120, 80, 200}, {240, 240, 240}};
    std::vector<std::array<unsigned char, 3>> pal(256);
    for (int i = 0; i < 256; i++)
        for (int c = 0; c < 3; c++) pal[i][c] = static_cast<unsigned char>(hue[i >> 5][c] * (8 + (i & 31)) / 40);
    return pal;
}

// Replaces the checksum (the last "0x" + 8 hex digits + "u") on the line of `source` that holds the quoted
// case name. False when the file or the line cannot be found.
inline bool rewriteGolden(const std::string& source, const std::string& name, uint32_t actual) {
    std::ifstream in(source);
    if (!in)
        return false;
    std::stringstream text;
    text << in.rdbuf();
    in.close();
    std::string all = text.str();
    const size_t at = all.find("\"" + name + "\"");
    if (at == std::string::npos)
        return false;
    const size_t lineEnd = all.find('\n', at);
    const size_t hex = all.rfind("0x", lineEnd);
    if (hex == std::string::npos || hex < at || hex + 11 > all.size() || all[hex + 10] != 'u')
        return false;
    char digits[9];
    std::snprintf(digits, sizeof digits, "%08x", actual);
    all.replace(hex + 2, 8, digits);
    std::ofstream out(source, std::ios::trunc);
    out << all;
    return static_cast<bool>(out);
}

// Compares a frame with its checked-in checksum (see the file comment); `source` is the test file that holds
// the table of checksums (__FILE__ of the caller).
inline void checkGolden(const std::string& name, const Frame& frame, uint32_t expected, const char* source) {
    const uint32_t actual = frame.crc();
    if (updatingGolden()) {
        const bool rewritten = actual == expected || rewriteGolden(source, name, actual);
        std::printf("    {\"%s\", 0x%08xu},%s\n", name.c_str(), actual, rewritten ? "" : "  (not rewritten)");
        EXPECT_TRUE(rewritten) << "cannot rewrite the checksum of " << name << " in " << source;
        return;
    }
    if (actual == expected)
        return;
    std::filesystem::create_directories("golden-failures");
    const std::string path = "golden-failures/" + name + ".bmp";
    fixtures::writeBmp8(path, frame.width, frame.height, frame.pixels(), debugPalette());
    ADD_FAILURE() << "golden frame " << name << ": checksum 0x" << std::hex << actual << ", expected 0x" << expected
                  << std::dec << "; frame written to " << std::filesystem::absolute(path).string();
}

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
        init_sin_tables();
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

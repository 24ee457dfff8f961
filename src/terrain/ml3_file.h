// The "ML3" file of an animated terrain piece (a world's .vot pieces and the menu map's objects): one reader with
// one set of bounds, keeping every picture run-length packed.
#pragma once

#include <cstdint>
#include <vector>

#include "lib/zurur/xreader.h"

// The message of every refused image.
extern const char* const ml3BadFormat;  // "ML-VOT invalid format"

constexpr int ML3_HEADER_SIZE = 51;
constexpr int ML3_FRAME_HEADER_SIZE = 40;
// What a file may ask for: at most 65536 frames; a frame no wider than a map (every map is 2048 wide) and no higher
// than the highest map (2^15 rows); the widest frame times the highest at most 4M cells (a gradual piece keeps
// one accumulator of that size); at most 65536 steps a frame; positions within +-2^24.
constexpr int32_t ML3_MAX_FRAMES = 65536;
constexpr int32_t ML3_MAX_FRAME_WIDTH = 2048;
constexpr int32_t ML3_MAX_FRAME_HEIGHT = 32768;
constexpr int64_t ML3_MAX_BOX_CELLS = int64_t(1) << 22;
constexpr int32_t ML3_MAX_STEPS = 65536;
constexpr int32_t ML3_MAX_POSITION = 1 << 24;

struct Ml3Frame {
    int32_t x = 0, y = 0, width = 0, height = 0;
    int32_t size = 0;               // width x height
    int32_t signWords = 0;          // size / 32 + 1
    int32_t steps = 0;
    int32_t terrain = 0;
    int32_t packedHeightSize = 0;   // as stored (0: stored raw)
    int32_t packedPlaneSize = 0;
    std::vector<uint8_t> heights;   // packed
    std::vector<uint8_t> plane;     // packed; only when terrain is above the reader's plane threshold
    std::vector<uint32_t> signBits; // only for pieces that are not absolute
};

struct Ml3Image {
    char name[17] = {};
    int32_t words[2] = {0, 0};      // the two int32 after the frame count
    int32_t absolute = 0;
    int32_t phases[3] = {0, 0, 0};  // the three int32 at offset 35
    std::vector<Ml3Frame> frames;
    int32_t maxWidth = 0, maxHeight = 0, maxSize = 0;
};

// Reads an ML3 image; a frame whose terrain is above `planeAbove` carries a plane of terrain bytes (7 for the
// world's pieces, 15 for the menu objects). A packed picture must unpack to exactly its frame. On failure `out`
// is left empty and the status is ml3BadFormat.
XLoadStatus ml3Read(XReader& in, int32_t planeAbove, Ml3Image& out);

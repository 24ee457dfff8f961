// Terrain marks left in the voxel heights over several frames: craters, shrinking rings, wheel tracks and the
// letters of a sign; the crater pictures ("mole.bml") and the sign's stroke font ("sign.fnt").
#pragma once

#include <cstdint>
#include <vector>

#include "lib/zurur/xreader.h"

// Crater pictures: width by height bytes a frame, row by row.
struct MoleImageSet {
    int16_t width = 0, height = 0, frameCount = 0;
    std::vector<uint8_t> frames;  // frameCount * width * height bytes

    // Frame n % frameCount, or null when there are none.
    const uint8_t* frame(uint32_t n) const;
};
extern MoleImageSet MoleImages;

struct SignStroke {
    int8_t dx = 0, dy = 0;
    uint8_t kind = 0;   // 1 and 2 draw, anything else only moves
    uint8_t width = 0;
};
struct SignLetter {
    uint8_t strokeCount = 0;
    uint8_t strokesPerStep = 0;
    std::vector<SignStroke> strokes;
};
struct SignFontSet {
    int32_t count = 0;
    std::vector<SignLetter> letters;

    // Letter n, or null when outside the font.
    const SignLetter* letter(int n) const;
};
extern SignFontSet SignFont;

// Parsers of whole file images (the bytes are checked against the sizes they give).
XLoadStatus read_mole_images(XReader& in, MoleImageSet& out);
XLoadStatus read_sign_font(XReader& in, SignFontSet& out);
// Loaders of the two files into MoleImages and SignFont; a missing file reports "CREATE/OPEN FAILURE".
XLoadStatus load_mole_images(const char* fileName);
XLoadStatus load_sign_font(const char* fileName);
void free_sign_font();

struct MolePoint {
    int32_t x = 0, y = 0, z = 0;
};

// The state of one mark, stepped once a frame by its owner until the quant reports it finished.
class MoleProcess {
public:
    MolePoint* point = nullptr;    // crater, ring or letter position; z is a sign's plane height
    MolePoint* segment = nullptr;  // 4 points: P1, P0, P0 + offset, P1 + offset
    int32_t size = 0;              // crater size, letter index, or 4 for a segment
    int32_t counter = 0;           // steps left, next stroke index, or 0 for a segment

    MoleProcess(int x, int y, int z, int size, int counter);
    MoleProcess(int x, int y, int z, int letter);
    MoleProcess(int x0, int y0, int z0, int x1, int y1, int z1, int ox, int oy, int oz);
    ~MoleProcess();
    MoleProcess(const MoleProcess&) = delete;
    MoleProcess& operator=(const MoleProcess&) = delete;

    void start(int x, int y, int z, int size, int counter);
    void start_letter(int x, int y, int z, int letter);
    void start_segment(int x0, int y0, int z0, int x1, int y1, int z1, int ox, int oy, int oz);

    bool quant_crater();
    bool quant_shrink();
    void quant_segment();
    bool quant_letter();
};

// Adds `picture` (w by h, rows (w & ~1) bytes apart) times intensity / 32768 to the heights centred on (x, y).
void terrain_stamp(int x, int y, const uint8_t* picture, int width, int height, int intensity);
// Roughens the square of half side width / 2 at (x, y) near the plane z, giving some voxels terrain type t.
void terrain_roughen(int x, int y, int z, int type, int width);

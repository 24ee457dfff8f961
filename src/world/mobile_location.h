// MobileLocation: the animated terrain pieces of a world, their "ML3" (.vot) files and their step per frame.
#pragma once

#include <cstdint>
#include <string>

#include "lib/zurur/xreader.h"
#include "terrain/ml3_file.h"

class XStream;

// One frame of a piece: a rectangle of height bytes written into the map over `steps` game frames.
struct MobileFrame {
    int32_t x = 0, y = 0;           // map position of the top-left cell
    int32_t width = 0, height = 0;
    int32_t size = 0;               // width x height
    int32_t signWords = 0;          // size / 32 + 1
    int32_t packedHeightSize = 0;   // as stored in the file (0: stored unpacked)
    int32_t packedAttrSize = 0;
    uint8_t* heights = nullptr;     // run-length packed heights, owned
    int32_t heightsLength = 0;
    uint8_t* attrs = nullptr;       // packed attributes, owned, or none
    int32_t attrsLength = 0;
    uint32_t* signBits = nullptr;   // one bit per cell (set: lower), owned; none for absolute pieces
    int32_t steps = 1;
    int32_t terrainType = 99;       // -1 keep, 0..7 set, above 7 per-cell attributes
};

// Stamp modes of a piece.
enum MobileStampMode : int32_t { ML_STAMP_NORMAL = 0, ML_STAMP_JUMP = 1, ML_STAMP_SILENT = 2 };

// The highest map's row count: frame rows wrap within it (the file's bounds are those of the ML3 reader).
constexpr int32_t ML_MAX_FRAME_EDGE = ML3_MAX_FRAME_HEIGHT;
// The most steps one cycle of a piece may take (the step counter stays far from overflowing).
constexpr int64_t ML_MAX_TOTAL_STEPS = int64_t(1) << 30;
constexpr int ML_HEADER_SIZE = ML3_HEADER_SIZE;

struct MobileLocation {
    int32_t frameCount = 0;
    int32_t currentFrame = 0;
    MobileFrame* frames = nullptr;    // owned unless this is a copy
    int32_t* accumulator = nullptr;   // 16.16 heights of gradual frames, one per cell of the largest frame
    int32_t* progress = nullptr;      // steps applied of each frame
    int32_t maxWidth = 0, maxHeight = 0;
    int32_t maxSize = 0;              // cells of the largest frame
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // bounding box over the frames
    int32_t offsetX = 0, offsetY = 0;
    int32_t target = -1;              // step count at which the piece stops; -1 runs on
    int32_t stampMode = ML_STAMP_NORMAL;
    int32_t copyFlag = 0;
    int32_t hasAccumulator = 0;
    int32_t dormant = 1;
    int32_t absolute = 0;             // frames hold heights (1) or signed changes (0)
    int32_t dryTerrainType = 1;
    int32_t keptWord = 0;
    int32_t phases[4] = {0, -1, -1, -1};
    char name[16] = {};
    int32_t stepCounter = -1;
    int32_t words[2] = {0, 0};
    int32_t totalSteps = 0;

    MobileLocation() = default;
    ~MobileLocation() { release(); }
    MobileLocation(const MobileLocation&) = delete;
    MobileLocation& operator=(const MobileLocation&) = delete;

    // Reads a whole .vot file image (frames packed in memory); on failure nothing is kept and the status is
    // "ML-VOT invalid format".
    XLoadStatus read(XReader& in);
    // Opens and reads a file: `fullPath` as given, else "data.vot/" + name in the world's directory.
    XLoadStatus load(const char* name, int fullPath);
    // A new piece sharing this one's frames, with its own accumulator and progress, an offset and a name.
    MobileLocation* copy(int offsetX, int offsetY, const char* name) const;
    // Frees the frames (not for a copy), the accumulator and the progress.
    void release();
    void set_target(int steps) { target = steps; }
    // One step; returns 1 when a step was made.
    int step(int redraw, int unused, int fast);
    // Moves the piece to the start of a frame, stamping (silent 0) or not.
    void go_to(int index, int silent);
    // Re-tests residency of the current frame's rows.
    void check();
    // The map rows y0 + offsetY over maxHeight rows are all loaded.
    int rows_loaded() const;
    int in_view(int x, int y, int r) const;
    // Stamps the first frame centred on (x, y) as a rough trail.
    void stamp_at(int x, int y);

    static MobileLocation* find(const char* name);
    static void load_all();
    static void free_all();
    static void reload_all();
    static void reset_all();
    static int quant_all();
    static void check_all();

    // Applies frame `index`; returns 1 when the frame is finished.
    int apply_frame(int index, int redraw);
};

// Requires "ML3" at the stream's position; otherwise fatal "ML-VOT invalid format".
void check_vot_header(XStream& stream);

// The world's pieces and the shared pieces of the loader.
extern MobileLocation** MLTable;
extern int32_t MLTableSize;
extern MobileLocation* MLTrails[8];
extern MobileLocation* MLExplosionTrails[4];
extern MobileLocation* MLTntPrototypes[2];

// Names of the two explosive-object prototypes of a world ("None": none).
const char* ml_tnt_prototype_name(int world, int kind);
// Makes the shared stamp buffers hold at least `size` cells.
void ml_reserve_stamp_buffers(int32_t size);
// Frees the shared stamp buffers (the largest frame size starts again).
void ml_free_stamp_buffers();

// Particle-map mask processes: the ".mss" flow masks, their shared cache and the evolving byte field of an explosion.
#pragma once

#include <cstdint>
#include <string>

#include "lib/zurur/xreader.h"

// One mask type of the explosions: its mask file and twelve parameters.
struct MaskType {
    const char* file;
    int32_t law, sizeX, sizeY, diameter, particles, growth, hold, fade, gap, drift, period, spread;
};
constexpr int MASK_TYPE_COUNT = 5;
extern const MaskType maskTypes[MASK_TYPE_COUNT];

constexpr int MASK_MAX_SIDE = 1024;
constexpr int MASK_MAX_FRAMES = 4096;

// A loaded ".mss" mask: only the first frame's flow steps are used.
struct MaskRecord {
    int32_t width = 0, height = 0, baseWidth = 0, kept = 0;
    int32_t frameCount = 0;
    int16_t* steps = nullptr;  // width * height flow steps of the first frame
    char name[32] = {};
};

// Reads a ".mss" mask from bytes into the record (empty on failure).
XLoadStatus loadMaskBytes(MaskRecord& mask, const uint8_t* bytes, size_t size, const char* fileName);

// The cache of loaded masks shared by all explosions (20 records, created on first use).
class ParticleMapProcessMaskArray {
public:
    static constexpr int CAPACITY = 20;
    MaskRecord records[CAPACITY];
    int count = 0;

    // The mask of the file, loading it into the next free record when absent.
    XLoadStatus find(const char* fileName, MaskRecord*& out);
    void free();
};

// The cache, null before the first pool build and after the game's data are released.
extern ParticleMapProcessMaskArray* particleMaskCache;
// Releases the cache (once, when the game's data are released).
void freeParticleMaskCache();

// The mask processes' own random generator (state 83838383 at start).
extern uint32_t maskRandomState;
uint32_t maskRandomDraw();

class ParticleMapProcess {
public:
    int32_t law = 0;
    uint8_t* buffer = nullptr;  // 2·X·(Y+2): two margin rows, field A, field B, two margin rows
    uint8_t* fieldA = nullptr;
    uint8_t* fieldB = nullptr;
    uint8_t* current = nullptr;
    uint8_t* next = nullptr;
    int32_t particleMax = 0, particleCount = 0;
    int32_t centreCount = 3;
    int32_t spread = 0;
    int32_t centreX[3] = {}, centreY[3] = {};
    const MaskRecord* mask = nullptr;
    int32_t diameter = 0, growth = 0, hold = 0, fade = 0, gap = 0, drift = 0, period = 0;
    int32_t scatterRadius = 0;
    int32_t sizeX = 0, sizeY = 0;
    int32_t which = 0;
    int32_t frame = 0;
    const MaskType* type = nullptr;
    int32_t driftOffset = 0;

    // Sets the process up for mask type t (0..4): loads the mask into the cache, allocates the fields.
    XLoadStatus init(int t);
    // The same with a mask already loaded (t within 0..4).
    XLoadStatus setup(int t, const MaskRecord* loaded);
    // Starts the process again for its type (clears the fields, places the scatter centres).
    XLoadStatus activate();
    // One frame; draws the field unless noDraw. 1 when the process has ended.
    int step(int x, int y, int scale, int noDraw, int z, int mapX, int mapY);
    void scatter(uint8_t* field, int mode);
    void release();

    size_t bufferSize() const { return 2 * static_cast<size_t>(sizeX) * (sizeY + 2); }

private:
    void flowStep();
    void smoothStep();
};

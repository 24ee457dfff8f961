// The dust cell automaton: 4 by 4 voxel cells over the terrain that spread, decay and re-shade the colour rows.
#pragma once

#include <cstdint>

#include "terrain/background_stack.h"

constexpr int PARTICLE_COLUMNS = 512;  // cell columns across the 2048-voxel width

// One cell of 4 by 4 voxels.
struct ParticleCell {
    ParticleCell* next = nullptr;  // active or free list
    ParticleCell* prev = nullptr;
    ParticleCell* columnNext = nullptr;  // column index, only during one gather pass
    ParticleCell* columnPrev = nullptr;
    int32_t x = 0;  // cell column 0..511
    int32_t y = 0;  // map row / 4, not wrapped (row -1 is a cell of its own)
    // Neighbours by direction: (-1,-1), (0,-1), (+1,-1), (-1,0), (+1,0), (-1,+1), (0,+1), (+1,+1).
    ParticleCell* near[8] = {};
    uint8_t value = 0;
    int32_t sum = 0;
    int32_t fresh = 0;        // 1 for a cell seeded in this frame, until its next evolve
    uint8_t saved[16] = {};   // colour-row bytes of the 4 by 4 voxels; saved[0] == 0: nothing saved
    int32_t doubleLevel = 0;  // 0: not drawn where its first voxel is in a double-level cell
};

class ParticleProcess : public BackgroundElement {
public:
    ParticleCell* heap = nullptr;
    ParticleCell* heapEnd = nullptr;
    int32_t activeCount = 0, freeCount = 0, capacity = 0;
    int32_t overflow = 0;   // a cell was needed and none was free; cleared by update
    int32_t colorSet = 0;   // 1: the second shade table, else the first
    ParticleCell* passLast = nullptr;      // last active cell when the running gather pass began
    ParticleCell** columns = nullptr;      // 512 heads of the column index
    ParticleCell active;                   // sentinels of the two circular lists
    ParticleCell freeList;

    ParticleProcess();
    ~ParticleProcess() override;
    ParticleProcess(const ParticleProcess&) = delete;
    ParticleProcess& operator=(const ParticleProcess&) = delete;

    // Allocates the index and the heap; every cell free. Returns 1. No memory: fatal
    // "Not enought memory for Particle heap".
    int open(int capacity, int colorSet);
    // Frees the heap; a process without one is fatal "Bad Heap Pointer".
    void close();
    // Seeds (or re-seeds) the cell under the map point with the value.
    void addCell(int mapX, int mapY, int value, int doubleLevel);
    // Clears the overflow flag, saves the colours under every active cell, then draws every active cell.
    void update();
    // One gather pass, then pushes the process onto the background-restore stack.
    void quant();
    // Evolves every active cell, then puts back the saved colours of the cells still active.
    void restore() override;

    // The active cell at these cell coordinates, or null.
    ParticleCell* findCell(int cx, int cy) const;

private:
    void reset();
    ParticleCell* takeFree();
    void moveToActiveEnd(ParticleCell* c);
    void requestNeighbour(ParticleCell* r, int k);
    void linkNew(ParticleCell* n, ParticleCell* p);
    void evolve();
    void saveColors(ParticleCell* c);
    void putBack(ParticleCell* c);
    void draw(ParticleCell* c, const uint8_t* shade);
};

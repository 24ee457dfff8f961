// The longer-running map processes: lava spots, acid spots, land holes and landslides, each stepped once a frame
// by the map-process dispatcher until it marks itself finished (Status STATUS_REMOVE).
#pragma once

#include <cstdint>

#include "core/world_object.h"

// A bump that grows and shrinks in two phases, one step every `wait` quants.
class MapLavaSpot : public GeneralObject {
public:
    uint8_t setType = 'S';
    int32_t curRadius = 0, curDepth = 0;        // x256: the bump the next step writes
    int32_t mapRadius = 0, mapDepth = 0;        // x256: the bump now in the map
    int32_t radiusStep1 = 0, depthStep1 = 0;    // x256
    int32_t radiusStep2 = 0, depthStep2 = 0;    // x256
    int32_t stepCount = 0, phase1End = 0, phase2End = 0;
    uint8_t waitCounter = 0, wait = 0, firstRoughness = 0, redraw = 0, typeFilter = 'S';

    void start(int px, int py, int pz, int r0, int d0, int r1, int d1, int r2, int d2, int t1, int t2, int type,
               int waitQuants, int roughness, int redrawFlag, int filter);
    void Quant() override;
};

// A spot that eats terrain of type 4 for n + 1 steps.
class MapAcidSpot : public GeneralObject {
public:
    int32_t radius = 0, radiusStep = 0, depth = 0, depthStep = 0;  // x256
    int32_t stepsLeft = 0;

    void start(int px, int py, int pz, int r0, int r1, int d0, int d1, int n);
    void Quant() override;
};

// A hole in the upper level that opens ring by ring, waits and closes again.
class MapLandHole : public GeneralObject {
public:
    int32_t level = 0, maxRadius = 0, radius = 0, phase = 0, waitCounter = 0, waitTime = 0;

    void start(int px, int py, int holeLevel, int maximum, int waitQuants);
    void Quant() override;
};

// The upper level sliding down inside four corners over 26 steps.
class LandSlideType : public GeneralObject {
public:
    int32_t cornerX[4] = {}, cornerY[4] = {};
    int32_t radius = 0;
    int32_t stepsLeft = 0;

    void start(const int* xs, const int* ys);
    void step();
    void Quant() override;
};

// The fixed 30 by 30 blob of the large landslide blocks: 1 where a cell always collapses.
extern uint8_t LandSlideBlob[30][30];
// Fills the blob (once).
void buildLandSlideBlob();

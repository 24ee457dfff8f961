// Light points: a square of terrain colours brightened around a point for one frame, fading or flickering, as a
// disc or a ring; the colours are put back by the background-restore stack.
#pragma once

#include <cstdint>

#include "core/world_object.h"
#include "terrain/background_stack.h"

// LightPoint mode flags.
enum LightMode : int32_t {
    LIGHT_FADE = 1,     // fades out and ends (wins over flicker)
    LIGHT_FLICKER = 2,  // pulses until stopped
    LIGHT_RING = 4,     // a ring of rays, else a disc
};

class LightPoint : public GeneralObject, public BackgroundElement {
public:
    int32_t mode = 0;
    int32_t curLeft = 0, curTop = 0;  // the lit square of the last quant
    int32_t left = 0, top = 0;        // set by setPosition
    int32_t width = 0, height = 0;    // both twice the radius
    int32_t counter = 0;
    int32_t level = 0;                // light levels in units of 0x8000
    int32_t flickerStep = 0;
    int32_t maxRadius = 0;
    int32_t lightHeight = 0;          // voxels lower than this are lit
    uint8_t* savedColors = nullptr;   // (2 * maxRadius)^2 bytes, row after row of the square
    uint8_t* savedFlags = nullptr;    // one byte per row of the square: 1 when the row was saved
    int32_t* halfChords = nullptr;    // maxRadius + 3 entries, the disc's table
    const void* holder = nullptr;     // the object that keeps this light; setup clears it

    LightPoint() = default;
    ~LightPoint() override;
    LightPoint(const LightPoint&) = delete;
    LightPoint& operator=(const LightPoint&) = delete;

    // Allocates the saved colours and the cleared saved flags for lights up to this radius.
    void alloc(int maximumRadius);
    // Status 0, the mode, the square (the radius cut to the maximum), the level and flicker step, counter 0.
    void setup(int radius, int intensity, int lightMode);
    // The light height and the square's left and top around (x, y). Comes after setup.
    void setPosition(int x, int y, int h);
    // Asks the light to end: its next Quant removes it without drawing.
    void stop() { Status |= STATUS_TOUCHED; }

    void Init(ObjectStack* pool) override { GeneralObject::Init(pool); }
    void Free() override;
    // Status bit 8: Status becomes 2 (removed by the owner); else one frame of light, and Status 8 once burnt out.
    void Quant() override;
    // One frame of light: 0 when a fading light has burnt out, else 1.
    int quant();
    // Puts the saved rows back.
    void restore() override;

private:
    void drawDisc(int r, int b);
    void drawRing(int r, int b);
    void ray(int a, int b, int r, int l);
};

// Game palettes, the blocking fades and the palette-fade object that moves a palette range one step per call.
#pragma once

#include <cstdint>

// Palettes are 256 entries of three 6-bit components (0..63): 768 bytes.
constexpr int PALETTE_SIZE = 768;
constexpr int PALETTE_MAX_COMPONENT = 63;

// The palette uploaded to the screen; always present.
extern uint8_t CurrentPalette[PALETTE_SIZE];
// The current world's palette (source of the terrain animation); allocated with the palette buffers, else null.
extern uint8_t* WorldPalette;

// The 1/18-second tick of the fades: platform milliseconds × 18 / 1000.
int paletteTick();

// Blocking fade of all 256 entries of `current` up to `target` (4 per component per tick); uploads entries 0..254
// and pumps events after every tick.
void paletteFadeIn(uint8_t* current, const uint8_t* target);
// Blocking fade of `palette` to black (4 per component per tick; a component below 5 becomes 0).
void paletteFadeOut(uint8_t* palette);

// Moves the entry range [start, start + count) of a palette toward a target, one step per call.
class PaletteTransform {
public:
    uint8_t current[PALETTE_SIZE] = {};
    uint8_t target[PALETTE_SIZE] = {};
    int8_t steps[PALETTE_SIZE] = {};
    int start = 0;
    int count = 0;
    int active = 0;
    int* doneFlag = nullptr;  // set to 0 when a transformation ends

    // Starts a transformation; a null source or target counts as black. Uploads nothing.
    void set(const uint8_t* from, const uint8_t* to, int start, int count, int* doneFlag);
    // One step: 0 when no transformation is active (nothing done), else 1 after uploading the range.
    int step();
};

// The one palette-fade object, created by the game's start-up (null before).
extern PaletteTransform* paletteTransform;

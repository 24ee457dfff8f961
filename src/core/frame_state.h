// The game frame's globals: the pause, the frame count and rate, the redraw requests and the interface's hold on
// the palette (the game view runs the frame; every layer may read them).
#pragma once

#include <cstdint>

extern int32_t pauseState;            // 0 running, 1 pause requested, 2 and more paused
extern int32_t frameCount;            // frames drawn since the last full-redraw request
extern int32_t fpsFrames, fpsStart;   // frames since the last frame-rate update and its tick time
extern char fpsText[20];              // the last frame rate as text
extern int32_t fullRedraw;            // a full redraw was requested
extern int32_t skipOverlays;          // the text overlays of this frame are not drawn
extern int32_t interfacePaletteHold;  // the interface owns the palette

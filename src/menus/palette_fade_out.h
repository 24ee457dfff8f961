// The menus' blocking fade of the screen palette to black, used when a menu or a picture is left.
#pragma once

// Reads the screen palette into `work` (768 bytes), scales it from 256 down to 0 by `step` (out of 256) per
// pass, uploading it and sleeping 10 ms each pass; then uploads an all-black palette and fills the frame with 0.
void palette_fade_out(unsigned char* work, int step);

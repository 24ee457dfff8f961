// The menus' blocking palette fades, used by the menus, the town sequences, the run-time objects and the interface.
#pragma once

// Reads the screen palette into `palette` (768 bytes of 6-bit components; the caller's buffer is overwritten),
// then writes it scaled by b / 256 for colours 0 to 254, with b from 256 down by `step` while b > 0, waiting
// 10 ms after each; then writes an all-black palette and fills the frame with colour 0.
void palette_fade_out(unsigned char* palette, int step);
// Writes `palette` scaled by b / 256 for colours 0 to 254, with b from 0 up by `step` while b <= 255, waiting
// 10 ms after each; then writes the palette itself. The buffer is not changed.
void palette_fade_in(const unsigned char* palette, int step);

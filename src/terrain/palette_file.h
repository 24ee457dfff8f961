// Palette files: 768 bytes, 256 entries of 6-bit red, green, blue.
#pragma once

#include <cstddef>
#include <cstdint>

// Checks a palette file image: null when it is 768 bytes of components 0..63, else the fault's message.
const char* paletteCheck(const uint8_t* data, size_t size);
// Reads a palette file into `out` (768 bytes). A file that cannot be opened is fatal through the stream;
// a file of another size is fatal "Incorrect palette size", a component above 63 "Incorrect palette component".
void paletteLoad(const char* name, uint8_t* out);

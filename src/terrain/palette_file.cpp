// Palette files: reading and checking.
#include "terrain/palette_file.h"

#include <cstring>

#include "lib/zurur/xerrh.h"
#include "lib/zurur/xstream.h"
#include "terrain/palette.h"

// Validates palette data and loads it from disk. paletteLoad() reads into a local buffer, passes
// it through paletteCheck() and copies it to the caller's array only at the end, so partly read
// data never reaches it.
const char* paletteCheck(const uint8_t* data, size_t size) {
    if (size != PALETTE_SIZE || !data)
        return "Incorrect palette size";
    for (size_t i = 0; i < size; ++i)
        if (data[i] > PALETTE_MAX_COMPONENT)
            return "Incorrect palette component";
    return nullptr;
}

void paletteLoad(const char* name, uint8_t* out) {
    XStream in(name, XSTREAM_READ);
    // Measured before reading, since a longer file would otherwise pass on its first 768 bytes.
    int size = in.size();
    if (size != PALETTE_SIZE)
        xtErrorLog.abort("Incorrect palette size", 1, size, name);
    uint8_t buf[PALETTE_SIZE];
    if (in.read(buf, PALETTE_SIZE) != PALETTE_SIZE)
        xtErrorLog.abort("Incorrect palette size", 1, size, name);
    in.close();
    if (const char* fault = paletteCheck(buf, PALETTE_SIZE))
        xtErrorLog.abort(fault, 1, -1, name);
    std::memcpy(out, buf, PALETTE_SIZE);
}

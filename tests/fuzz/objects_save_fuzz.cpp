// Fuzz target: the objects save block reader over any bytes, with crypt tables of a size the input picks.
#include <cstddef>
#include <cstdint>

#include "game/data/crypts.h"
#include "game/data/objects_save.h"
#include "units/shuffle_letters.h"
#include "world/sensor_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    // The first byte: how many crypts worlds 0 and 3 hold (so saved states can match them).
    free_crypts();
    cryptTables[0].count = data[0] & 3;
    cryptTables[3].count = (data[0] >> 2) & 3;
    for (int w : {0, 3})
        if (cryptTables[w].count) cryptTables[w].records = new SensorDataType[cryptTables[w].count];
    if (!shuffledLetters) shuffledLetters = new char[14]();
    XReader in(data + 1, size - 1);
    load_game_objects(in);
    free_crypts();
    return 0;
}

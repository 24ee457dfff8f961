// Fuzz target: a crypt list ("VLS1", count, sensor records) read and given its contents.
#include <cstddef>
#include <cstdint>

#include "game/data/crypts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CryptTable table;
    XReader in(data, size);
    if (read_crypt_list(in, table, 1023).ok()) {
        CryptContentsCursor cursor;
        assign_crypt_contents(table, cursor);
    }
    cryptTables[0] = table;
    free_crypts();
    return 0;
}

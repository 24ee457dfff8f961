// The crypt tables: per world the treasure boxes of "resource/crypts/crypt<n>.vlc" with their contents.
#pragma once

#include <cstdint>
#include <string>

#include "lib/zurur/xreader.h"

class SensorDataType;

constexpr int CRYPT_WORLD_COUNT = 10;
// Most crypts one world's table may hold; larger counts mark a damaged file.
constexpr int32_t CRYPT_MAX_COUNT = 4096;

struct CryptTable {
    int32_t count = 0;
    SensorDataType* records = nullptr;  // count records, null when count is 0
};

extern CryptTable cryptTables[CRYPT_WORLD_COUNT];

// "resource/crypts/crypt" + n + ".vlc".
std::string cryptFileName(int world);

// Reads one crypt list ("VLS1", count, sensor records) into the table (emptied first); y wraps with the
// row mask (0 keeps it). On failure the table is left empty.
XLoadStatus read_crypt_list(XReader& in, CryptTable& table, int32_t rowMask);

// The indices into the two fixed contents tables of crypt types 3 and 5; they run on across worlds.
struct CryptContentsCursor {
    int nextType3 = 0;  // 0..7
    int nextType5 = 0;  // 0..3
};
// Sets every record's contents by its crypt type.
void assign_crypt_contents(CryptTable& table, CryptContentsCursor& cursor);

// Reads the ten crypt lists from the working directory and sets their contents. A missing file is
// "CREATE/OPEN FAILURE", a wrong tag or damaged records "Bad CryptList Format".
XLoadStatus load_crypt_tables();
// The game-data step: load_crypt_tables, fatal on failure.
void load_crypts();
// Closes every record (releasing its name), then the arrays.
void free_crypts();

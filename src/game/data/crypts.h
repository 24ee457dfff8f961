// The crypt lists: reading the treasure boxes of "resource/crypts/crypt<n>.vlc" into the crypt tables, their
// contents and their release.
#pragma once

#include <cstdint>
#include <string>

#include "lib/zurur/xreader.h"
#include "world/crypt_tables.h"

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

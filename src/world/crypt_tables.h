// The crypt tables: per world the treasure boxes of "resource/crypts/crypt<n>.vlc" as the world's items read them
// (the game data read, fill and release them).
#pragma once

#include <cstdint>

class SensorDataType;

constexpr int CRYPT_WORLD_COUNT = 10;
// Most crypts one world's table may hold; larger counts mark a damaged file.
constexpr int32_t CRYPT_MAX_COUNT = 4096;

struct CryptTable {
    int32_t count = 0;
    SensorDataType* records = nullptr;  // count records, null when count is 0
};

extern CryptTable cryptTables[CRYPT_WORLD_COUNT];

// The table of fuzz targets linked into the replay program (written by the build from tests/fuzz/*_fuzz.cpp).
#pragma once

#include <cstddef>
#include <cstdint>

using FuzzEntry = int (*)(const uint8_t* data, size_t size);

struct FuzzTarget {
    const char* name;
    FuzzEntry entry;
};

// Ends with an entry whose name is null.
extern const FuzzTarget fuzzTargets[];

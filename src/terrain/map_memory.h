// MapMemory: the zero-filled byte blocks the map's rows live in, on huge pages where the system gives them.
#pragma once

#include <cstddef>
#include <cstdint>

// A block of 2 MB or more is mapped on its own, aligned to 2 MB and asked for huge pages before anything touches
// it: the map's rows then take a handful of address translations instead of one per 4 KB row. Without huge
// pages (or for a smaller block) it is plain memory; either way it reads and writes like a byte array.
class MapMemory {
public:
    static constexpr size_t HugePage = size_t{2} << 20;

    MapMemory() = default;
    ~MapMemory() { release(); }
    MapMemory(const MapMemory&) = delete;
    MapMemory& operator=(const MapMemory&) = delete;
    MapMemory(MapMemory&& other) noexcept { take(other); }
    MapMemory& operator=(MapMemory&& other) noexcept {
        if (this != &other) {
            release();
            take(other);
        }
        return *this;
    }

    // n bytes of `value` (the old contents are gone).
    void assign(size_t n, uint8_t value);

    uint8_t* data() { return bytes; }
    const uint8_t* data() const { return bytes; }
    size_t size() const { return count; }
    bool empty() const { return count == 0; }
    uint8_t& operator[](size_t i) { return bytes[i]; }
    uint8_t operator[](size_t i) const { return bytes[i]; }
    // Whether the block is mapped on its own with huge pages asked for.
    bool huge() const { return mapped != 0; }

private:
    void release();
    void take(MapMemory& other) {
        bytes = other.bytes;
        count = other.count;
        mapped = other.mapped;
        other.bytes = nullptr;
        other.count = other.mapped = 0;
    }

    uint8_t* bytes = nullptr;
    size_t count = 0;
    size_t mapped = 0;  // the length of the block's own mapping; 0 for plain memory
};

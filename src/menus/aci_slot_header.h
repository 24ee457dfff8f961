// The plain head of a saved-game file that the slot lists read: the header word, the slot name and the info line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "lib/zurur/xreader.h"

// The number of save slots; slot 8 is the automatic save.
constexpr int aciSaveSlotCount = 9;
// The most bytes of a head: the header word and a name and an info line of 255 bytes each.
constexpr size_t aciSlotHeadMax = 4 + 255 + 255;

struct aciSlotHeader {
    uint32_t word = 0;  // bits 0-7 name length, 16-23 info length, 24 packed body
    std::string name, info;
    int name_length() const { return static_cast<int>(word & 0xff); }
    int info_length() const { return static_cast<int>((word >> 16) & 0xff); }
};

// "savegame/save" + the slot in two digits + ".dat".
std::string aciSlotFileName(int slot);
// Reads a head from the first bytes of a file; bytes shorter than the header word or than the lengths it gives
// fail with "Short save header" (the slot then counts as empty).
XLoadStatus aciReadSlotHeader(const uint8_t* data, size_t size, aciSlotHeader& out);
// Reads the head of the slot's file (at most aciSlotHeadMax bytes are read); a file that does not open fails with
// "No save file".
XLoadStatus aciReadSlotFile(int slot, aciSlotHeader& out);

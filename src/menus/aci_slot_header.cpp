// The plain head of a saved-game file: the header word, the slot name and the info line, read without unpacking.
#include "menus/aci_slot_header.h"

#include <cstdio>
#include <vector>

// Reads just enough of a save file to show its slot in a list. aciReadSlotFile opens the slot's
// file and passes its first bytes to aciReadSlotHeader, which takes both text lengths from the
// leading word.
std::string aciSlotFileName(int slot) {
    char name[32];
    std::snprintf(name, sizeof name, "savegame/save%02d.dat", slot);
    return name;
}

XLoadStatus aciReadSlotHeader(const uint8_t* data, size_t size, aciSlotHeader& out) {
    XReader in(data, size);
    aciSlotHeader h;
    h.word = in.u32();
    const size_t n = static_cast<size_t>(h.name_length()), i = static_cast<size_t>(h.info_length());
    // Word 0x00050008 asks for 8 + 5 = 13 more bytes.
    if (in.failed() || in.remaining() < n + i) return XLoadStatus::failure("Short save header");
    h.name = in.fixedString(n);
    h.info = in.fixedString(i);
    if (in.failed()) return XLoadStatus::failure("Short save header");
    // `out` changes only on success.
    out = std::move(h);
    return XLoadStatus::success();
}

XLoadStatus aciReadSlotFile(int slot, aciSlotHeader& out) {
    const std::string name = aciSlotFileName(slot);
    std::FILE* f = std::fopen(name.c_str(), "rb");
    if (!f) return XLoadStatus::failure("No save file", name.c_str());
    std::vector<uint8_t> head(aciSlotHeadMax);
    const size_t got = std::fread(head.data(), 1, head.size(), f);
    std::fclose(f);
    // Passing `got` keeps the unread zero bytes of `head` from counting as file content.
    return aciReadSlotHeader(head.data(), got, out);
}

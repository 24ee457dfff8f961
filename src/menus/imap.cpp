// The menu map's storage: opening the description and map file, the line cache and line loading.
#include "menus/imap.h"

#include "core/language_flags.h"
#include "menus/iscreen_game.h"
#include "terrain/vmap.h"
#include "terrain/vmc_codec.h"

iVMP* imapMap = nullptr;
int iscreen_window_x = 0;
std::string iscreen_town_map_path;

// map_path must run first because it supplies H and the map file's path for the steps below. Any
// previous file is closed before the open, as the same object serves repeated loads.
XLoadStatus iVMP::read(const char* description) {
    descriptionPath = description ? description : "";
    XLoadStatus s = map_path();
    if (!s)
        return s;
    file.close();
    if (!file.open(mapPath.c_str(), XSTREAM_READ))
        return XLoadStatus::failure("iVMP not found");
    lineOffsets.clear();
    lineSizes.clear();
    packedScratch.clear();
    if (compressed) {
        packedScratch.assign(imapRowBytes, 0);
        s = vmcReadTable(file, H, lineOffsets, lineSizes);
        if (!s) {
            file.close();
            return s;
        }
    } else if (static_cast<long long>(file.size()) < static_cast<long long>(H) * imapRowBytes) {
        // Every line must be in the file before any is read.
        file.close();
        return XLoadStatus::failure("iVMP not found");
    }
    nextOffset = 0;
    line0Offset = file.tell();
    imap_build_tables();
    return XLoadStatus::success();
}

void iVMP::load(const char* description) { xtAbortOnFailure(read(description)); }

// The line tables are sized by H, so the description must have been read. Each ring links slot i
// to i + 1 and slot 603 back to 0.
void iVMP::alloc_cache() {
    heightCache.assign(static_cast<size_t>(imapCacheSlots) * imapRowBytes, 0);
    colourCache.assign(static_cast<size_t>(imapCacheSlots) * imapWidth, 0);
    heightLines.assign(H, nullptr);
    colourLines.assign(H, nullptr);
    heightFree = colourFree = imapCacheSlots;
    heightNext = colourNext = 0;
    heightRing.resize(imapCacheSlots);
    colourRing.resize(imapCacheSlots);
    for (int i = 0; i < imapCacheSlots; ++i)
        heightRing[i] = colourRing[i] = (i + 1) % imapCacheSlots;
}

XLoadStatus iVMP::read_lines(int first, int last) {
    if (heightLines.size() != static_cast<size_t>(H))
        alloc_cache();
    first &= mask;
    last &= mask;
    firstLine = first;
    lastLine = last;
    const int end = (last + 1) & mask;
    int y = first;
    do {
        // Slots are handed out in ring order, so after alloc_cache the 605th line would take the
        // first line's slot again.
        uint8_t* slot = heightCache.data() + static_cast<size_t>(heightNext) * imapRowBytes;
        heightNext = heightRing[heightNext];
        --heightFree;
        if (compressed) {
            const int size = lineSizes[y];
            const bool ok = file.seek(static_cast<int>(lineOffsets[y]), XS_BEG) >= 0 &&
                            file.read(packedScratch.data(), size) == static_cast<unsigned>(size) &&
                            vmcDecodeRow(packedScratch.data(), size, slot) == VMC_OK;
            if (!ok)
                return XLoadStatus::failure("Wrong compression", mapPath.c_str());
        } else {
            if (nextOffset != y * imapRowBytes) {
                file.seek(y * imapRowBytes + line0Offset, XS_BEG);
                nextOffset = y * imapRowBytes;
            }
            if (file.read(slot, imapRowBytes) != imapRowBytes)
                return XLoadStatus::failure("iVMP not found");
            nextOffset += imapRowBytes;
        }
        // The pointers are set only after the row has been read whole, so a failed line never
        // points at a partial row. Both must be in place before the shading, which finds its rows
        // by line number.
        heightLines[y] = slot;
        colourLines[y] = colourCache.data() + static_cast<size_t>(colourNext) * imapWidth;
        colourNext = colourRing[colourNext];
        --colourFree;
        imap_shade_line(y);
        y = (y + 1) & mask;
    } while (y != end);
    return XLoadStatus::success();
}

void iVMP::load_lines(int first, int last) { xtAbortOnFailure(read_lines(first, last)); }

// Swapping with an empty vector gives the memory back, where clear() could keep the capacity. The
// emptied heightLines also makes the next read_lines allocate again and tells the brush that there
// is no map.
void iVMP::free() {
    std::vector<uint8_t>().swap(heightCache);
    std::vector<uint8_t>().swap(colourCache);
    std::vector<uint8_t*>().swap(heightLines);
    std::vector<uint8_t*>().swap(colourLines);
    std::vector<int>().swap(heightRing);
    std::vector<int>().swap(colourRing);
    std::vector<uint8_t>().swap(packedScratch);
    std::vector<uint32_t>().swap(lineOffsets);
    std::vector<int16_t>().swap(lineSizes);
    descriptionPath.clear();
    storageName.clear();
    paletteName.clear();
    mapPath.clear();
    file.close();
}

void imap_open() {
    if (!imapMap)
        imapMap = new iVMP;
    const char* description = iscreen_in_town      ? iscreen_town_map_path.c_str()
                              : russianTexts ? "resource/iscreen/mainmenu2.ini"
                                             : "resource/iscreen/mainmenu.ini";
    // The load comes first because alloc_cache needs the new H. No line is in memory until
    // imap_load_window or another load_lines call.
    imapMap->load(description);
    imapMap->alloc_cache();
}

// Negative lines wrap too: with H 2048, -1 becomes 2047. The map must have been opened.
int imap_line(int line) { return line & imapMap->mask; }

void imap_load_window() { imapMap->load_lines(0, 599); }

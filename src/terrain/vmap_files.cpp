// Map files of a world: .vmc (packed rows), .vmp (raw rows), .vpr (water levels and tide), .vmt (kept rows).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "core/current_world.h"
#include "lib/zurur/xerrh.h"
#include "lib/zurur/xreader.h"
#include "network/net_connect.h"
#include "core/math3d.h"
#include "terrain/vmap.h"
#include "terrain/vmc_codec.h"

namespace {

// Kept rows written between two writes of the flag table.
constexpr int KEPT_FLAG_INTERVAL = 1024;

// Network time of the tide's epoch, in seconds.
constexpr double TIDE_EPOCH = 1172609523.0;
// Sine of 45 degrees: the slow wave of a world counts as high for the quarter of its period spent
// above this and as low for the quarter below its negative. With a period of 4 days and phase 0,
// that is day 0.5 to 1.5 and day 2.5 to 3.5.
constexpr double TIDE_LIMIT = 0.7071067811865475;
constexpr double PI = 3.14159265358979323846;

// A world's tide settings; rise and fall are fractions of the water level of section 0, used at
// full strength only when TideLevel reaches 1 or -1.
struct TideWorld {
    int on;
    double period;  // days
    double phase;
    double rise;
    double fall;
};

// Indexed by CurrentWorld. The bound of 10 in vprLoad must change together with this size.
constexpr TideWorld tideTable[10] = {
    {1, 4, 0, 0.8, 0.6}, {1, 3, 0, 0.6, 0.6}, {1, 5, 0, 0.8, 0.6},  {0, 6, 0, 0.3, 0.3},  {0, 10, 0, 0.3, 0.3},
    {0, 8, 0, 0.3, 0.3}, {1, 7, 0, 0.3, 0.3}, {0, 10, 0, 0.3, 0.3}, {1, 10, 0, 0.6, 0.6}, {0, 6, PI, 0.3, 0.3},
};

}  // namespace

// The trees are allocated once and later refilled in place, so after another map is opened the
// rows of the former one can no longer be decoded. The stream must stand at the first tree.
XLoadStatus vmcReadTrees(XStream& stream) {
    if (!vmcHeightTree) {
        vmcHeightTree = new VmcTree;
        vmcAttrTree = new VmcTree;
    }
    uint8_t bytes[2 * vmcTreeBytes];
    XLoadStatus wrong = XLoadStatus::failure("Wrong compression", stream.GetFileName());
    if (stream.read(bytes, sizeof bytes) != sizeof bytes)
        return wrong;
    // The height tree comes first in the file and the attribute tree follows it directly.
    if (vmcParseTree(bytes, *vmcHeightTree) != VMC_OK || vmcParseTree(bytes + vmcTreeBytes, *vmcAttrTree) != VMC_OK)
        return wrong;
    return XLoadStatus::success();
}

void vmcLoadTrees(XStream& stream) { xtAbortOnFailure(vmcReadTrees(stream)); }

// Each row has a 6-byte record, a 32-bit offset and a 16-bit size. For 2048 rows the table takes
// 12288 bytes and the two trees 4096, so a file under 16384 bytes is refused before anything is
// allocated.
XLoadStatus vmcReadTable(XStream& stream, int rows, std::vector<uint32_t>& offsets, std::vector<int16_t>& sizes) {
    XLoadStatus wrong = XLoadStatus::failure("Wrong compression", stream.GetFileName());
    long long fileSize = stream.size();
    long long tableBytes = 6LL * rows;
    if (rows < 0 || fileSize < tableBytes + 2 * vmcTreeBytes)
        return wrong;
    offsets.assign(rows, 0);
    sizes.assign(rows, 0);
    std::vector<uint8_t> table(static_cast<size_t>(tableBytes));
    if (stream.read(table.data(), static_cast<unsigned>(tableBytes)) != tableBytes)
        return wrong;
    XReader r(table);
    for (int y = 0; y < rows; ++y) {
        uint32_t offset = r.u32();
        int16_t size = r.s16();
        // The sum is made in 64 bits, so an offset near the top of the 32-bit range cannot wrap
        // round and pass as lying inside the file.
        if (size < 0 || size > vmcMaxPacked || offset + static_cast<long long>(size) > fileSize)
            return wrong;
        offsets[y] = offset;
        sizes[y] = size;
    }
    // The trees start where the table ends, so this relies on the stream position left by the
    // table read.
    return vmcReadTrees(stream);
}

// The vmc row table: every packed row must fit the 4096-byte buffer and lie inside the file.
void vrtMap::readVmcTable() {
    packedRow.assign(MAP_ROW_BYTES, 0);
    xtAbortOnFailure(vmcReadTable(mapStream, MapRows, rowOffsets, rowSizes));
}

// Takes over the flags of an existing file, or makes a new one with no row kept, and then opens it
// for both reading and writing.
void vrtMap::openKeptFile(int onChangeWorld) {
    rowKept.assign(MapRows, 0);
    keptWrites = 0;
    long long flagsAt = static_cast<long long>(MapRows) * MAP_ROW_BYTES;
    XStream probe(0);
    if (probe.open(keptPath.c_str(), XSTREAM_READ)) {
        vmtReadFlags(probe, MapRows, rowKept);
        probe.close();
    } else if (probe.open(keptPath.c_str(), XSTREAM_WRITE)) {
        // Writing the zero flags behind the room for all rows gives the file its full length.
        // Without them vmtReadFlags finds a short file and reports no kept rows, which means the
        // same.
        if (onChangeWorld) {
            probe.seek(static_cast<int>(flagsAt), XS_BEG);
            probe.write(rowKept.data(), static_cast<unsigned>(MapRows));
        }
        probe.close();
    }
    keptStream.open(keptPath.c_str(), XSTREAM_READ | XSTREAM_WRITE);
}

// A short or missing flag table is no error: the rows it does not cover count as not kept, and the
// map file supplies them.
XLoadStatus vmtReadFlags(XStream& file, int rows, std::vector<uint8_t>& kept) {
    kept.assign(rows > 0 ? rows : 0, 0);
    long long size = file.size();
    long long flagsAt = static_cast<long long>(rows) * MAP_ROW_BYTES;
    if (rows <= 0 || size <= flagsAt || file.seek(static_cast<int>(flagsAt), XS_BEG) < 0)
        return XLoadStatus::success();
    std::vector<uint8_t> table(static_cast<size_t>(std::min<long long>(rows, size - flagsAt)));
    unsigned got = file.read(table.data(), static_cast<unsigned>(table.size()));
    XReader r(table.data(), got);
    r.bytes(kept.data(), std::min<size_t>(got, kept.size()));
    // A flag whose row lies past the end of the file names nothing: drop it.
    for (int y = 0; y < rows; ++y)
        if (kept[y] && static_cast<long long>(y + 1) * MAP_ROW_BYTES > size)
            kept[y] = 0;
    return XLoadStatus::success();
}

// The flags follow the last row, one byte per row, at the place where vmtReadFlags looks for them.
void vrtMap::writeKeptFlags() {
    keptStream.seek(MapRows * MAP_ROW_BYTES, XS_BEG);
    keptStream.write(rowKept.data(), static_cast<unsigned>(MapRows));
}

// Fills the slot from the kept copy if there is one, otherwise from the packed or raw map file.
// The row number wraps, so -1 gives the last row.
void vrtMap::readRow(int y, uint8_t* slot) {
    y &= MapRowMask;
    if (keptActive() && rowKept[y]) {
        if (keptStream.seek(y * MAP_ROW_BYTES, XS_BEG) >= 0 && keptStream.read(slot, MAP_ROW_BYTES) == MAP_ROW_BYTES) {
            // Kept rows get the tide just as decoded ones do; rows of a raw map never get it.
            if (compressed)
                applyTide(slot);
            return;
        }
        rowKept[y] = 0;  // the kept copy is unreadable: the map file's row stands
    }
    if (compressed) {
        int size = rowSizes[y];
        if (mapStream.seek(static_cast<int>(rowOffsets[y]), XS_BEG) < 0 ||
            mapStream.read(packedRow.data(), static_cast<unsigned>(size)) != static_cast<unsigned>(size))
            vmapFatal("Wrong compression", mapPath.c_str());
        if (vmcDecodeRow(packedRow.data(), size, slot) != VMC_OK)
            xtErrorLog.abort("Wrong compressed row", 1, y, mapPath.c_str());
        applyTide(slot);
        return;
    }
    int offset = y * MAP_ROW_BYTES;
    // Rows read in sequence need no seek: after row 5 the position already equals the offset of
    // row 6. Code that moves mapStream elsewhere must keep vmpPosition in step.
    if (offset != vmpPosition)
        mapStream.seek(vmpBase + offset, XS_BEG);
    vmpPosition = offset + MAP_ROW_BYTES;
    if (mapStream.read(slot, MAP_ROW_BYTES) != MAP_ROW_BYTES)
        vmapFatal("Incorrect vmp-file size", mapPath.c_str());
}

// Changes attributes only, never heights. Doing it twice gives the same result as once, so a row
// saved with the tide already in it may pass through here again.
void vrtMap::applyTide(uint8_t* slot) const {
    if (!net_game_on || TideLevel == 0)
        return;
    uint8_t* attr = slot + MAP_WIDTH;
    // High tide: cells at or below the water lose bits 2 to 5 of their attribute and keep the
    // rest, so 0x5A becomes 0x42.
    if (TideLevel > 0) {
        for (int x = 0; x < MAP_WIDTH; ++x)
            if (slot[x] <= WaterLevel)
                attr[x] &= 0xC3;
    } else {
        // Low tide: cells now above the water get bit 3, but only where the terrain bits are all
        // zero; other terrain stays as it is.
        for (int x = 0; x < MAP_WIDTH; ++x)
            if (slot[x] > WaterLevel && !(attr[x] & ATTR_TERRAIN_MASK))
                attr[x] |= 0x08;
    }
}

void vrtMap::keepRow(int y) {
    y &= MapRowMask;
    if (!keptActive() || y >= static_cast<int>(rowChanged.size()) || !rowChanged[y] || !rowData[y])
        return;
    // Cleared so that flush does not write the row again unless it changes once more.
    rowChanged[y] = 0;
    rowKept[y] = 1;
    keptStream.seek(y * MAP_ROW_BYTES, XS_BEG);
    keptStream.write(rowData[y], MAP_ROW_BYTES);
    // The count is raised before the test, so the table goes out on the 1025th row and the count
    // restarts.
    if (++keptWrites > KEPT_FLAG_INTERVAL) {
        keptWrites = 0;
        writeKeptFlags();
    }
}

void vrtMap::flush() {
    mapStream.close();
    if (pendingFlush && keptActive()) {
        // Takes the smallest of the three sizes, so row arrays that were never filled simply give
        // no rows to save.
        int rows = std::min<int>(MapRows, static_cast<int>(std::min(rowData.size(), rowChanged.size())));
        for (int y = 0; y < rows; ++y)
            if (rowData[y] && rowChanged[y]) {
                rowKept[y] = 1;
                keptStream.seek(y * MAP_ROW_BYTES, XS_BEG);
                keptStream.write(rowData[y], MAP_ROW_BYTES);
            }
        // Written even when the loop saved nothing, because keepRow may have stored rows since the
        // table last went out.
        writeKeptFlags();
    }
    keptStream.close();
    pendingFlush = 0;
}

// Uses the current dimensions, so vrtMapSetDimensions must have run for this world. With 4096
// cells, 8 sections and power 5 the size is 44 + 8192 + 40 + 32 + 320 = 8628.
long long vprFileSize() {
    long long n = GeoNetCells, c = SectionCount, g = GeoNetPower;
    return 44 + 2 * n + 8 * g + 4 * c + 8 * c * g;
}

XLoadStatus vprRead(const char* path, std::vector<int>& levels) {
    XStream file(0);
    if (!file.open(path, XSTREAM_READ))
        return XLoadStatus::failure("CREATE/OPEN FAILURE", (std::string("File name:") + path).c_str(), 1, 0);
    XLoadStatus wrong = XLoadStatus::failure("Incorrect VPR size", path);
    if (file.size() != vprFileSize())
        return wrong;
    // The levels are the last 4 bytes per section: in the 8628-byte case they start at 8596 and
    // fill the remaining 32.
    long long at = 44 + 2LL * GeoNetCells + 8LL * (SectionCount + 1) * GeoNetPower;
    std::vector<uint8_t> bytes(4 * static_cast<size_t>(SectionCount));
    file.seek(static_cast<int>(at), XS_BEG);
    if (file.read(bytes.data(), static_cast<unsigned>(bytes.size())) != bytes.size())
        return wrong;
    XReader r(bytes);
    // The result is touched only after the size check and the read have succeeded, so a failure
    // leaves the old levels.
    levels.assign(SectionCount, 0);
    for (int& level : levels)
        level = r.s32();
    return XLoadStatus::success();
}

// Rereads the levels on each call, so a new tide is worked out from the stored level and never
// piles up on an earlier one.
void vprLoad(int) {
    const char* path = vMap->sectionPath.c_str();
    xtAbortOnFailure(vprRead(path, SectionWaterLevel));

    // Reset first, or the tide of the previous world would go on changing rows in applyTide.
    TideLevel = 0;
    int w = CurrentWorld;
    if (net_game_on && w >= 0 && w < 10 && tideTable[w].on) {
        const TideWorld& tw = tideTable[w];
        double t = (net_extra_value - TIDE_EPOCH) / 86400.0;
        double s = std::sin(2 * PI * t / tw.period + tw.phase);
        if (s > TIDE_LIMIT) {
            // The daily wave runs from 0 to 1. In world 0 at day 1 it is 1, so a level of 100
            // becomes 180; at day 3 TideLevel is -1 and the level falls to 40.
            TideLevel = (std::cos(2 * PI * t) + 1) / 2;
            // Rounded half away from zero; a hostile level far below 0 is clamped, never a bad conversion.
            SectionWaterLevel[0] = round_to_int(std::min(SectionWaterLevel[0] * (1 + TideLevel * tw.rise), 255.0));
        } else if (s < -TIDE_LIMIT) {
            TideLevel = -(std::cos(2 * PI * t) + 1) / 2;
            SectionWaterLevel[0] = round_to_int(std::max(SectionWaterLevel[0] * (1 + TideLevel * tw.fall), 0.0));
        }
    }
    // applyTide compares heights with this value, so rows read before this call still carry the
    // earlier tide.
    WaterLevel = static_cast<uint8_t>(SectionWaterLevel[0]);
}

namespace {

// Walks the world list: for every world, the path of its vmt file (world-relative, from its ini).
// `strict`: an empty list or a missing ini path is fatal; otherwise the walk just stops.
void forEachKeptFile(bool strict, const std::function<void(const char*)>& visit) {
    PrmFile list;
    list.open(worldListFile.c_str());
    const char* first = list.next();
    long count = first ? std::strtol(first, nullptr, 10) : 0;
    if (strict && count < 1)
        vmapFatal("Empty world list", worldListFile.c_str());
    for (long i = 0; i < count; ++i) {
        // Each world has two tokens; the first, its name, is skipped.
        list.next();
        const char* ini = list.next();
        if (!ini) {
            if (strict)
                vmapFatal("Null world path", worldListFile.c_str());
            break;
        }
        worldPath(nullptr);
        // Called only to set the world directory from the ini path; the returned copy is not
        // needed.
        delete[] worldPath(ini);
        std::string name = iniReadString(ini, "Storage:File Name");
        if (name.empty())
            continue;
        name += ".vmt";
        char* path = worldPath(name.c_str());
        // The path is freed right after the visit, so the visitor must not hold on to it.
        visit(path);
        delete[] path;
    }
    // Leaves capture armed for whoever opens a world next.
    worldPath(nullptr);
}

}  // namespace

void vmtDeleteAll() {
    forEachKeptFile(false, [](const char* path) {
        XStream f(0);
        if (f.open(path, XSTREAM_READ)) {
            // Closed before removal, since some platforms refuse to delete an open file.
            f.close();
            std::remove(path);
        }
    });
}

int vmtTotalSizeMB() {
    long long total = 0;
    forEachKeptFile(true, [&total](const char* path) {
        XStream f(0);
        if (f.open(path, XSTREAM_READ)) {
            int size = f.size();
            if (size > 0)
                total += size;
            f.close();
        }
    });
    // Bytes are summed first and rounded down once: two files of 1.5 MB count as 3, not 2.
    return static_cast<int>(total / 1048576);
}

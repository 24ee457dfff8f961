// The VLC tables: the shared header reader, the world's four tables, their y-sorted arrays and look-ups.
#include "world/vlc_tables.h"

#include <cstring>
#include <string>
#include <vector>

#include "core/current_world.h"
#include "core/view_state.h"
#include "lib/zurur/xerrh.h"
#include "network/net_connect.h"
#include "terrain/vmap.h"
#include "world/mobile_location.h"

// Reads the world's binary tables into heap arrays of object pointers, then steps and searches
// those objects while the world runs. The tables own their objects; VlcSorted holds only borrowed
// pointers to them in y order, so it is built after loading and dropped before the objects are
// deleted. Every reader empties its table first and, on a bad record, empties it again, so a
// failed read leaves no half-filled table. The look-ups and the hazard step take their length from
// the table counts, which therefore have to match the sorted arrays while these exist.
int32_t MlcTableCount = 0;
SensorTableType SensorTable;
DangerTableType DangerTable;
VlcSortedArrays VlcSorted;

namespace {

const char* const wrongVlc = "Wrong VLC format";
// Indexed by VlcTableKind, as is tableNames, so both must keep the order of the enum.
const char* const signatures[VLC_KIND_COUNT] = {"VLT1", "VLM1", "VLS1", "VLD1"};
const char* const tableNames[VLC_KIND_COUNT] = {"tnttable", "mlctable", "snstable", "dngtable"};

int32_t rowMask() { return (vMap && MapRows > 0) ? MapRowMask : 0; }

void freeTnt() {
    // count goes up only as an object is stored, so this also frees a table whose reading stopped
    // halfway.
    for (int i = 0; i < TntTable.count; ++i) delete TntTable.barrels[i];
    delete[] TntTable.barrels;
    TntTable = {};
}
void freeSensors() {
    for (int i = 0; i < SensorTable.count; ++i) {
        // The null test is needed for the Close call; delete alone would accept null.
        if (!SensorTable.sensors[i]) continue;
        SensorTable.sensors[i]->Close();
        delete SensorTable.sensors[i];
    }
    delete[] SensorTable.sensors;
    SensorTable = {};
}
void freeDangers() {
    for (int i = 0; i < DangerTable.count; ++i) delete DangerTable.dangers[i];
    delete[] DangerTable.dangers;
    DangerTable = {};
}

XLoadStatus readTnt(XReader& in) {
    freeTnt();
    uint32_t n = 0;
    XLoadStatus s = read_vlc_header(in, signatures[VLC_TNT], VLC_TNT_RECORD, n);
    if (!s) return s;
    // At least one slot is allocated, so an empty table still has a non-null array.
    TntTable.barrels = new TntCreature*[n ? n : 1]();
    for (uint32_t i = 0; i < n; ++i) {
        const int32_t x = in.s32(), y = in.s32(), z = in.s32(), kind = in.s32();
        in.skip(8);  // radius and frame: replaced by the set-up
        // The kind comes straight from the data and is used before the failed() test, so its range
        // is checked before it indexes the prototypes. Another kind, or a prototype that is not
        // loaded, rejects the whole table.
        const MobileLocation* proto = (kind == 0 || kind == 1) ? MLTntPrototypes[kind] : nullptr;
        if (in.failed() || !proto) {
            freeTnt();
            return XLoadStatus::failure(wrongVlc);
        }
        TntCreature* t = new TntCreature;
        TntTable.barrels[TntTable.count++] = t;
        t->setup(x, y, z, kind, *proto);
    }
    return XLoadStatus::success();
}

XLoadStatus readSensors(XReader& in) {
    freeSensors();
    uint32_t n = 0;
    XLoadStatus s = read_vlc_header(in, signatures[VLC_SENSOR], SENSOR_RECORD_FIXED, n);
    if (!s) return s;
    SensorTable.sensors = new SensorDataType*[n ? n : 1]();
    for (uint32_t i = 0; i < n; ++i) {
        SensorDataType* sensor = new SensorDataType;
        if (!sensor->load(in, static_cast<int>(i), rowMask())) {
            // This sensor is not in the table yet, so freeSensors would not reach it.
            delete sensor;
            freeSensors();
            return XLoadStatus::failure(wrongVlc);
        }
        SensorTable.sensors[SensorTable.count++] = sensor;
    }
    return XLoadStatus::success();
}

XLoadStatus readDangers(XReader& in) {
    freeDangers();
    uint32_t n = 0;
    XLoadStatus s = read_vlc_header(in, signatures[VLC_DANGER], VLC_DANGER_RECORD, n);
    if (!s) return s;
    // CurrentWorld has to be set before the table is read, since it decides whether the extra
    // slots exist.
    const int extra = CurrentWorld == 1 ? VLC_EXTRA_DANGERS_WORLD1 : 0;
    DangerTable.dangers = new DangerDataType*[n + extra + 1]();
    for (uint32_t i = 0; i < n; ++i) {
        const int32_t x = in.s32(), y = in.s32(), z = in.s32(), type = in.s32(), radius = in.s32();
        // Five 4-byte fields and these 16 bytes make up the 36 of VLC_DANGER_RECORD; another sum
        // would shift every later record.
        in.skip(16);
        if (in.failed()) {
            freeDangers();
            return XLoadStatus::failure(wrongVlc);
        }
        DangerDataType* d = new DangerDataType;
        DangerTable.dangers[DangerTable.count++] = d;
        d->place(x, y, z, radius, type, 1);
    }
    // The extras follow the records read. With 20 records in world 1, nextExtra is 20 and count
    // ends at 31.
    DangerTable.nextExtra = DangerTable.count;
    for (int i = 0; i < extra; ++i) {
        DangerDataType* d = new DangerDataType;  // inert at 0, 0, 0 until a train engine claims it
        d->ID = ID_STATIC_LOCATION;
        d->inert = 1;
        DangerTable.dangers[DangerTable.count++] = d;
    }
    return XLoadStatus::success();
}

// Absolute distance of two columns the shorter way round the 2048 columns.
int columnDistance(int a, int b) {
    // The mask turns a negative difference into its distance the other way round: columns 10 and
    // 2040 give -2030, masked 18; swapped they give 2030, which is over 1024 and becomes 2048 -
    // 2030 = 18.
    const int d = (a - b) & MAP_WIDTH_MASK;
    return d > MAP_WIDTH / 2 ? MAP_WIDTH - d : d;
}

// Absolute distance of two rows the shorter way round.
int rowDistance(int a, int b) {
    int d = a - b;
    if (MapRows > 0) {
        // The mask equals a modulo only while MapRows is a power of two. Without a map the plain
        // difference is used, and only then can d still be negative at the return.
        d &= MapRows - 1;
        if (d > MapRows / 2) d = MapRows - d;
    }
    return d < 0 ? -d : d;
}

}  // namespace

const char* vlc_signature(VlcTableKind kind) { return signatures[kind]; }

XLoadStatus read_vlc_header(XReader& in, const char* signature, size_t recordSize, uint32_t& count,
                            const char* badText) {
    // Cleared first, so a wrong or cut-off signature leaves the caller with no records.
    count = 0;
    const uint8_t* tag = in.span(4);
    if (!tag || std::memcmp(tag, signature, 4) != 0) return XLoadStatus::failure(badText);
    count = in.count32(VLC_MAX_RECORDS, recordSize);
    if (in.failed()) return XLoadStatus::failure(badText);
    return XLoadStatus::success();
}

XLoadStatus read_vlc_table(VlcTableKind kind, XReader& in) {
    switch (kind) {
    case VLC_TNT: return readTnt(in);
    case VLC_MLC: {
        MlcTableCount = 0;
        uint32_t n = 0;
        // Only the count of this table is kept; its records are not read here.
        XLoadStatus s = read_vlc_header(in, signatures[VLC_MLC], 0, n);
        if (s) MlcTableCount = static_cast<int32_t>(n);
        return s;
    }
    case VLC_SENSOR: return readSensors(in);
    case VLC_DANGER: return readDangers(in);
    }
    return XLoadStatus::failure(wrongVlc);
}

XLoadStatus read_vlc_tables() {
    for (int k = 0; k < VLC_KIND_COUNT; ++k) {
        const std::string name = std::string("data.vot/") + tableNames[k] + ".vlc";
        char* path = worldPath(name.c_str());
        std::vector<uint8_t> bytes;
        const bool found = path && xtReadWholeFile(path, bytes);
        // The path is a heap string that belongs to this function; it is released before the
        // missing-file test so that both ways out free it.
        delete[] path;
        if (!found) continue;  // a missing table is empty
        XReader in(bytes);
        XLoadStatus s = read_vlc_table(static_cast<VlcTableKind>(k), in);
        if (!s) {
            // One bad table discards all of them, including those already read, so a world never
            // starts with only some of its tables.
            free_vlc_tables();
            return s;
        }
    }
    return XLoadStatus::success();
}

void load_vlc_tables() { xtAbortOnFailure(read_vlc_tables()); }

void free_vlc_tables() {
    // The sorted arrays go first because they point at the objects deleted next.
    close_vlc_tables();
    freeTnt();
    freeSensors();
    freeDangers();
    MlcTableCount = 0;
}

void open_vlc_tables() {
    close_vlc_tables();
    // Each array gets one slot more than it needs, so it is never of length zero. Changing a
    // table's count or an object's y after this makes the order or length stale.
    VlcSorted.tnt = new TntCreature*[TntTable.count + 1];
    sort_by_y(TntTable.count, TntTable.barrels, VlcSorted.tnt);
    VlcSorted.sensors = new SensorDataType*[SensorTable.count + 1];
    sort_by_y(SensorTable.count, SensorTable.sensors, VlcSorted.sensors);
    VlcSorted.dangers = new DangerDataType*[DangerTable.count + 1];
    sort_by_y(DangerTable.count, DangerTable.dangers, VlcSorted.dangers);
    std::vector<SensorDataType*> special;
    for (int i = 0; i < SensorTable.count; ++i) {
        const int t = SensorTable.sensors[i]->sensorType;
        if (t == 3 || t == 4 || t == 5 || t == 8 || t == 9 || t == 11) special.push_back(SensorTable.sensors[i]);
    }
    VlcSorted.specialCount = static_cast<int32_t>(special.size());
    VlcSorted.special = new SensorDataType*[special.size() + 1];
    sort_by_y(VlcSorted.specialCount, special.data(), VlcSorted.special);
    for (int i = 0; i < DangerTable.count; ++i) DangerTable.dangers[i]->openWord = 0;
    tnt_link_neighbours();
}

void close_vlc_tables() {
    delete[] VlcSorted.tnt;
    delete[] VlcSorted.sensors;
    delete[] VlcSorted.dangers;
    delete[] VlcSorted.special;
    VlcSorted = {};
}

SensorDataType* find_sensor(const char* name) {
    if (!name) return nullptr;
    // Both arrays hold the same sensors, so one count serves either. With duplicate names, the
    // lowest y wins once the world is open and the table order decides before that.
    SensorDataType* const* list = VlcSorted.sensors ? VlcSorted.sensors : SensorTable.sensors;
    for (int i = 0; list && i < SensorTable.count; ++i)
        if (list[i]->name && std::strcmp(list[i]->name, name) == 0) return list[i];
    return nullptr;
}

SensorDataType* find_nearest_sensor(int y, int type) {
    SensorDataType* const* list = VlcSorted.sensors ? VlcSorted.sensors : SensorTable.sensors;
    SensorDataType* best = nullptr;
    int bestDistance = 0;
    for (int i = 0; list && i < SensorTable.count; ++i) {
        if (list[i]->sensorType != type) continue;
        // Measured across the wrap: with 2048 rows, a sensor at 2045 is 8 rows from y = 5. If no
        // sensor has the type, the result is null.
        const int d = rowDistance(list[i]->y, y);
        if (!best || d < bestDistance) {
            best = list[i];
            bestDistance = d;
        }
    }
    return best;
}

void quant_vlc_objects() {
    quant_vlc_tnt();
    quant_vlc_dangers();
}

void quant_vlc_tnt() {
    for (int i = 0; i < TntTable.count; ++i) {
        TntCreature* t = TntTable.barrels[i];
        if (net_game_on) {
            t->net_quant();
            continue;
        }
        // vMap and rowData are tested before the index, and the mask wraps y into the map's rows.
        const bool rowLoaded = vMap && !vMap->rowData.empty() && vMap->rowData[static_cast<size_t>(t->y & MapRowMask)];
        if (!rowLoaded) {
            // The reset runs once, when the row goes out of memory; later frames find dormant set
            // and leave the object alone.
            if (!t->dormant) {
                t->dormant = 1;
                t->currentFrame = t->restoreFrame;
                if (t->location) t->location->stepCounter = t->restoreFrame;
                t->growthCounter = 0;
                t->countdown = 0;
            }
            continue;
        }
        t->Quant();
    }
}

void quant_vlc_dangers() {
    // Hazards strictly within the view's half width and half height of the view centre, both the shorter way
    // round; the rows are found through the y-sorted array, across the wrap of y.
    if (!VlcSorted.dangers || DangerTable.count == 0 || MapRows <= 0) return;
    const int halfX = ViewState::halfZoomX, halfY = ViewState::halfZoomY;
    const int cx = ViewState::cameraX, cy = ViewState::cameraY;
    // Steps the hazards with a < y < b. Both ends are exclusive, so a start of -1 takes in row 0;
    // an index of -1 means none was found and ends the loop at once.
    auto run = [&](int a, int b) {
        int i = find_sorted_by_y(a, b, VlcSorted.dangers, DangerTable.count);
        for (; i >= 0 && i < DangerTable.count && VlcSorted.dangers[i]->y < b; ++i) {
            DangerDataType* d = VlcSorted.dangers[i];
            if (rowDistance(d->y, cy) < halfY && columnDistance(d->x, cx) < halfX) d->Quant();
        }
    };
    const int lo = cy - halfY, hi = cy + halfY;
    // A view as tall as the map takes one pass over all rows. Split in two, the passes could
    // overlap and step a hazard twice: with 2048 rows, cy = 100 and halfY = 1100 they would share
    // rows 1049 to 1199.
    if (2 * halfY >= MapRows) {
        run(-1, MapRows);
    } else if (lo < 0) {
        // With 2048 rows, cy = 100 and halfY = 300, lo is -200 and hi 400: rows 0 to 399, then
        // 1849 to 2047.
        run(-1, hi);
        run(lo + MapRows, MapRows);
    } else if (hi > MapRows) {
        // With cy = 1900 and the same halfY, hi is 2200: rows 1601 to 2047, then 0 to 151.
        run(lo, MapRows);
        run(-1, hi - MapRows);
    } else {
        run(lo, hi);
    }
}

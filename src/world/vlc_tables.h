// The VLC tables of a world ("tnttable", "mlctable", "snstable", "dngtable"): one reader for the table
// header and the sensor records (also the crypt lists), the world's tables and their y-sorted arrays.
#pragma once

#include <cstdint>

#include "lib/zurur/xreader.h"
#include "world/danger_data.h"
#include "world/sensor_data.h"
#include "world/tnt_creature.h"

// The four kinds of table, in load order.
enum VlcTableKind { VLC_TNT = 0, VLC_MLC = 1, VLC_SENSOR = 2, VLC_DANGER = 3 };
constexpr int VLC_KIND_COUNT = 4;
constexpr int VLC_TNT_RECORD = 24;
constexpr int VLC_DANGER_RECORD = 36;
// Most records one table may hold.
constexpr uint32_t VLC_MAX_RECORDS = 65536;
// Extra hazard slots of world 1 that train engines claim.
constexpr int VLC_EXTRA_DANGERS_WORLD1 = 11;

// The signature of a kind ("VLT1" ...).
const char* vlc_signature(VlcTableKind kind);

// Reads the 4-byte signature and the record count; the count must be one the rest of the data can hold at
// `recordSize` bytes a record (and at most VLC_MAX_RECORDS). Failures carry `badText`.
XLoadStatus read_vlc_header(XReader& in, const char* signature, size_t recordSize, uint32_t& count,
                            const char* badText = "Wrong VLC format");

struct SensorTableType {
    int32_t count = 0;
    SensorDataType** sensors = nullptr;
};
struct DangerTableType {
    int32_t count = 0;            // including the extra slots
    DangerDataType** dangers = nullptr;
    int32_t nextExtra = 0;        // the next free extra slot
};
extern int32_t MlcTableCount;
extern SensorTableType SensorTable;
extern DangerTableType DangerTable;

// The arrays built at world open, sorted by y.
struct VlcSortedArrays {
    TntCreature** tnt = nullptr;
    SensorDataType** sensors = nullptr;
    DangerDataType** dangers = nullptr;
    SensorDataType** special = nullptr;  // sensors of types 3, 4, 5, 8, 9 and 11
    int32_t specialCount = 0;
};
extern VlcSortedArrays VlcSorted;

// Reads one table image of a kind into the world's table (the explosive objects need the world's prototypes).
XLoadStatus read_vlc_table(VlcTableKind kind, XReader& in);
// Reads the four tables of the current world ("data.vot/<name>.vlc"; a missing file is an empty table).
XLoadStatus read_vlc_tables();
// read_vlc_tables; a failure is fatal.
void load_vlc_tables();
// Deletes every object of the tables; counts 0.
void free_vlc_tables();
// World open: y-sorted arrays, the special sensors, the explosive objects' neighbours, hazard words cleared.
void open_vlc_tables();
// World close: the y-sorted arrays freed.
void close_vlc_tables();
// The per-frame step of the explosive objects and of the hazards near the view.
void quant_vlc_objects();
// The explosive objects' step (network variant in a network game).
void quant_vlc_tnt();
// The step of the hazards strictly within the view's half width and half height of its centre (shorter way round).
void quant_vlc_dangers();

// The first sensor of the y-sorted array (the table before the world opens) whose name equals the text.
SensorDataType* find_sensor(const char* name);
// The sensor of that type whose y is nearest to y (shorter way round; the first in y order on a tie).
SensorDataType* find_nearest_sensor(int y, int type);

// Copies the pointers and sorts the copy by y (ascending, a selection sort keeping the first smallest).
template <class T> void sort_by_y(int count, T* const* source, T** target) {
    for (int i = 0; i < count; ++i) target[i] = source[i];
    for (int i = 0; i < count; ++i) {
        int best = i;
        for (int j = i + 1; j < count; ++j)
            if (target[j]->y < target[best]->y) best = j;
        if (best != i) {
            T* t = target[i];
            target[i] = target[best];
            target[best] = t;
        }
    }
}
// The index of the first entry whose y is greater than a, when that y is also less than b; otherwise -1.
template <class T> int find_sorted_by_y(int a, int b, T* const* sorted, int count) {
    if (!sorted) return -1;
    for (int i = 0; i < count; ++i)
        if (sorted[i]->y > a) return sorted[i]->y < b ? i : -1;
    return -1;
}

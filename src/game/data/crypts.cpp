// The crypt tables: reading the crypt lists and choosing the contents of each crypt.
#include "game/data/crypts.h"

#include <vector>

#include "core/game_random.h"
#include "terrain/vmap.h"
#include "universe/ekt_shop.h"
#include "world/sensor_data.h"
#include "world/vlc_tables.h"

namespace {

// Fills one table of crypt records per world from its list file and sets the contents for the
// crypt types that have a rule. load_crypt_tables draws two random start positions, then reads the
// worlds in order, passing each file through read_crypt_list and assign_crypt_contents. A single
// cursor runs through all worlds, so the fixed contents of types 3 and 5 are dealt out in turn and
// do not start over with each world. If any world fails, the tables already filled are released
// too.
const int32_t cryptType3Contents[8] = {53, 54, 55, 56, 58, 59, 60, 62};
const int32_t cryptType5Contents[4] = {38, 39, 40, 42};
const char* const badCryptList = "Bad CryptList Format";

void emptyTable(CryptTable& table) {
    delete[] table.records;
    table.records = nullptr;
    table.count = 0;
}

}  // namespace

std::string cryptFileName(int world) { return "resource/crypts/crypt" + std::to_string(world) + ".vlc"; }

XLoadStatus read_crypt_list(XReader& in, CryptTable& table, int32_t rowMask) {
    emptyTable(table);
    uint32_t n = 0;
    XLoadStatus header = read_vlc_header(in, vlc_signature(VLC_SENSOR), SENSOR_RECORD_FIXED, n, badCryptList);
    if (!header)
        return header;
    // The count comes from the file, so it is bounded before it sizes the allocation.
    if (n > static_cast<uint32_t>(CRYPT_MAX_COUNT))
        return XLoadStatus::failure(badCryptList);
    if (n == 0)
        return XLoadStatus::success();
    table.records = new SensorDataType[n];
    table.count = static_cast<int32_t>(n);
    for (uint32_t i = 0; i < n; ++i) {
        if (!table.records[i].load(in, static_cast<int>(i), rowMask)) {
            emptyTable(table);
            return XLoadStatus::failure(badCryptList);
        }
        table.records[i].state = 1;  // a crypt starts filled
    }
    return XLoadStatus::success();
}

void assign_crypt_contents(CryptTable& table, CryptContentsCursor& cursor) {
    for (int i = 0; i < table.count; ++i) {
        SensorDataType& crypt = table.records[i];
        switch (crypt.sensorType) {
        case 1: case 2: case 6: case 7:
            crypt.contents = ektRandomItemType(crypt.sensorType);
            break;
        case 3:
            crypt.contents = cryptType3Contents[cursor.nextType3];
            // The mask wraps the index over the eight entries: a start at 6 deals 60, 62 and then
            // 53.
            cursor.nextType3 = (cursor.nextType3 + 1) & 7;
            break;
        case 5:
            crypt.contents = cryptType5Contents[cursor.nextType5];
            cursor.nextType5 = (cursor.nextType5 + 1) & 3;
            break;
        default:  // 0, 4, above 7 (and negative types): unchanged
            break;
        }
    }
}

XLoadStatus load_crypt_tables() {
    // Two draws of the game random generator pick where the two fixed tables start.
    gameRandomState = gameRandomStep(gameRandomState);
    CryptContentsCursor cursor;
    cursor.nextType3 = static_cast<int>(gameRandomState & 7);
    gameRandomState = gameRandomStep(gameRandomState);
    cursor.nextType5 = static_cast<int>(gameRandomState & 3);

    // Without a loaded map the mask is 0, which leaves the y values of the records unwrapped.
    int32_t rowMask = vMap ? MapRowMask : 0;
    for (int n = 0; n < CRYPT_WORLD_COUNT; ++n) {
        std::string name = cryptFileName(n);
        std::vector<uint8_t> bytes;
        if (!xtReadWholeFile(name.c_str(), bytes)) {
            // Worlds read before this one already own records, so they are released before the
            // error is returned.
            free_crypts();
            return XLoadStatus::failure("CREATE/OPEN FAILURE", ("File name:" + name).c_str(), 1, 0);
        }
        XReader in(bytes);
        XLoadStatus status = read_crypt_list(in, cryptTables[n], rowMask);
        if (!status) {
            free_crypts();
            return status;
        }
        assign_crypt_contents(cryptTables[n], cursor);
    }
    return XLoadStatus::success();
}

void load_crypts() { xtAbortOnFailure(load_crypt_tables()); }

void free_crypts() {
    for (CryptTable& table : cryptTables) {
        // Close has to run while the array still exists; emptyTable then deletes it and zeroes the
        // count, so a repeated call finds nothing to do.
        for (int i = 0; i < table.count; ++i) table.records[i].Close();
        emptyTable(table);
    }
}

// Interim saved-game file (replaced by the interface's saved-game file): the blocks in the saved game's order.
#include "game/data/interim_save.h"

#include <cstdint>
#include <string>
#include <vector>

#include "core/current_world.h"
#include "game/data/objects_save.h"
#include "interface/aci_trade.h"
#include "lib/zurur/xstream.h"
#include "universe/interface_lists.h"
#include "universe/universe_save.h"
#include "universe/universe_state.h"

namespace {

// The lists in the saved game's order, with the item flag their records are read with.
struct SavedList {
    // Points at the global head pointer, not at the first record, so the same table serves the
    // save, which walks the list, and the load, which empties and refills it.
    ektActInt** list;
    int itemFlag;
};
// The row order is part of the file format: interimSaveGame and interimLoadGame both walk this
// table, so moving a row breaks files already written.
const SavedList savedLists[] = {{&aciShopItems, 1},    {&aciShopCars, 0},     {&aciGamerItems, 1},
                                {&aciGamerCar, 0},     {&aciPendingItems, 1}, {&aciOfferItems, 1}};
// Bytes of one saved interface record.
constexpr size_t actIntBytes = 28;

void put32(std::vector<uint8_t>& out, int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    // Lowest byte first whatever the machine's byte order: 0x01020304 goes out as 04 03 02 01.
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(u >> (8 * i)));
}

}  // namespace

bool interimSaveGame(const char* path) {
    std::vector<uint8_t> body;
    // Kept so that the switch to the Gamer's world lasts just for the universe block; a negative
    // CurrentWorld is put back right after it.
    const int world = CurrentWorld;
    if (world < 0 && Gamer && Gamer->world)
        CurrentWorld = Gamer->world->index;
    ektWriteUniverse(body);
    CurrentWorld = world;
    put32(body, aciCash);
    for (const SavedList& l : savedLists) {
        // The count goes ahead of the records because nothing marks a list's end in the file.
        put32(body, ektListCount(*l.list));
        for (const ektActInt* r = *l.list; r; r = ektNext(r))
            r->save(body);
    }
    write_game_objects(body);
    XStream out(0);
    if (!out.open(path, XSTREAM_WRITE))
        return false;
    out.write(body.data(), static_cast<unsigned>(body.size()));
    // The write result is taken before the stream is closed and becomes the return value.
    const bool written = !out.writeFailed;
    out.close();
    return written;
}

XLoadStatus interimLoadGame(const char* path) {
    std::vector<uint8_t> bytes;
    if (!xtReadWholeFile(path, bytes))
        return XLoadStatus::failure("CREATE/OPEN FAILURE", (std::string("File name:") + path).c_str());
    XReader in(bytes);
    if (XLoadStatus s = ektLoadUniverse(in); !s)
        return s;
    aciCash = in.s32();
    for (const SavedList& l : savedLists) {
        // The records of the running game go first, so the list ends up holding just the saved
        // ones.
        ektFreeActIntList(*l.list);
        // The limit, 2147483647, is the largest count that the signed value written by put32 can
        // hold.
        const uint32_t n = in.count32(UINT32_MAX >> 1, actIntBytes);
        for (uint32_t k = 0; k < n; ++k) {
            auto* r = new ektActInt;
            r->load(in, l.itemFlag);
            ektLink(*l.list, r);
        }
    }
    // One check covers the cash and all six lists; it comes before the objects block, which is
    // read from the same position onwards.
    if (in.failed())
        return XLoadStatus::failure(ektSaveBlockFault, "Interface lists");
    return load_game_objects(in);
}

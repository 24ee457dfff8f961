// The interface block of a saved game.
//
// Layout (little-endian): int32 version (1); int32 matrix type of the hold (-1: no hold); with a hold, int32 item
// count and per item (newest first) int32 id, anchor column, anchor row, serial; int32 cash; with a world map,
// int32 flags of every world, then the 13 link bytes of every world (both in the world list's order).
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "interface/aci_dispatcher.h"
#include "interface/aci_trade.h"
#include "interface/inv_matrix.h"
#include "lib/zurur/xstream.h"

namespace {

constexpr int32_t blockVersion = 1;
const char* const badBlock = "Bad save block...";
// Bytes of one item in the block.
constexpr size_t itemBytes = 16;

void put32(std::vector<uint8_t>& out, int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(u >> (8 * i)));
}

struct MatrixDeleter {
    const actIntDispatcher* d;
    void operator()(invMatrix* m) const { d->free_matrix(m); }
};

}  // namespace

void actIntDispatcher::write_block(std::vector<uint8_t>& out) const {
    put32(out, blockVersion);
    if (curMatrix) {
        put32(out, curMatrix->type);
        put32(out, curMatrix->items.count);
        aciEachElement<invItem>(curMatrix->items, [&](invItem* it) {
            put32(out, it->id);
            put32(out, it->column);
            put32(out, it->row);
            put32(out, it->serial);
        });
    } else {
        put32(out, -1);
    }
    put32(out, aciCash);
    if (worldMap) {
        aciEachElement<aciWorldData>(worldMap->entries, [&](aciWorldData* w) { put32(out, w->flags); });
        aciEachElement<aciWorldData>(worldMap->entries,
                                     [&](aciWorldData* w) { out.insert(out.end(), w->links, w->links + ACI_WORLD_MAX); });
    }
}

void actIntDispatcher::save(XStream& out) const {
    std::vector<uint8_t> bytes;
    write_block(bytes);
    out.write(bytes.data(), static_cast<unsigned>(bytes.size()));
}

XLoadStatus actIntDispatcher::load(XReader& in) {
    aciReadBlock block;
    if (XLoadStatus s = read_block(in, block); !s)
        return s;
    apply_block(block);
    return XLoadStatus::success();
}

void actIntDispatcher::drop_block(aciReadBlock& block) const {
    if (block.hold)
        free_matrix(block.hold);
    block = aciReadBlock();
}

XLoadStatus actIntDispatcher::read_block(XReader& in, aciReadBlock& block) const {
    drop_block(block);
    const uint32_t version = in.u32();
    if (in.failed())
        return XLoadStatus::failure(badBlock, "version");
    // Version 0 is read as version 1.
    if (version > static_cast<uint32_t>(blockVersion))
        return XLoadStatus::failure("Bad save version...", nullptr, 1, -1);
    const int town = (flags & ACI_TOWN) ? 1 : 0;

    // The new hold is built whole before the old one goes.
    std::unique_ptr<invMatrix, MatrixDeleter> hold(nullptr, MatrixDeleter{this});
    const int32_t type = in.s32();
    if (in.failed())
        return XLoadStatus::failure(badBlock, "matrix type");
    if (type != -1) {
        hold.reset(new_matrix(type, town));
        if (!hold)
            return XLoadStatus::failure(badBlock, ("matrix type " + std::to_string(type)).c_str());
        // Every item takes at least one cell of the hold.
        const uint32_t count = in.count32(static_cast<uint32_t>(hold->cells.size()), itemBytes);
        if (in.failed())
            return XLoadStatus::failure(badBlock, "item count");
        for (uint32_t k = 0; k < count; ++k) {
            const int32_t id = in.s32(), column = in.s32(), row = in.s32(), serial = in.s32();
            const invItem* t = town ? get_town_item(id) : get_item(id);
            if (!t)
                return XLoadStatus::failure(badBlock, ("item id " + std::to_string(id)).c_str());
            invItem* item = t->copy();
            if (!hold->put(column, row, item, 1)) {
                free_item(item);
                return XLoadStatus::failure(badBlock, ("item place " + std::to_string(id)).c_str());
            }
            item->serial = serial;
        }
    }
    const int32_t cash = in.s32();
    std::vector<int32_t> worldFlags;
    std::vector<uint8_t> links;
    if (worldMap) {
        const auto n = static_cast<size_t>(worldMap->entries.count);
        for (size_t k = 0; k < n; ++k)
            worldFlags.push_back(in.s32());
        links.resize(n * ACI_WORLD_MAX);
        in.bytes(links.data(), links.size());
    }
    if (in.failed())
        return XLoadStatus::failure(badBlock, "cash and world map");
    block.hold = hold.release();
    block.cash = cash;
    block.worldFlags = std::move(worldFlags);
    block.links = std::move(links);
    return XLoadStatus::success();
}

void actIntDispatcher::apply_block(aciReadBlock& block) {
    if (curMatrix)
        free_matrix(curMatrix);
    curMatrix = std::exchange(block.hold, nullptr);
    aciCash = block.cash;
    // The world map's entries are the same list the block was read against.
    if (worldMap && block.worldFlags.size() == static_cast<size_t>(worldMap->entries.count)) {
        size_t k = 0;
        aciEachElement<aciWorldData>(worldMap->entries, [&](aciWorldData* w) {
            w->flags = block.worldFlags[k];
            std::copy(block.links.begin() + static_cast<std::ptrdiff_t>(k * ACI_WORLD_MAX),
                      block.links.begin() + static_cast<std::ptrdiff_t>((k + 1) * ACI_WORLD_MAX), w->links);
            ++k;
        });
        worldMap->mark_redraw();
    }
    block = aciReadBlock();
}

// Readers of worlds.prm, escaves.prm, spots.prm and passages.prm, and the worlds' town and passage arrays.
#include <cstring>

#include "terrain/prmfile.h"
#include "universe/universe_files.h"
#include "universe/universe_state.h"

namespace {

// Reads the universe's worlds, towns, spots and passages from parameter files into global lists,
// then gives each world arrays of what belongs to it. One template drives the four readers: it
// takes a name, lets the record's own read parse the rest, and links the record only on success.
// Worlds have to be read first, since the others look their world up by name, and escaves before
// spots, since a spot's shop depends on them. Reading also raises the counts on each world, which
// ektBuildWorldArrays later uses as array sizes, so it runs last.
const char wrongValue[] = "Wrong Value in Parameter File";

XLoadStatus badValue(const char* subject) { return XLoadStatus::failure(wrongValue, subject); }

int worldCount() { return ektListCount(WorldList); }

// A record that failed half-read goes with what it already owns.
void discard(ektWorld* w) { ektFreeWorld(w); }
// Escaves and spots both arrive here through their ektTown base.
void discard(ektTown* t) { ektFreeTown(t); }
void discard(ektPassage* p) { delete p; }

// Takes the records of a file that runs up to its end: each led by its name.
template <class T> XLoadStatus readNamedRecords(PrmFile& file, T*& head) {
    if (!file.header_ok())
        return file.wrong_file();
    // The end of the names ends the file normally. After a failure the records linked earlier stay
    // in the list; only the failing one is freed.
    while (const char* name = file.next()) {
        auto* e = new T;
        XLoadStatus s = e->read(file, name);
        if (!s) {
            discard(e);
            return s;
        }
        ektLink(head, e);
    }
    return XLoadStatus::success();
}

}  // namespace

XLoadStatus ektWorld::read(PrmFile& file, const char* worldName) {
    name = worldName;
    log2Width = file.take_int();
    log2Height = file.take_int();
    if (file.cut)
        return file.wrong_file();
    // 1 << 31 does not fit a size.
    if ((log2Width & 31) > 30 || (log2Height & 31) > 30)
        return badValue("World Name");
    // Only the low five bits count, so 11 gives 1 << 11 = 2048, and 43 gives the same size.
    width = 1 << (log2Width & 31);
    height = 1 << (log2Height & 31);
    // This record is not linked yet, so the count of the worlds before it is its index: the first
    // gets 0, the tenth 9, and an eleventh is refused.
    index = worldCount();
    if (index >= 10)
        return XLoadStatus::failure("ektWorld::ektWorld : not have it world in list");
    // Set after the last check, so a world that fails to read never leaves a freed pointer in the
    // table.
    WorldTable[index] = this;
    return XLoadStatus::success();
}

XLoadStatus ektTown::readTown(PrmFile& file, const char* townName, bool spot) {
    name = townName;
    const char* worldName = file.take();
    x = file.take_int();
    y = file.take_int();
    if (file.cut)
        return file.wrong_file();
    // The world must already be in WorldList, and its size bounds the position: with a width of
    // 2048, x may be 0 to 2047.
    world = ektFindByName(WorldList, worldName);
    if (!world)
        return badValue("World Name");
    if (x < 0 || x >= world->width)
        return badValue("pos_x");
    if (y < 0 || y >= world->height)
        return badValue("pos_y");
    const char* treasureName = file.take();
    if (file.cut)
        return file.wrong_file();
    // The word "none" stands for no treasure; another name has to be a known item type.
    if (std::strcmp(treasureName, "none") != 0) {
        int type = ektItemTypeByName(treasureName);
        if (type < 0)
            return badValue("TREASURE Name");
        auto* item = new ektItem;
        item->type = type;
        item->param1 = 0;
        item->param2 = world->index;
        ektLink(treasure, item);
    }
    // Goods come as pairs of item name and destination until "none" stands in the place of an item
    // name, so two pairs and "none" leave goodsCount at 2. The destination is stored as a name and
    // not looked up here.
    for (;;) {
        const char* goodsName = file.take();
        if (file.cut)
            return file.wrong_file();
        if (std::strcmp(goodsName, "none") == 0)
            break;
        const char* destination = file.take();
        if (file.cut)
            return file.wrong_file();
        int type = ektItemTypeByName(goodsName);
        if (type < 0)
            return badValue("GOODS Name");
        auto* link = new ektTradeItem;
        link->type = type;
        link->destination = destination;
        // Linked at once, so that a failure in a later pair frees this one together with the town.
        ektLink(goods, link);
        ++goodsCount;
    }
    if (!spot) {
        shop = ektNewShop();
        // The world's counts rise only after the whole record has parsed, so a failed record is
        // never counted.
        ++world->escaveCount;
    } else {
        // A spot gets a shop only if its world has an escave counted by now, which is why the
        // escaves are read first.
        if (world->escaveCount > 0) {
            shop = ektNewShop();
            if (shop->typeCount > 0)
                shop->flags[0] = 1;
        }
        ++world->spotCount;
    }
    return XLoadStatus::success();
}

XLoadStatus ektEscave::read(PrmFile& file, const char* escaveName) { return readTown(file, escaveName, false); }

XLoadStatus ektSpot::read(PrmFile& file, const char* spotName) { return readTown(file, spotName, true); }

XLoadStatus ektPassage::read(PrmFile& file, const char* passageName) {
    name = passageName;
    const char* fromName = file.take();
    const char* toName = file.take();
    x = file.take_int();
    y = file.take_int();
    if (file.cut)
        return file.wrong_file();
    from = ektFindByName(WorldList, fromName);
    to = ektFindByName(WorldList, toName);
    if (!from || !to)
        return badValue("World Name");
    // The position lies on the map of the world the passage leaves, and only that world counts the
    // passage.
    if (x < 0 || x >= from->width)
        return badValue("pos_x");
    if (y < 0 || y >= from->height)
        return badValue("pos_y");
    ++from->passageCount;
    return XLoadStatus::success();
}

XLoadStatus ektReadWorlds(PrmFile& file) { return readNamedRecords(file, WorldList); }
XLoadStatus ektReadEscaves(PrmFile& file) { return readNamedRecords(file, EscaveList); }
XLoadStatus ektReadSpots(PrmFile& file) { return readNamedRecords(file, SpotList); }
XLoadStatus ektReadPassages(PrmFile& file) { return readNamedRecords(file, PassageList); }

namespace {

// Fills one of a world's arrays from a list: the elements that `belongs` picks, at most `count` of them.
template <class E, class Pick>
bool buildArray(E**& array, int& count, E* head, Pick belongs) {
    // Frees the array of an earlier build, so the build can be repeated; a count of 0 leaves a
    // null array.
    delete[] array;
    array = count > 0 ? new E*[count] : nullptr;
    int k = 0;
    for (auto* e = head; e; e = ektNext(e)) {
        if (!belongs(e))
            continue;
        // More matches than the count promised would write past the array's end.
        if (k >= count)
            return false;
        array[k++] = e;
    }
    // With fewer matches the count shrinks to the slots filled, say from 3 to 2, so nobody reads
    // the unset rest.
    count = k;
    return true;
}

}  // namespace

XLoadStatus ektBuildWorldArrays() {
    for (ektWorld* w = WorldList; w; w = ektNext(w)) {
        // The arrays keep list order, and the palette code takes escaves[0] as the world's main
        // town.
        if (!buildArray(w->escaves, w->escaveCount, EscaveList, [w](ektEscave* e) { return e->world == w; }))
            return XLoadStatus::failure("Wrong Parameter File", "escave graiter when MAX");
        if (!buildArray(w->spots, w->spotCount, SpotList, [w](ektSpot* s) { return s->world == w; }))
            return XLoadStatus::failure("Wrong Parameter File", "spot graiter when MAX");
        if (!buildArray(w->passages, w->passageCount, PassageList, [w](ektPassage* p) { return p->from == w; }))
            return XLoadStatus::failure("Wrong Parameter File", "passage graiter when MAX");
    }
    return XLoadStatus::success();
}

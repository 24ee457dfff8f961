// Reader of bunches.prm: a town's production cycles with their games, dollies and timer, new or re-read.
#include <climits>
#include <cstring>
#include <strings.h>
#include <vector>

#include "universe/cycle_game.h"
#include "universe/ekt_random.h"
#include "terrain/prmfile.h"
#include "universe/universe_files.h"
#include "universe/universe_save.h"
#include "universe/universe_state.h"

namespace {

const char wrongValue[] = "Wrong Value in Parameter File";

XLoadStatus badValue(const char* subject) { return XLoadStatus::failure(wrongValue, subject); }

char* copyText(const char* text) {
    size_t n = std::strlen(text);
    char* c = new char[n + 1];
    std::memcpy(c, text, n + 1);
    return c;
}

// Frees what the cycle owns and resets it to defaults. The dolly is only referenced by the cycle,
// so it is left alone.
void freeCycle(ektCycle& c) {
    delete[] c.name;
    delete[] c.text;
    if (c.game) {
        delete[] c.game->scores;
        delete c.game;
    }
    c = ektCycle{};
}

// A town of a game: escaves first, then spots; kind 1 escave, 0 spot.
listElem* findTown(const char* name, int& kind) {
    // An escave hides a spot of the same name. When neither matches, kind keeps its former value,
    // so callers must test the returned pointer.
    if (ektEscave* e = ektFindByName(EscaveList, name)) {
        kind = 1;
        return e;
    }
    if (ektSpot* s = ektFindByName(SpotList, name)) {
        kind = 0;
        return s;
    }
    return nullptr;
}

// A cycle's dolly in a random world 0..3 other than the escave's own that holds no dolly of the bios yet.
ektDolly* placeDolly(int ownWorld, int bios) {
    // The same test serves the check for any free world and each random draw, so the draw can only
    // pick a world that the check would accept.
    auto free = [&](int w) { return w != ownWorld && WorldTable[w] && !WorldTable[w]->hasDolly(bios); };
    bool any = false;
    for (int w = 0; w < 4; ++w)
        any = any || free(w);
    // Leaving before the draws avoids using up 100000 random numbers when no world can ever fit.
    if (!any)
        return nullptr;
    // A generator caught in a short cycle could miss every free world: the draw gives up after many tries.
    for (int tries = 0; tries < 100000; ++tries) {
        int w = ektRandom(4);
        if (free(w))
            return WorldTable[w]->newDolly(bios);
    }
    return nullptr;
}

}  // namespace

int ektBiosByName(const char* name) {
    static const char* const names[3] = {"Eleepods", "Beeboorats", "Zeexes"};
    for (int i = 0; i < 3; ++i)
        if (name && strcasecmp(name, names[i]) == 0)
            return i;
    return -1;
}

// Works on a bunch whose record failed to read as well: cycleCount is then still 0 and cycles
// null. It neither unlinks the bunch nor clears its escave's pointer; the readers below call it
// only before either has been set.
void ektFreeBunch(ektBunch* bunch) {
    for (int i = 0; i < bunch->cycleCount; ++i)
        freeCycle(bunch->cycles[i]);
    delete[] bunch->cycles;
    delete bunch;
}

XLoadStatus ektCycleGame::load(PrmFile& file, const char* kindName) {
    if (std::strcmp(kindName, "RACE") == 0) {
        kind = 0;
        const char* start = file.take();
        const char* goodsName = file.take();
        supply = file.take_int();
        const char* finish = file.take();
        const char* finishName = file.take();
        value = file.take_int();
        const char* endName = file.take();
        // All tokens are taken before the cut test, so one check covers the whole RACE entry
        // before any name is looked up.
        if (file.cut)
            return file.wrong_file();
        startTown = findTown(start, startKind);
        if (!startTown)
            return badValue("Town");
        goods = ektItemTypeByName(goodsName);
        if (goods < 0)
            return badValue("GOODS Name");
        destTown = findTown(finish, destKind);
        if (!destTown)
            return badValue("Town");
        finishGoods = ektItemTypeByName(finishName);
        if (finishGoods < 0)
            return badValue("GOODS Name");
        // Unlike the two goods names above, this one is not tested, so an unknown name does not
        // reject the record.
        endGoods = ektItemTypeByName(endName);
        // A supply of 0 in the file stands for 6 units: supply 0 gives goodsLeft 6, supply 3 gives
        // 3.
        goodsLeft = supply ? supply : 6;
        return XLoadStatus::success();
    }
    kind = 1;
    const char* goodsName = file.take();
    supply = file.take_int();
    const char* destination = file.take();
    const char* endName = file.take();
    if (file.cut)
        return file.wrong_file();
    goods = ektItemTypeByName(goodsName);
    if (goods < 0)
        return badValue("GOODS Name");
    destTown = findTown(destination, destKind);
    if (!destTown)
        return badValue("Town");
    startKind = -1;
    finishGoods = -1;
    endGoods = ektItemTypeByName(endName);
    // The list starts zeroed and belongs to the game; freeCycle releases it, also when a later
    // cycle of the record fails.
    scores = new uint8_t[ektScoreListSize]();
    return XLoadStatus::success();
}

// Builds the cycles in a local vector and hands them to the bunch only when the whole record is
// good. On failure the bunch owns no cycles, whichever token was at fault.
XLoadStatus ektBunch::readRecord(PrmFile& file, const char* escaveName) {
    escave = ektFindByName(EscaveList, escaveName);
    if (!escave)
        return badValue("Town");
    const char* biosName = file.take();
    int n = file.take_int();
    if (file.cut)
        return file.wrong_file();
    bios = ektBiosByName(biosName);
    if (bios < 0)
        return badValue("Bios Name");
    if (n < 1)
        return badValue("cycleN");
    std::vector<ektCycle> read;
    // ektCycle has no destructor that frees its pointers, so every failure after this point has to
    // go through fail.
    auto fail = [&](XLoadStatus s) {
        for (ektCycle& c : read)
            freeCycle(c);
        return s;
    };
    for (int i = 0; i < n; ++i) {
        // Growing one cycle at a time means an oversized count runs into the end of the file
        // instead of reserving memory for it up front.
        read.emplace_back();
        ektCycle& c = read.back();
        const char* name = file.take();
        c.cirtQ = file.take_int();
        int minutes = file.take_int();
        c.value = file.take_int();
        const char* text = file.take();
        const char* gameName = file.take();
        if (file.cut)
            return fail(file.wrong_file());
        c.name = copyText(name);
        c.text = copyText(text);
        if (c.cirtQ < 1)
            return fail(badValue("cirtQ"));
        // Game seconds must fit the period word.
        if (minutes < 0 || minutes > INT_MAX / 60)
            return fail(file.wrong_file());
        c.period = minutes * 60;
        if (std::strcmp(gameName, "none") == 0)
            continue;
        if (std::strcmp(gameName, "RACE") != 0 && std::strcmp(gameName, "HARVEST") != 0)
            return fail(badValue("Game Name"));
        c.game = new ektCycleGame;
        XLoadStatus s = c.game->load(file, gameName);
        if (!s)
            return fail(s);
    }
    cycleCount = n;
    cycles = new ektCycle[n];
    // The copy is shallow: names, texts and games now belong to the bunch's array, and the vector
    // must not be passed to freeCycle any more.
    for (int i = 0; i < n; ++i)
        cycles[i] = read[i];
    return XLoadStatus::success();
}

XLoadStatus ektBunch::read(PrmFile& file, const char* escaveName) {
    XLoadStatus s = readRecord(file, escaveName);
    if (!s)
        return s;
    // The random draws run in a fixed order, current cycle, then one dolly per cycle, then the
    // timer; moving one changes the universe that a given generator state produces.
    currentCycle = ektRandom(cycleCount);
    for (int i = 0; i < cycleCount; ++i) {
        // Each cycle needs a dolly, so a record with more cycles than there are free worlds is
        // rejected.
        cycles[i].dolly = placeDolly(escave->world->index, bios);
        if (!cycles[i].dolly)
            return badValue("Dolly");
    }
    timer = 200 + ektRandom(400);
    // The escave learns of the bunch only after the last failing step, so it never points to one
    // that the caller deletes.
    escave->bunch = this;
    if (cycles[currentCycle].game)
        ektCycleGameStart(this);
    return XLoadStatus::success();
}

// The parameter file gives the names, goods and limits, the saved block only the running words.
// Whether a cycle has game words in the block is decided by the file's record, so both must
// describe the same cycles in the same order.
XLoadStatus ektBunch::read(XReader& in, PrmFile& file, const char* escaveName, int version) {
    XLoadStatus s = readRecord(file, escaveName);
    if (!s)
        return s;
    for (int i = 0; i < cycleCount; ++i) {
        ektCycle& c = cycles[i];
        c.counter = in.s32();
        c.value2 = in.s32();
        // The word is read from old blocks too, which keeps the reader aligned, and is then
        // replaced by 4.
        if (version <= 4)
            c.value2 = 4;
        if (ektCycleGame* g = c.game) {
            g->goodsLeft = in.s32();
            g->entryValue = in.s32();
            g->finishers = in.s32();
            g->count = in.s32();
            g->registration = in.s32();
            g->wins = in.s32();
            g->plays = in.s32();
            g->missed = in.s32();
            g->startSignal = in.s32();
            if (g->kind == 1) {
                // The score list holds 200 bytes: a larger fill count keeps the first 200 and skips the rest;
                // a count past the bytes left is a cut block.
                const int stored = g->count < 0 ? 0 : g->count;
                if (!in.fits(stored, 1))
                    return XLoadStatus::failure(ektSaveBlockFault, "Bunches");
                // A stored count of 250 copies 200 bytes and skips 50, which leaves the reader at
                // the dolly id; a negative count copies none.
                in.bytes(g->scores, stored < ektScoreListSize ? stored : ektScoreListSize);
                if (stored > ektScoreListSize)
                    in.skip(static_cast<size_t>(stored - ektScoreListSize));
                g->count = stored < ektScoreListSize ? stored : ektScoreListSize;
            }
        }
        const int id = in.s32();
        // Testing the reader before the search reports a cut block as such, not as a missing
        // dolly.
        if (in.failed())
            return XLoadStatus::failure(ektSaveBlockFault, "Bunches");
        // The dollies must already be loaded, since the cycle is tied to the first one in
        // DollyList with the saved id.
        for (ektDolly* d = DollyList; d && !c.dolly; d = ektNext(d))
            if (d->id == id)
                c.dolly = d;
        if (!c.dolly)
            return badValue("Dolly");
    }
    currentCycle = in.s32();
    timer = in.s32();
    status = in.s32();
    if (in.failed())
        return XLoadStatus::failure(ektSaveBlockFault, "Bunches");
    // The current cycle indexes the cycle array.
    if (currentCycle < 0 || currentCycle >= cycleCount)
        return badValue("cycleN");
    timer = 200 + ektRandom(400);
    escave->bunch = this;
    return XLoadStatus::success();
}

XLoadStatus ektReadBunches(PrmFile& file) {
    if (!file.header_ok())
        return file.wrong_file();
    while (const char* name = file.next()) {
        auto* b = new ektBunch;
        XLoadStatus s = b->read(file, name);
        if (!s) {
            ektFreeBunch(b);
            return s;
        }
        // A bunch joins the list only once it is complete. When a later record fails, those linked
        // before it stay in BunchList.
        ektLink(BunchList, b);
    }
    return XLoadStatus::success();
}

XLoadStatus ektReadBunchAgain(XReader& in, PrmFile& file, int version) {
    const char* name = file.take();
    if (file.cut)
        return file.wrong_file();
    // Reads one record per call, so the caller has to step through the saved block and the
    // parameter file together.
    auto* b = new ektBunch;
    XLoadStatus s = b->read(in, file, name, version);
    if (!s) {
        ektFreeBunch(b);
        return s;
    }
    ektLink(BunchList, b);
    return XLoadStatus::success();
}

// The universe block's writer (version 14) and the texts of the block.
#include "universe/universe_save.h"

#include <algorithm>

#include "core/current_world.h"
#include "lib/zurur/xstream.h"
#include "universe/ekt_clock.h"
#include "universe/ekt_quant.h"
#include "universe/ekt_setup.h"
#include "universe/universe_state.h"

// Turns the live universe into one run of bytes and hands it to the save's stream in a single
// write. ektWriteUniverse walks the global lists in a fixed order and calls a put helper for each
// record; the helpers just append, so the order of the calls is the format itself. Links between
// records are written as names, ids or world indexes, since pointers mean nothing in a later run.
// Nothing in the universe is changed on the way.
const char ektSaveBlockFault[] = "uniTovrLoad : bad save block";

namespace {

// The lowest byte goes first whatever the byte order of the machine: 258 becomes 2, 1, 0, 0. The
// shifts work on the unsigned copy, so -1 comes out as four bytes of 255.
void put32(std::vector<uint8_t>& out, int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(u >> (8 * i)));
}

// The count leads, then six words for each item, 24 bytes apiece.
void putItems(std::vector<uint8_t>& out, const ektItem* head) {
    put32(out, ektListCount(head));
    for (const ektItem* i = head; i; i = ektNext(i))
        for (int32_t v : {i->x, i->y, i->placement, i->type, i->param1, i->param2})
            put32(out, v);
}

void putCar(std::vector<uint8_t>& out, const ektMechos* m) {
    for (int32_t v : {m->type, m->colour, m->flags, m->kept})
        put32(out, v);
}

// The shop is read at once, so it must not be null. Of the price table just the third run of
// typeCount entries is written: with 20 types known to the shop, type 3 comes from prices[43].
void putShop(std::vector<uint8_t>& out, const ektShop* shop) {
    put32(out, ektListCount(shop->cars));
    for (const ektMechos* m = shop->cars; m; m = ektNext(m))
        putCar(out, m);
    putItems(out, shop->items);
    // The table was made for the item types of its time; a type it lacks is saved as 0.
    for (int t = 0; t < ItemTypeCount; ++t)
        put32(out, t < shop->typeCount ? shop->prices[2 * shop->typeCount + t] : 0);
    // The flags take one byte each, not a word. As with the prices, the length follows
    // ItemTypeCount and not the shop's own typeCount.
    for (int t = 0; t < ItemTypeCount; ++t)
        out.push_back(t < shop->typeCount ? shop->flags[t] : 0);
}

// A missing world becomes an empty text, a single zero byte in the block.
const char* worldName(const ektWorld* w) { return w ? w->name.c_str() : ""; }

// The words of an escave or a spot from the busy flag on (the spot's shop is written by the caller).
void putTownTail(std::vector<uint8_t>& out, const ektTown* t) {
    put32(out, t->x);
    put32(out, t->y);
    put32(out, t->busy);
    put32(out, t->gamerVisits);
    putItems(out, t->treasure);
    // The goods' count stands ahead of the two task words while the goods themselves follow after
    // them; the two must not be drawn together.
    put32(out, ektListCount(t->goods));
    put32(out, t->tasksDone);
    put32(out, t->tasksDoneSnapshot);
    for (const ektTradeItem* g = t->goods; g; g = ektNext(g)) {
        put32(out, g->type);
        ektSaveString(out, g->destination);
    }
    for (int v : t->passengers)
        put32(out, v);
    put32(out, t->visitPassengers);
    put32(out, t->passengerLock);
}

// Finds the record of a list that a target pointer belongs to. The target is compared but not
// read, so a pointer to a record that has left the list just gives null. The cast to ektTarget
// makes both sides addresses of the same base part.
template <class T> const T* ownerOf(T* head, const ektTarget* target) {
    if (!target)
        return nullptr;
    for (T* e = head; e; e = ektNext(e))
        if (static_cast<const ektTarget*>(e) == target)
            return e;
    return nullptr;
}

// The element list mixes kinds, so the type test has to come before the cast to ektTovrel.
const ektTovrel* tovrelOf(const ektTarget* target) {
    if (!target)
        return nullptr;
    for (ektElement* e = ElementList; e; e = e->next)
        if (e->type == 2 && static_cast<const ektTarget*>(static_cast<ektTovrel*>(e)) == target)
            return static_cast<ektTovrel*>(e);
    return nullptr;
}

const ektDolly* dollyOf(const ektTarget* target) {
    if (!target)
        return nullptr;
    for (ektDolly* d = DollyList; d; d = ektNext(d))
        if (static_cast<const ektTarget*>(d) == target)
            return d;
    return nullptr;
}

const char* targetName(const ektOrder& o) {
    const listElem* named = nullptr;
    if (o.targetType == EKT_TARGET_ESCAVE)
        named = ownerOf(EscaveList, o.target);
    else if (o.targetType == EKT_TARGET_SPOT)
        named = ownerOf(SpotList, o.target);
    else
        named = ownerOf(PassageList, o.target);
    // An order without target (or with one that is gone) is saved with an empty name: it loads without target.
    return named ? const_cast<listElem*>(named)->GetName() : "";
}

// An order whose target cannot be written so that it reads back (a dolly or tovrel that is gone, a fly farmer
// in a world without any) is saved as the empty order.
void putEmptyOrder(std::vector<uint8_t>& out) {
    // The words come from a default-built order, followed by the zero byte of an empty text: 13
    // bytes in all.
    const ektOrder empty;
    put32(out, empty.state);
    put32(out, empty.mode);
    put32(out, empty.targetType);
    out.push_back(0);
}

// Writes three words, mostly a text, and for some targets an id. Targets that may be gone are
// looked up before the first word is appended, because the choice of the empty order has to be
// made while nothing of this order is in the block.
void putOrder(std::vector<uint8_t>& out, const ektTovrel* t, const ektOrder& o) {
    const int type = o.targetType;
    if (type == EKT_TARGET_DOLLY) {
        const ektDolly* d = dollyOf(o.target);
        if (!d)
            return putEmptyOrder(out);
        for (int32_t v : {o.state, o.mode, type})
            put32(out, v);
        out.push_back(0);
        put32(out, d->id);
        return;
    }
    // The target's id is written just for a tovrel of kind EKT_GAMER. For other kinds the order
    // goes on to the switch and gets an empty text without an id.
    if (type == EKT_TARGET_TOVREL && t->kind == EKT_GAMER) {
        const ektTovrel* target = tovrelOf(o.target);
        if (!target)
            return putEmptyOrder(out);
        for (int32_t v : {o.state, o.mode, type})
            put32(out, v);
        out.push_back(0);
        put32(out, target->id);
        return;
    }
    if (type == EKT_TARGET_FLY_FARMER && (!t->world || !t->world->flyFarmers))
        return putEmptyOrder(out);
    for (int32_t v : {o.state, o.mode, type})
        put32(out, v);
    switch (type) {
    case EKT_TARGET_ESCAVE:
    case EKT_TARGET_SPOT:
    case EKT_TARGET_PASSAGE:
        ektSaveString(out, targetName(o));
        break;
    case EKT_TARGET_TOVREL:
    case EKT_TARGET_ITEM:
    case EKT_TARGET_FLY_FARMER:
    case EKT_TARGET_EMPTY:
        out.push_back(0);
        break;
    // Other types end after their three words, without even the zero byte of an empty text.
    default:
        break;
    }
}

void putTovrel(std::vector<uint8_t>& out, const ektTovrel* t) {
    for (int32_t v : {t->id, t->aggression, t->status, t->kind, t->world ? t->world->index : -1})
        put32(out, v);
    // This byte tells whether the four words of a car follow.
    out.push_back(t->car ? 1 : 0);
    if (t->car)
        putCar(out, t->car);
    putItems(out, t->cargo);
    // A bunch is known by the name of its escave; without an escave it is saved as if the tovrel
    // had no bunch.
    ektSaveString(out, t->bunch && t->bunch->escave ? t->bunch->escave->name : "");
    ektSaveString(out, t->escave ? t->escave->name : "");
    ektSaveString(out, t->spot ? t->spot->name : "");
    ektSaveString(out, t->passage ? t->passage->name : "");
    put32(out, t->x);
    put32(out, t->y);
    put32(out, t->random3);
    for (const ektOrder& o : t->orders)
        putOrder(out, t, o);
    put32(out, t->speed);
}

// Neither the number of cycles nor the presence of a cycle's game is written, so the block cannot
// be split into cycles without knowing both from elsewhere.
void putBunch(std::vector<uint8_t>& out, const ektBunch* b) {
    for (int i = 0; i < b->cycleCount; ++i) {
        const ektCycle& c = b->cycles[i];
        put32(out, c.counter);
        put32(out, c.value2);
        if (const ektCycleGame* g = c.game) {
            // The score list holds at most 200 scores: the count written is the number of bytes that follow.
            const int count = g->kind == 1 ? std::clamp(g->count, 0, ektScoreListSize) : g->count;
            for (int32_t v : {g->goodsLeft, g->entryValue, g->finishers, count, g->registration, g->wins, g->plays,
                              g->missed, g->startSignal})
                put32(out, v);
            // One byte must follow for each score counted above, so a missing score array still
            // gives zeros. A count of 250 is written as 200 with 200 bytes, one of -3 as 0 with
            // none.
            if (g->kind == 1)
                for (int k = 0; k < count; ++k)
                    out.push_back(g->scores ? g->scores[k] : 0);
        }
        put32(out, c.dolly ? c.dolly->id : -1);
    }
    put32(out, b->currentCycle);
    put32(out, b->timer);
    put32(out, b->status);
}

// Exactly count progress words are written even if the progress vector is shorter: a count of 3
// with one stored value gives that value and two zeros.
void putTask(std::vector<uint8_t>& out, const ektTabuTaskType* task) {
    put32(out, task->state);
    for (int i = 0; i < task->count; ++i)
        put32(out, i < static_cast<int>(task->progress.size()) ? task->progress[i] : 0);
    // The id word exists just for a started task with a tovrel target, so the record's length
    // depends on the state written first. A tovrel that is gone gives -1.
    if (task->targetType == EKT_TARGET_TOVREL && task->state != 0) {
        const ektTovrel* t = tovrelOf(task->place);
        put32(out, t ? t->id : -1);
    }
}

}  // namespace

// The cut keeps the length within its single byte; a length of 300 would otherwise wrap to 44 and
// no longer match the bytes after it.
void ektSaveString(std::vector<uint8_t>& out, const std::string& text) {
    const size_t n = std::min<size_t>(text.size(), 255);
    out.push_back(static_cast<uint8_t>(n));
    out.insert(out.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n));
}

std::string ektLoadString(XReader& in) {
    const size_t n = in.u8();
    // A string cannot be built from a null pointer, hence the test. The length is passed along, so
    // the text needs no terminator.
    const uint8_t* p = in.span(n);
    return p ? std::string(reinterpret_cast<const char*>(p), n) : std::string();
}

// The version word comes first. Any change in the order or width of what follows changes the
// layout which that number stands for.
void ektWriteUniverse(std::vector<uint8_t>& out) {
    put32(out, UNIVERSE_SAVE_VERSION);
    put32(out, CycleCheckRequest);

    put32(out, ektListCount(WorldList));
    for (const ektWorld* w = WorldList; w; w = ektNext(w)) {
        ektSaveString(out, w->name);
        for (int32_t v : {w->log2Width, w->log2Height, w->index, w->visits})
            put32(out, v);
        putItems(out, w->items);
        // The fly farmers hang on the plain next chain of ektElement and are counted by a walk of
        // their own, as the count precedes them.
        int farmers = 0;
        for (const ektElement* f = w->flyFarmers; f; f = f->next)
            ++farmers;
        put32(out, farmers);
        for (const ektElement* e = w->flyFarmers; e; e = e->next) {
            const auto* f = static_cast<const ektFlyFarmer*>(e);
            // A farmer without a world of its own gets the index of the world whose chain holds
            // it.
            for (int32_t v : {3, f->x, f->y, f->steps, f->cropLeft, f->crop, f->world ? f->world->index : w->index})
                put32(out, v);
        }
    }

    put32(out, ektListCount(DollyList));
    for (const ektDolly* d = DollyList; d; d = ektNext(d))
        for (int32_t v : {d->bios, d->id, d->world ? d->world->index : -1, d->x, d->y, d->state})
            put32(out, v);

    put32(out, ektListCount(EscaveList));
    for (const ektEscave* e = EscaveList; e; e = ektNext(e)) {
        ektSaveString(out, e->name);
        ektSaveString(out, worldName(e->world));
        putShop(out, e->shop);
        putTownTail(out, e);
    }
    put32(out, ektListCount(SpotList));
    for (const ektSpot* s = SpotList; s; s = ektNext(s)) {
        ektSaveString(out, s->name);
        ektSaveString(out, worldName(s->world));
        // The shop of a spot is optional, and no byte marks its absence.
        if (s->shop)
            putShop(out, s->shop);
        putTownTail(out, s);
    }

    put32(out, ektListCount(PassageList));
    for (const ektPassage* p = PassageList; p; p = ektNext(p)) {
        ektSaveString(out, p->name);
        ektSaveString(out, worldName(p->from));
        ektSaveString(out, worldName(p->to));
        for (int32_t v : {p->x, p->y, p->closed})
            put32(out, v);
    }

    put32(out, ektListCount(BunchList));
    for (const ektBunch* b = BunchList; b; b = ektNext(b))
        putBunch(out, b);

    // The count must stand before the records, so the list is walked twice; both walks need the
    // same type test.
    int tovrels = 0;
    for (const ektElement* e = ElementList; e; e = e->next)
        tovrels += e->type == 2;
    put32(out, tovrels);
    for (const ektElement* e = ElementList; e; e = e->next)
        if (e->type == 2)
            putTovrel(out, static_cast<const ektTovrel*>(e));

    int tasks = 0;
    for (const ektTabuTaskType* t = TaskList; t; t = ektNext(t), ++tasks)
        putTask(out, t);
    // With 97 tasks three pairs of zeros follow; with 100 or more, none.
    for (int i = tasks; i < ektSavedTaskSlots; ++i) {
        put32(out, 0);
        put32(out, 0);
    }

    put32(out, CurrentWorld);
    put32(out, ArrivalCarType);
    for (int32_t v : {ektClock.tick, ektClock.day, ektClock.hour, ektClock.minute, ektClock.second})
        put32(out, v);
    for (int32_t v : GamerResult.words)
        put32(out, v);
    for (int i = 0; i < ektGamerResultPadding; ++i)
        put32(out, 0);

    // Covers the last entries of the car type table, as many as the third group counts: with 20
    // types and a group of 4, entries 16 to 19. Should the group exceed the table, the negative
    // positions give zeros, so the number of words stays equal to the group's count.
    const int third = MechosGroupCount[2];
    for (int t = MechosTypeCount - third; t < MechosTypeCount; ++t)
        put32(out, t >= 0 ? MechosTypeTable[t]->variant : 0);
    for (int t = 0; t < MechosTypeCount; ++t) {
        put32(out, MechosTypeTable[t]->owned);
        put32(out, MechosTypeTable[t]->kills);
    }
    for (int t = 0; t < ItemTypeCount; ++t)
        put32(out, ItemTypeTable[t]->gained);
    put32(out, UniquePoponkaColour);
}

// The block is complete in memory before the stream sees any of it.
void uniTovrSave(XStream& out) {
    std::vector<uint8_t> block;
    ektWriteUniverse(block);
    out.write(block.data(), static_cast<unsigned>(block.size()));
}

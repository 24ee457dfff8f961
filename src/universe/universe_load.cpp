// The universe block's reader: versions 0 to 14 into a freed universe, with the parameter files read again.
#include <cstdint>
#include <utility>
#include <vector>

#include "core/current_world.h"
#include "universe/palette_prepare.h"
#include "terrain/world_palette.h"
#include "universe/ekt_clock.h"
#include "universe/ekt_quant.h"
#include "universe/ekt_random.h"
#include "universe/ekt_setup.h"
#include "universe/ekt_shop.h"
#include "universe/ekt_town_visit.h"
#include "universe/ekt_travel_util.h"
#include "universe/universe_files.h"
#include "universe/universe_save.h"
#include "universe/universe_state.h"

namespace {

const char wrongValue[] = "Wrong Value in Parameter File";

// fault reports a block that contradicts itself or ends early; badValue reports a name or position
// that does not fit the worlds, in the wording used for the parameter files.
XLoadStatus fault(const char* subject) { return XLoadStatus::failure(ektSaveBlockFault, subject); }
XLoadStatus badValue(const char* subject) { return XLoadStatus::failure(wrongValue, subject); }

// Smallest number of bytes a record can take, so that a count never promises more records than bytes left.
constexpr size_t itemBytes = 24, carBytes = 16, farmerBytes = 28, dollyBytes = 24, worldBytes = 25;
// A string takes at least one byte and a word four: a passage is 3 strings and 3 words, 15 bytes.
// Fields that some versions or records leave out must not be counted here, or a valid short block
// would be refused. A new field present in all versions may raise the sum.
constexpr size_t townBytes = 70, passageBytes = 15, bunchBytes = 24, tovrelBytes = 141, linkBytes = 5;
// The counts the old blocks hold in place of the item type count.
constexpr int oldTypeSlots = 64;

// Reads the block strictly in stream order, each method taking up where the last one stopped.
// Records are linked into their lists before their fields are checked, so after a failure the
// half-read universe is still reachable through its lists. Reads are grouped and failed() is asked
// before their values serve as an index.
struct Loader {
    XReader& in;
    int version = 0;

    explicit Loader(XReader& reader) : in(reader) {}
    // Ids the Gamer's tovrel orders point at, by order, until the tovrels are bound.
    struct PendingTarget {
        ektTovrel* tovrel;
        int order;
        int id;
    };
    // Filled by order(), reduced to the Gamer's entries by tovrels() and used up by
    // bindGamerTargets(); an order may name a tovrel that comes later in the block, so it can't be
    // resolved at once.
    std::vector<PendingTarget> pending;

    // Means something only after worlds() has filled WorldTable; it accepts an index from 0 to 9
    // whose slot is taken.
    bool validWorld(int w) const { return w >= 0 && w < 10 && WorldTable[w]; }

    // Needs the item types to be read already, as the type is checked against ItemTypeCount before
    // it indexes ItemTypeTable.
    XLoadStatus item(ektItem* i) {
        i->x = in.s32();
        i->y = in.s32();
        i->placement = in.s32();
        i->type = in.s32();
        int32_t a = in.s32();
        int32_t b = in.s32();
        if (in.failed())
            return fault("Item");
        if (i->type < 0 || i->type >= ItemTypeCount)
            return fault("Item Type");
        // Old blocks hold the parameters of kind 3 the other way round.
        if (version <= 2 && ItemTypeTable[i->type]->kind == 3)
            std::swap(a, b);
        i->param1 = a;
        i->param2 = b;
        return XLoadStatus::success();
    }

    // Reads a count and then that many items into the list at head. An item that fails stays
    // linked, so the owner of the list also owns it.
    XLoadStatus items(ektItem*& head) {
        const uint32_t n = in.count32(UINT32_MAX >> 1, itemBytes);
        if (in.failed())
            return fault("Item");
        for (uint32_t k = 0; k < n; ++k) {
            auto* i = new ektItem;
            ektLink(head, i);
            if (XLoadStatus s = item(i); !s)
                return s;
        }
        return XLoadStatus::success();
    }

    // The record is handed to the caller before anything is read, so the caller has to keep it
    // even when the status is a failure.
    XLoadStatus car(ektMechos*& out) {
        auto* m = new ektMechos;
        out = m;
        m->type = in.s32();
        m->colour = in.s32();
        m->flags = in.s32();
        m->kept = in.s32();
        if (in.failed())
            return fault("Car");
        if (m->type < 0 || m->type >= MechosTypeCount)
            return fault("Car Type");
        return XLoadStatus::success();
    }

    // The block holds a shop's cars, items, demand and flags, but not its prices: those rows stay
    // zero until run() reads price.prm at its end.
    XLoadStatus shop(ektShop*& out) {
        auto* shop = new ektShop;
        out = shop;
        const int n = ItemTypeCount;
        shop->typeCount = n;
        // One zeroed array holds three rows of n words; demandRow, priceRow and sellRow each give
        // one of them.
        shop->prices = new int32_t[3 * static_cast<size_t>(n)]();
        shop->flags = new uint8_t[n]();
        const uint32_t cars = in.count32(UINT32_MAX >> 1, carBytes);
        if (in.failed())
            return fault("Shop");
        for (uint32_t k = 0; k < cars; ++k) {
            ektMechos* m = nullptr;
            XLoadStatus s = car(m);
            // Linked before the status is looked at, so a car that failed to read is not lost.
            ektLink(shop->cars, m);
            if (!s)
                return s;
        }
        if (XLoadStatus s = items(shop->items); !s)
            return s;
        int32_t* demand = shop->demandRow();
        if (version <= 0) {
            // The demand row of a new shop first, then the 64 saved words over it.
            for (int t = 0; t < n; ++t) {
                // The upper half is 0 to 2 and the lower half 0 or 1: r1 = 5 and r2 = 7 give (2 <<
                // 16) | 1 = 131073. Types from 64 up keep this drawn value, since the saved words
                // don't reach them.
                const uint32_t r1 = ektRandomValue();
                const uint32_t r2 = ektRandomValue();
                demand[t] = static_cast<int32_t>((r2 & 1) | ((r1 % 3) << 16));
            }
            // All 64 words are taken from the stream even when there are fewer types, or
            // everything after them would be read out of step.
            for (int t = 0; t < oldTypeSlots; ++t) {
                const int32_t v = in.s32();
                if (t < n)
                    demand[t] = v;
            }
        } else {
            for (int t = 0; t < n; ++t)
                demand[t] = in.s32();
        }
        // The flags are in the block from version 10 on; shops of older blocks get every flag set
        // to 1.
        if (version >= 10)
            in.bytes(shop->flags, static_cast<size_t>(n));
        else
            for (int t = 0; t < n; ++t)
                shop->flags[t] = 1;
        return in.failed() ? fault("Shop") : XLoadStatus::success();
    }

    // Must run before the other lists: dollies and tovrels name their world by index, towns and
    // passages by name. The count can't pass the ten slots of WorldTable.
    XLoadStatus worlds() {
        const uint32_t n = in.count32(10, worldBytes);
        if (in.failed())
            return fault("Worlds");
        for (uint32_t k = 0; k < n; ++k) {
            auto* w = new ektWorld;
            ektLink(WorldList, w);
            w->name = ektLoadString(in);
            w->log2Width = in.s32();
            w->log2Height = in.s32();
            w->index = in.s32();
            w->visits = in.s32();
            if (in.failed())
                return fault("Worlds");
            // 1 << 31 does not fit a size.
            if ((w->log2Width & 31) > 30 || (w->log2Height & 31) > 30)
                return fault("Worlds");
            // Only the low five bits of the exponent count, so 11 gives a width of 2048. The sizes
            // must be set here because towns and passages check their positions against them.
            w->width = 1 << (w->log2Width & 31);
            w->height = 1 << (w->log2Height & 31);
            // A second world on the same index would leave the first one out of the table.
            if (w->index < 0 || w->index > 9 || WorldTable[w->index])
                return XLoadStatus::failure("ektWorld::ektWorld : not have it world in list");
            WorldTable[w->index] = w;
            if (XLoadStatus s = items(w->items); !s)
                return s;
            const uint32_t farmers = in.count32(UINT32_MAX >> 1, farmerBytes);
            if (in.failed())
                return fault("FlyFarmer");
            for (uint32_t f = 0; f < farmers; ++f) {
                // The record opens with the key 3 and closes with the index of its world; a
                // mismatch in either shows that the stream is out of step.
                const int key = in.s32();
                auto* farmer = new ektFlyFarmer;
                farmer->link(w->flyFarmers);
                farmer->world = w;
                farmer->x = in.s32();
                farmer->y = in.s32();
                farmer->steps = in.s32();
                farmer->cropLeft = in.s32();
                farmer->crop = in.s32();
                const int index = in.s32();
                if (in.failed() || key != 3 || index != w->index)
                    return fault("FlyFarmer");
                if (farmer->crop < 0 || farmer->crop >= ItemTypeCount)
                    return fault("Item Type");
                // The direction is not among the saved words, so it is made anew once position,
                // steps and crop are known.
                farmer->newDirection();
            }
        }
        return XLoadStatus::success();
    }

    // A dolly is linked twice, as an element and into DollyList, where order() later looks it up
    // by its id.
    XLoadStatus dollies() {
        const uint32_t n = in.count32(UINT32_MAX >> 1, dollyBytes);
        if (in.failed())
            return fault("Dollies");
        for (uint32_t k = 0; k < n; ++k) {
            auto* d = new ektDolly;
            ektLinkElement(d);
            ektLink(DollyList, d);
            d->bios = in.s32();
            d->id = in.s32();
            const int w = in.s32();
            d->x = in.s32();
            d->y = in.s32();
            d->state = in.s32();
            if (in.failed())
                return fault("Dollies");
            // The bios names the main bunch of a world 0 to 2; a state past 2 stops the universe step.
            if (d->bios < 0 || d->bios > 2 || d->state < 0 || d->state > 2)
                return fault("Dollies");
            if (!validWorld(w))
                return fault("Dolly World");
            // The world comes before newDirection(), as for the farmers; the direction is not
            // saved here either.
            d->world = WorldTable[w];
            d->newDirection();
        }
        return XLoadStatus::success();
    }

    // The words of an escave or a spot after its shop.
    XLoadStatus townTail(ektTown* t) {
        // The caller has to set t->world first, because the position is checked against its size:
        // a world 2048 wide accepts x from 0 to 2047.
        t->x = in.s32();
        t->y = in.s32();
        if (in.failed())
            return fault("Towns");
        if (t->x < 0 || t->x >= t->world->width)
            return badValue("pos_x");
        if (t->y < 0 || t->y >= t->world->height)
            return badValue("pos_y");
        t->busy = in.s32();
        t->gamerVisits = in.s32();
        if (XLoadStatus s = items(t->treasure); !s)
            return s;
        // The count of the trade links stands before the two task words and the links themselves
        // after them, so it is kept until the loop below.
        const uint32_t links = in.count32(UINT32_MAX >> 1, linkBytes);
        t->tasksDone = in.s32();
        // Blocks up to version 11 have no snapshot word. Reading one there would shift all that
        // follows, so the snapshot starts equal to the total.
        t->tasksDoneSnapshot = version > 11 ? in.s32() : t->tasksDone;
        if (in.failed())
            return fault("Towns");
        t->goodsCount = static_cast<int>(links);
        for (uint32_t k = 0; k < links; ++k) {
            auto* link = new ektTradeItem;
            ektLink(t->goods, link);
            link->type = in.s32();
            // Kept as a name for now, since the destination may be a town not read yet;
            // ektLinkAllGoods resolves it from run() once all lists exist.
            link->destination = ektLoadString(in);
            if (in.failed())
                return fault("Towns");
            if (link->type < 0 || link->type >= ItemTypeCount)
                return fault("Item Type");
        }
        for (int& p : t->passengers)
            p = in.s32();
        // Two later additions to the block: visitPassengers came with version 8 and passengerLock
        // with version 9; older blocks start both at 0.
        t->visitPassengers = version > 7 ? in.s32() : 0;
        t->passengerLock = version >= 9 ? in.s32() : 0;
        return in.failed() ? fault("Towns") : XLoadStatus::success();
    }

    // Serves both lists. The escaves must be read first, because the number of escaves in a world
    // tells whether its spots have a shop in the block.
    template <class T> XLoadStatus towns(T*& head, bool spots) {
        const uint32_t n = in.count32(UINT32_MAX >> 1, townBytes);
        if (in.failed())
            return fault("Towns");
        for (uint32_t k = 0; k < n; ++k) {
            auto* t = new T;
            ektLink(head, t);
            t->name = ektLoadString(in);
            const std::string world = ektLoadString(in);
            if (in.failed())
                return fault("Towns");
            t->world = ektFindByName(WorldList, world.c_str());
            if (!t->world)
                return badValue("World Name");
            // An escave has a shop record in every case, a spot just where its world has an
            // escave. For other spots the stream goes straight on to the position, and t->shop is
            // not set here.
            if (!spots || t->world->escaveCount > 0)
                if (XLoadStatus s = shop(t->shop); !s)
                    return s;
            if (XLoadStatus s = townTail(t); !s)
                return s;
            // Counted after the record has been read whole; the test above relies on escaveCount
            // when the spots are read.
            if (spots)
                ++t->world->spotCount;
            else
                ++t->world->escaveCount;
        }
        return XLoadStatus::success();
    }

    // A passage belongs to the world it leads from: its position is checked against that world's
    // size and it is counted there alone.
    XLoadStatus passages() {
        const uint32_t n = in.count32(UINT32_MAX >> 1, passageBytes);
        if (in.failed())
            return fault("Passages");
        for (uint32_t k = 0; k < n; ++k) {
            auto* p = new ektPassage;
            ektLink(PassageList, p);
            p->name = ektLoadString(in);
            const std::string from = ektLoadString(in);
            const std::string to = ektLoadString(in);
            p->x = in.s32();
            p->y = in.s32();
            p->closed = in.s32();
            if (in.failed())
                return fault("Passages");
            p->from = ektFindByName(WorldList, from.c_str());
            p->to = ektFindByName(WorldList, to.c_str());
            if (!p->from || !p->to)
                return badValue("World Name");
            if (p->x < 0 || p->x >= p->from->width)
                return badValue("pos_x");
            if (p->y < 0 || p->y >= p->from->height)
                return badValue("pos_y");
            ++p->from->passageCount;
        }
        return XLoadStatus::success();
    }

    XLoadStatus bunches() {
        const uint32_t n = in.count32(UINT32_MAX >> 1, bunchBytes);
        if (in.failed())
            return fault("Bunches");
        // The file stays open over the whole loop, as each call takes the next record of
        // bunches.prm along with the saved words. The bunches in the block must therefore stand in
        // the order of that file.
        PrmFile file;
        if (XLoadStatus s = ektOpenParameterFile(file, "bunches.prm"); !s)
            return s;
        for (uint32_t k = 0; k < n; ++k)
            if (XLoadStatus s = ektReadBunchAgain(in, file, version); !s)
                return s;
        return XLoadStatus::success();
    }

    // One order: the target by its type, the orders of old versions emptied.
    XLoadStatus order(ektTovrel* t, int index) {
        // Requires the tovrel's kind, world and position to be loaded, as some targets depend on
        // them. Each case must consume exactly the text and words that its type and version carry.
        ektOrder& o = t->orders[index];
        o.state = in.s32();
        o.mode = in.s32();
        o.targetType = in.s32();
        o.target = nullptr;
        if (in.failed())
            return fault("Tovrels");
        // An order without a target to travel to is the empty order (state 0, mode 1), wherever it stands.
        auto empty = [&o](bool skipText, XReader& r) {
            if (skipText)
                ektLoadString(r);
            o = ektOrder{};
        };
        // An order toward a town or passage whose name is not found keeps a null target and is no
        // failure, while a missing dolly or farmer stops the load.
        switch (o.targetType) {
        case EKT_TARGET_ESCAVE:
        case EKT_TARGET_SPOT:
        case EKT_TARGET_PASSAGE: {
            const std::string name = ektLoadString(in);
            if (o.targetType == EKT_TARGET_ESCAVE)
                o.target = ektFindByName(EscaveList, name.c_str());
            else if (o.targetType == EKT_TARGET_SPOT)
                o.target = ektFindByName(SpotList, name.c_str());
            else
                o.target = ektFindByName(PassageList, name.c_str());
            break;
        }
        case EKT_TARGET_DOLLY: {
            // The text is read just to move past it; the dolly is found by its id, which needs
            // dollies() to have run.
            ektLoadString(in);
            const int id = in.s32();
            if (in.failed())
                return fault("Tovrels");
            for (ektDolly* d = DollyList; d && !o.target; d = ektNext(d))
                if (d->id == id)
                    o.target = d;
            if (!o.target)
                return badValue("Dolly");
            break;
        }
        case EKT_TARGET_TOVREL:
            ektLoadString(in);
            // Only a tovrel of kind EKT_GAMER has an id word here. For the others the target stays
            // null, and run() later calls huntGamer() for the hunters.
            if (t->kind == EKT_GAMER)
                pending.push_back({t, index, in.s32()});
            break;
        case EKT_TARGET_ITEM:
            // Written with its empty text; it has no target to come back to.
            empty(true, in);
            break;
        case EKT_TARGET_FLY_FARMER:
            ektLoadString(in);
            if (in.failed())
                return fault("Tovrels");
            // A farmer has no id in the block, so it is looked up from the tovrel's own position
            // in its world.
            o.target = t->world->get_anymal(t->x, t->y, 3);
            if (!o.target)
                return XLoadStatus::failure("ektTovrel::load - bad FlyFarmer");
            break;
        // These types come back as empty orders, but their text must still be skipped where the
        // version wrote one: type 15 carries a text in version 3 and none in version 4.
        case 11:
            empty(version < 1, in);
            break;
        case 12:
        case 13:
            empty(version == 1, in);
            break;
        case 15:
            empty(version < 4, in);
            break;
        case 16:
        case 17:
            empty(version < 5, in);
            break;
        case EKT_TARGET_EMPTY:
            empty(true, in);
            break;
        default:
            empty(false, in);
            break;
        }
        return in.failed() ? fault("Tovrels") : XLoadStatus::success();
    }

    // Reads one tovrel in the order the later parts need: kind, world and position come before the
    // eight orders.
    XLoadStatus tovrel(ektTovrel* t) {
        t->id = in.s32();
        t->aggression = in.s32();
        t->status = in.s32();
        t->kind = in.s32();
        const int w = in.s32();
        const uint8_t hasCar = in.u8();
        if (in.failed())
            return fault("Tovrels");
        if (!validWorld(w))
            return fault("Tovrel World");
        t->world = WorldTable[w];
        // The byte is a plain 0 or 1; another value means the stream is out of step, and a car
        // must not be read on its word.
        if (hasCar > 1)
            return fault("Tovrels");
        if (hasCar)
            if (XLoadStatus s = car(t->car); !s)
                return s;
        if (XLoadStatus s = items(t->cargo); !s)
            return s;
        const std::string bunchTown = ektLoadString(in);
        const std::string escave = ektLoadString(in);
        const std::string spot = ektLoadString(in);
        const std::string passage = ektLoadString(in);
        t->x = in.s32();
        t->y = in.s32();
        t->random3 = in.s32();
        if (in.failed())
            return fault("Tovrels");
        // The bunch is saved as the name of an escave and taken from there, so bunches() has to
        // come first. A name that is not found leaves the bunch null.
        ektEscave* home = ektFindByName(EscaveList, bunchTown.c_str());
        t->bunch = home ? home->bunch : nullptr;
        t->escave = home;
        t->escave = ektFindByName(EscaveList, escave.c_str());
        t->spot = ektFindByName(SpotList, spot.c_str());
        t->passage = ektFindByName(PassageList, passage.c_str());
        for (int k = 0; k < 8; ++k)
            if (XLoadStatus s = order(t, k); !s)
                return s;
        t->speed = in.s32();
        if (in.failed())
            return fault("Tovrels");
        // The countdown is not part of the block; every loaded tovrel starts with 1.
        t->countdown = 1;
        // A thief stays one only while its cargo holds an item of kind 7; without such loot it
        // comes back as a bandit.
        if (t->kind == EKT_THIEF) {
            bool loot = false;
            for (const ektItem* i = t->cargo; i && !loot; i = ektNext(i))
                loot = ItemTypeTable[i->type]->kind == 7;
            if (!loot)
                t->kind = EKT_BANDIT;
        }
        return XLoadStatus::success();
    }

    // When more than one record has the kind EKT_GAMER, the last one read becomes the Gamer.
    XLoadStatus tovrels() {
        const uint32_t n = in.count32(UINT32_MAX >> 1, tovrelBytes);
        if (in.failed())
            return fault("Tovrels");
        ektTovrel* gamer = nullptr;
        for (uint32_t k = 0; k < n; ++k) {
            auto* t = new ektTovrel;
            ektLinkElement(t);
            if (XLoadStatus s = tovrel(t); !s)
                return s;
            if (t->kind == EKT_GAMER)
                gamer = t;
        }
        // Orders toward the Gamer that belong to another kind-1 record stay without target.
        std::erase_if(pending, [gamer](const PendingTarget& p) { return p.tovrel != gamer; });
        // The steps after this one read Gamer->world and the Gamer's orders without a test, so a
        // block without a Gamer must fail here.
        if (!gamer)
            return XLoadStatus::failure("uniTovrLoad : Gamer not FOUND");
        Gamer = gamer;
        return XLoadStatus::success();
    }

    // The Gamer's orders of type TOVREL take their targets by id.
    XLoadStatus bindGamerTargets() {
        for (const PendingTarget& p : pending) {
            ektTovrel* target = nullptr;
            // The list mixes element kinds; type 2 marks a tovrel and has to be tested before the
            // cast.
            for (ektElement* e = ElementList; e && !target; e = e->next)
                if (e->type == 2 && static_cast<ektTovrel*>(e)->id == p.id)
                    target = static_cast<ektTovrel*>(e);
            if (!target)
                return XLoadStatus::failure("UpDateAllTarger - dont find target");
            Gamer->orders[p.order].target = target;
        }
        // Cleared after the loop, so that all ids are still the saved ones while the orders are
        // matched. tasks() then searches with the Gamer's id at 0.
        Gamer->id = 0;
        return XLoadStatus::success();
    }

    // The tasks themselves come from tabutask.prm; the block adds their state and progress,
    // matched by list position alone. It has to run after tovrels(), because a task aimed at a
    // rival finds it by id.
    XLoadStatus tasks() {
        const ektEscave* world2Main = WorldTable[2] ? WorldTable[2]->mainTown() : nullptr;
        int number = 0;
        for (ektTabuTaskType* task = TaskList; task; task = ektNext(task), ++number) {
            task->state = in.s32();
            // A race's place asked for comes from the file when the task has no pairs to save it in.
            const int raceFirst = task->targetType == EKT_TARGET_RACE && task->count == 0 ? task->progress[0] : 0;
            for (int& p : task->progress)
                p = 0;
            task->progress[0] = raceFirst;
            // Up to version 2 each task saved one progress word. Versions 3 to 5 did so just for
            // tasks from the first one of world 2's main town on: if that is 40, task 39 reads
            // count words and task 40 reads one.
            const bool oneWord = version <= 2 || (version <= 5 && world2Main && number >= world2Main->firstTask);
            if (oneWord)
                task->progress[0] = in.s32();
            else
                for (int i = 0; i < task->count; ++i)
                    task->progress[i] = in.s32();
            // The rival's id is in the block only for a task whose state is not 0. When no tovrel
            // has that id, the place stays as it was.
            if (task->targetType == EKT_TARGET_TOVREL && task->state != 0) {
                const int id = in.s32();
                for (ektElement* e = ElementList; e; e = e->next)
                    if (e->type == 2 && static_cast<ektTovrel*>(e)->id == id) {
                        task->place = static_cast<ektTovrel*>(e);
                        break;
                    }
            }
            if (in.failed())
                return fault("Tasks");
        }
        // The block always has room for ektSavedTaskSlots tasks; each slot without a task takes
        // two words, which are passed over.
        for (int k = number; k < ektSavedTaskSlots; ++k) {
            in.s32();
            in.s32();
        }
        return in.failed() ? fault("Tasks") : XLoadStatus::success();
    }

    XLoadStatus gamerResult() {
        for (int32_t& w : GamerResult.words)
            w = in.s32();
        for (int k = 0; k < ektGamerResultPadding; ++k)
            in.s32();
        if (in.failed())
            return fault("GamerResult");
        // Words 2 to 5 are brought into 0 to 1000: -5 becomes 200, 1500 becomes 1000, and 0 stays
        // 0.
        for (int k = 2; k <= 5; ++k) {
            if (GamerResult.words[k] < 0)
                GamerResult.words[k] = 200;
            else if (GamerResult.words[k] > 1000)
                GamerResult.words[k] = 1000;
        }
        return XLoadStatus::success();
    }

    XLoadStatus typeState() {
        const int third = MechosGroupCount[2];
        // Only the types of the third group, which stand last in the table, have a variant in the
        // block. With 20 types and 5 in that group these are 15 to 19.
        for (int t = MechosTypeCount - third; t < MechosTypeCount; ++t) {
            const int variant = in.s32();
            // The variant picks one of the type's four models.
            if (in.ok() && (variant < 0 || variant > 3))
                return fault("Type state");
            MechosTypeTable[t]->variant = variant;
        }
        for (int t = 0; t < MechosTypeCount; ++t) {
            MechosTypeTable[t]->owned = in.s32();
            MechosTypeTable[t]->kills = in.s32();
        }
        // A version 0 block holds 64 words whatever the number of types; those beyond the last
        // type are read and dropped.
        const int stored = version <= 0 ? oldTypeSlots : ItemTypeCount;
        for (int t = 0; t < stored; ++t) {
            const int gained = in.s32();
            if (t < ItemTypeCount)
                ItemTypeTable[t]->gained = gained;
        }
        return in.failed() ? fault("Type state") : XLoadStatus::success();
    }

    // The order of the steps is that of the block, with the parameter files read in between where
    // the next step needs their tables. Moving a step that reads from the stream breaks every
    // load.
    XLoadStatus run() {
        version = in.s32();
        if (in.failed())
            return fault("Version");
        // Tested before anything is built, since all later choices of what to read depend on the
        // version.
        if (version < 0 || version > UNIVERSE_SAVE_VERSION)
            return XLoadStatus::failure(ektSaveBlockFault, "Version", 1, version);
        ektActIntVersion = version;
        CycleCheckRequest = version > 12 ? in.s32() : 0;
        if (in.failed())
            return fault("Version");
        // Items, cars and shops check their types against these tables and size their rows by
        // them, so the tables come before the first record.
        if (XLoadStatus s = ektReadTypesAgain(); !s)
            return s;
        for (auto step : {&Loader::worlds, &Loader::dollies})
            if (XLoadStatus s = (this->*step)(); !s)
                return s;
        if (XLoadStatus s = towns(EscaveList, false); !s)
            return s;
        if (XLoadStatus s = towns(SpotList, true); !s)
            return s;
        for (auto step : {&Loader::passages, &Loader::bunches})
            if (XLoadStatus s = (this->*step)(); !s)
                return s;
        // Takes its place after the towns and bunches and before tasks(), which walks the TaskList
        // made here.
        if (XLoadStatus s = ektReadFile("tabutask.prm", ektReadTasks); !s)
            return s;
        if (XLoadStatus s = ektBuildWorldArrays(); !s)
            return s;
        if (XLoadStatus s = tovrels(); !s)
            return s;
        // A separate pass, because a hunter may stand before the Gamer in the block and
        // huntGamer() needs the Gamer to be known.
        for (ektElement* e = ElementList; e; e = e->next) {
            if (e->type != 2 || static_cast<ektTovrel*>(e)->kind != EKT_HUNTER)
                continue;
            auto* t = static_cast<ektTovrel*>(e);
            // A hunter far from the Gamer needs a way of passages toward it.
            const int gw = Gamer->world->index;
            // With the Gamer in world 5 no way is asked for; with the Gamer in world 1 a hunter in
            // another world must have one, or the load fails.
            if (t->world != Gamer->world && (gw < 4 || gw > 9) && !ektWayExists(t->world, Gamer->world))
                return fault("Tovrels");
            t->huntGamer();
        }
        if (XLoadStatus s = bindGamerTargets(); !s)
            return s;
        if (XLoadStatus s = tasks(); !s)
            return s;

        const int world = in.s32();
        const int carType = in.s32();
        if (in.failed())
            return fault("CurrentWorld");
        if (!validWorld(world))
            return fault("CurrentWorld");
        // A car type of -1 is accepted beside the valid indexes; both words are checked before
        // either global is set.
        if (carType < -1 || carType >= MechosTypeCount)
            return fault("ArrivalCarType");
        CurrentWorld = world;
        ArrivalCarType = carType;
        // Needs the complete escave and spot lists, as the trade links still hold their
        // destinations as names.
        if (XLoadStatus s = ektLinkAllGoods(); !s)
            return s;
        // These cycle values are not saved but worked out from the bunch of the main town in the
        // Gamer's world. A world without such a town or bunch gets cycle 0 and NoCycleLeft 0.
        const ektEscave* main = Gamer->world->mainTown();
        CurrentCycle = main && main->bunch ? main->bunch->currentCycle : 0;
        NoCycleLeft = main && main->bunch && ektBunchIsFinished(main->bunch) ? 1 : 0;
        ArrivalNoCycleLeft = NoCycleLeft;

        // A stream that ended early is reported as a fault of the block; otherwise the clock's own
        // status is passed on.
        if (XLoadStatus s = ektClock.load(in); !s)
            return in.failed() ? fault("Clock") : s;
        if (XLoadStatus s = gamerResult(); !s)
            return s;
        if (XLoadStatus s = typeState(); !s)
            return s;
        // Blocks before version 11 have no colour, so the value already in UniquePoponkaColour
        // goes through the range test below.
        if (version > 10) {
            UniquePoponkaColour = in.s32();
            if (in.failed())
                return fault("Colour");
        }
        // The colour is one of four; a value outside them is drawn anew.
        if (UniquePoponkaColour < 0 || UniquePoponkaColour > 3)
            UniquePoponkaColour = ektRandom(4);
        // Comes last because it fills the price rows of shops found by town name, which have to
        // exist by then.
        return ektReadFile("price.prm", ektReadPrices);
    }
};

}  // namespace

namespace {

// The live universe while a saved one is read in its place.
ektUniverseHold liveAside;

}  // namespace

// On success the new universe is in place while the old one waits in liveAside, so the caller must
// follow with ektCommitUniverseBlock to keep it or ektDiscardUniverseBlock to go back. On failure
// the old one has already been put back.
XLoadStatus ektReadUniverseBlock(XReader& in) {
    // There is a single hold, so a universe still waiting from an earlier read is put back before
    // the live one is set aside again.
    ektDiscardUniverseBlock();
    ektSetUniverseAside(liveAside);
    // Neither of these is in the block, so a loaded universe starts without a town transition and
    // with the toggle at 0.
    TownTransition.clear();
    HalfStepToggle = 0;
    Loader loader(in);
    XLoadStatus s = loader.run();
    if (!s)
        ektDiscardUniverseBlock();
    return s;
}

// Without a universe on hold it returns at once, so a second commit changes nothing.
void ektCommitUniverseBlock() {
    if (!liveAside.held)
        return;
    ektFreeUniverseAside(liveAside);
    // The cycle palettes belong to the main town of the current world, which the load may have
    // changed; the old ones are freed before those of the new world are read.
    free_world_palettes();
    load_world_palettes();
}

void ektDiscardUniverseBlock() { ektPutUniverseBack(liveAside); }

// Reads and commits in one step, for a caller that has nothing else to check before giving up the
// old universe.
XLoadStatus ektLoadUniverse(XReader& in) {
    XLoadStatus s = ektReadUniverseBlock(in);
    if (s)
        ektCommitUniverseBlock();
    return s;
}

// The same load for callers that can't go on after a failure: xtAbortOnFailure receives the
// status.
void uniTovrLoad(XReader& in) { xtAbortOnFailure(ektLoadUniverse(in)); }

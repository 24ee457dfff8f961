// The items of a world: crypts filled and the universe's items laid out when it opens, kept or given back when it
// closes; the universe's item events (kind changes, task refreshes) and the world view's item queries.
#include "core/current_world.h"
#include "core/game_random.h"
#include "core/sin_tables.h"
#include "core/view_state.h"
#include "dynamics/moving_object.h"
#include "world/crypt_tables.h"
#include "world/ai_message.h"
#include "terrain/map_geometry.h"
#include "core/sound_effects.h"
#include "core/sound_ids.h"
#include "world/interface_calls.h"
#include "network/net_connect.h"
#include "world/unit_calls.h"
#include "world/universe_calls.h"
#include "world/items_dispatcher.h"
#include "world/sensor_data.h"

namespace {

// Runs a world's items from opening to closing and answers the universe's and the view's questions
// about them. On opening, full crypts hand items to worldCreateItem and place_world_items lays out
// what worldTakeItems returns; on closing, each map item is created again for this world or given
// back, then removed. Between the two, change_item_kind and the refresh functions walk both the
// map list and the units' cargos. Crypt state is shared with the network spawner through
// cryptTables. This lookup gives null for a CurrentWorld outside the tables, which callers must
// test.
CryptTable* current_crypts() {
    return CurrentWorld >= 0 && CurrentWorld < CRYPT_WORLD_COUNT ? &cryptTables[CurrentWorld] : nullptr;
}

// Crypts whose contents wait to be taken: types 3 and 5, and type 4 holding item type 41.
bool refilling_crypt(const SensorDataType& c) {
    return c.sensorType == 3 || c.sensorType == 5 || (c.sensorType == 4 && c.contents == 41);
}

int32_t random_raw() {
    gameRandomState = gameRandomStep(gameRandomState);
    return static_cast<int32_t>(gameRandomState);
}

}  // namespace

void ItemsDispatcher::open(Parser& levelList) {
    UnitList::open(&levelList);
    for (StuffObject* item : allItems) item->Open();
    dropOffset[0] = 83;
    dropOffset[1] = dropOffset[2] = 0;
    // A network world opens without items of its own; spawn_network_items brings them in later.
    if (net_game_on) return;
    fill_crypts();
    place_world_items();
}

void ItemsDispatcher::place_world_items() {
    // The null unit and final 0 lay the item on the map without a carrier.
    for (const WorldItemRecord& it : worldTakeItems())
        place_item(it.x, it.y, it.placement, it.type, it.param1, it.param2, nullptr, 0);
}

void ItemsDispatcher::fill_crypts() {
    CryptTable* table = current_crypts();
    if (!table) return;
    for (int i = 0; i < table->count; ++i) {
        const SensorDataType& c = table->records[i];
        // Crypts with state 0 are empty and yield nothing.
        if (!c.state) continue;
        switch (c.sensorType) {
        case 1: case 7: {
            worldCreateItem(c.x, c.y, c.z, worldRandomItemType(c.sensorType), CurrentWorld);
            break;
        }
        case 2: case 6:
            for (int t = 0; t < 5; ++t) {
                const int32_t r = static_cast<int32_t>(gameRandom(100));
                // Each of the five tries passes when the draw does not exceed the luck: at luck 30
                // a draw of 30 makes an item and 31 does not.
                if (worldLuck() < r) continue;
                const int32_t kindDraw = random_raw();
                // One draw in eight, when the low three bits are zero, picks from the list of type
                // 6 instead of type 2.
                const int type = worldRandomItemType((kindDraw & 7) == 0 ? 6 : 2);
                const int32_t a1 = random_raw() & 4095, a2 = random_raw() & 4095;
                const int iy = c.y + static_cast<int>((20LL * sinTable16[a1]) >> 16);
                const int ix = c.x + static_cast<int>((20LL * cosTable16[a2]) >> 16);
                worldCreateItem(ix, iy, c.z, type, CurrentWorld);
            }
            break;
        default:
            // The other crypt types hold one definite item, named by contents, rather than a
            // random one.
            worldCreateItem(c.x, c.y, c.z, c.contents, CurrentWorld);
            break;
        }
    }
}

void ItemsDispatcher::close() {
    worldDropItems();
    if (net_game_on) {
        // Back to the pool without a delete event: the items stay on the maps of the players still in the world.
        for (BaseObject* p = tail; p;) {
            auto* item = static_cast<StuffObject*>(p);
            // The next link is read before the item is disconnected and pushed to its pool, since
            // both may reuse the links.
            p = p->older;
            item->stop_light();
            disconnect_item(item);
            item->carrier = nullptr;
            item->Status = STATUS_REMOVE;
            if (item->owner) item->owner->push(item);
        }
    } else {
        close_single();
    }
    for (StuffObject* item : allItems) item->Close();
}

void ItemsDispatcher::close_single() {
    CryptTable* table = current_crypts();
    // Cleared before the walk over the items, because the walk sets state back to 1 for crypts
    // matched by a held item. Done later, it would wipe those marks.
    if (table)
        for (int i = 0; i < table->count; ++i)
            if (refilling_crypt(table->records[i])) table->records[i].state = 0;
    const bool world = worldCurrentKnown() != 0;
    const WorldClockTime clock = worldClockTime();
    for (BaseObject* p = tail; p;) {
        auto* item = static_cast<StuffObject*>(p);
        p = p->older;
        bool keep = false;
        // A caught dolly is freed first and then kept for this world like an ordinary item.
        if (item->itemCode == ITEM_DOLLY_CAUGHT) {
            item->free_dolly();
            keep = true;
        } else if (item->dropMode == DROP_HELD) {
            for (int i = 0; table && i < table->count; ++i) {
                SensorDataType& c = table->records[i];
                // A held item belongs to a crypt, so it is not created again: the crypt's state
                // remembers it, and fill_crypts makes it anew at the next opening.
                if (!refilling_crypt(c) || c.contents != item->itemType) continue;
                if (wrapDY(c.y - item->y) < item->BaseObject::radius && wrapDX(c.x - item->x) < item->BaseObject::radius)
                    c.state = 1;
            }
        } else {
            const int32_t r = static_cast<int32_t>(gameRandom(100));
            const int k = item->itemCode;
            // These two kinds stay in the world whatever the draw says; the kinds in the next
            // branch go back to the universe whatever it says.
            if (k == 72 || k == 61) {
                keep = true;
            } else if ((k >= 62 && k <= 64) || k == 68 || k == 71) {
                // param1 and charges go along, so the universe gets the item back with its present
                // values.
                worldReturnItem(item->itemType, item->param1, item->charges);
            } else if (CurrentWorld >= 0 && CurrentWorld <= 3 && clock.hour != item->dropHour &&
                       worldLuck() <= r) {
                worldReturnItem(item->itemType, item->param1, item->charges);
            } else {
                keep = true;
            }
        }
        if (keep && world) {
            worldCreateItemWith(item->x, item->y, 2048, item->itemType, CurrentWorld, item->param1, item->charges);
        }
        // Comes last, as the lines above still read the item's fields.
        remove_item(item);
    }
    // From day 16 on, each closing may also empty crypts, in whichever world they lie.
    if (worldClockTime().day > 15) late_day_emptying();
}

void ItemsDispatcher::late_day_emptying() {
    // Empties at most one full crypt of the given type, the first in world and table order, and
    // gives its contents back. The return leaves both loops.
    auto empty_first = [](int type) {
        for (int w = 0; w < CRYPT_WORLD_COUNT; ++w)
            for (int i = 0; i < cryptTables[w].count; ++i) {
                SensorDataType& c = cryptTables[w].records[i];
                if (c.sensorType != type || !c.state) continue;
                c.state = 0;
                worldReturnItem(c.contents, 0, 0);
                return;
            }
    };
    // The links are asked about only when the draw is 0. If one of the four exists, no type 5
    // crypt is emptied; the type 3 draw below is made regardless.
    if (gameRandom(3) == 0 && !interfaceCalls.worldLinkExist(0, 6, 0) && !interfaceCalls.worldLinkExist(1, 4, 0) &&
        !interfaceCalls.worldLinkExist(2, 5, 0) && !interfaceCalls.worldLinkExist(2, 9, 0))
        empty_first(5);
    if (gameRandom(3) == 0) empty_first(3);
}

// ---- the universe's item events ----

int change_item_kind(int from, int to) {
    ItemsDispatcher& d = itemsDispatcher;
    for (BaseObject* p = d.tail; p;) {
        auto* item = static_cast<StuffObject*>(p);
        p = p->older;
        if (item->itemType == from) {
            // The world lets go of the object before it returns to the dispatcher, the same order
            // as for cargo items below.
            worldReleaseObject(item, 0);
            d.remove_item(item);
        }
    }
    int playerChanged = 0;
    TovrelUnit* player = worldPlayerUnit();
    for (BaseObject* p = worldUnitsTail(); p; p = p->older) {
        TovrelUnit* unit = worldUnitOf(p);
        if (to != -1) {
            // Type 34 is guarded by kind 32 and type 37 by kind 28. A unit carrying three or more
            // of the guard kind is skipped whole and keeps its items unchanged.
            const int guardKind = from == 34 ? 32 : (from == 37 ? 28 : -1);
            if (guardKind >= 0) {
                int n = 0;
                for (StuffObject* c = *worldUnitCargo(unit).first; c; c = c->cargoNext)
                    if (c->itemCode == guardKind) ++n;
                if (n >= 3) continue;
            }
        }
        for (StuffObject* c = *worldUnitCargo(unit).first; c;) {
            // Read before the item can leave the cargo, after which its cargoNext may no longer
            // lead on.
            StuffObject* next = c->cargoNext;
            if (c->itemType == from) {
                if (to == -1) {
                    // As a deleted item leaves its carrier: the player's also leaves its slot and position.
                    worldReleaseObject(c, 0);
                    worldUnitItemRemoved(unit, c);
                    if (unit == player) {
                        worldReleaseActiveItem(c);
                        interfaceCalls.removeItem(c);
                    }
                    cargo_remove(*unit, c);
                    d.remove_item(c);
                } else {
                    c->itemType = to;
                    // itemCode depends on itemType, so it is recomputed before the interface
                    // redraws the item.
                    c->recompute_kind();
                    if (unit == player) interfaceCalls.refreshItem(c);
                }
                if (unit == player) playerChanged = 1;
            }
            c = next;
        }
    }
    // The four types map to consecutive messages: from 36 posts AI_MSG_ITEM_RETYPED_FIRST + 2. A
    // plain removal posts none.
    if (playerChanged && to != -1 && from >= 34 && from <= 37)
        aiMessageQueue.post(AI_MSG_ITEM_RETYPED_FIRST + (from - 34), 0, 255, 0);
    return playerChanged;
}

namespace {

// Recomputes the kind of an item whose task changed; the failed and succeeded letters sound and colour.
void refresh_one(StuffObject* item, bool onMap, bool players) {
    const int before = item->itemCode;
    item->recompute_kind();
    // Sounds play on the change alone, so an item already failed or done stays silent when
    // refreshed again.
    if (item->itemCode != before) {
        if (item->itemCode == 'G') soundPlay(SOUND_FAILED, 0, 0);
        if (item->itemCode == 'H') soundPlay(SOUND_SUCCESS, 0, 0);
    }
    if (onMap && (item->itemCode == 'G' || item->itemCode == 'H')) item->set_kind_color();
    if (players) interfaceCalls.refreshItem(item);
}

// The step may alter the item and returns whether it needs a refresh. It is called on map items
// first, then on each unit's cargo; the interface hears just of the player's items.
template <class Step>
void refresh_all(Step step) {
    for (BaseObject* p = itemsDispatcher.tail; p; p = p->older) {
        auto* item = static_cast<StuffObject*>(p);
        if (step(*item)) refresh_one(item, true, false);
    }
    TovrelUnit* player = worldPlayerUnit();
    for (BaseObject* p = worldUnitsTail(); p; p = p->older) {
        TovrelUnit* unit = worldUnitOf(p);
        for (StuffObject* c = *worldUnitCargo(unit).first; c; c = c->cargoNext)
            if (step(*c)) refresh_one(c, false, unit == player);
    }
}

}  // namespace

void refresh_items_named(const char* name) {
    // A null or unknown name gives -1 and leaves the items untouched.
    const int w = name ? worldIndexByName(name) : -1;
    if (w < 0) return;
    refresh_all([w](StuffObject& item) {
        // The task check reports no result here, so the values from before it are compared with
        // those after; a difference in either one triggers the refresh.
        const int p1 = item.param1, p2 = item.charges;
        worldCheckItemTask(item.itemType, item.param1, item.charges, w);
        return p1 != item.param1 || p2 != item.charges;
    });
}

void refresh_type30_items(int task, int outcome) {
    refresh_all([task, outcome](StuffObject& item) {
        // The type is tested first, as charges is read as a task reference just for type 30.
        return item.itemType == 30 && worldCheckTaskItem(item.charges, task, outcome) != 0;
    });
}

// ---- the world view ----

int item_kind_near_point(int sx, int sy) {
    int mx = 0, my = 0;
    screen_to_map(sx, sy, mx, my);
    ItemsDispatcher& d = itemsDispatcher;
    // Besides answering the query, this stores the point's offset from the camera in dropOffset,
    // replacing the 83 and 0 set by open, even when no item is hit.
    d.dropOffset[0] = wrapDX(mx - ViewState::cameraX);
    d.dropOffset[1] = wrapDY(my - ViewState::cameraY);
    int kind = -1, top = 0;
    for (BaseObject* p = d.tail; p; p = p->older) {
        auto* item = static_cast<StuffObject*>(p);
        if (!item->Visibility) continue;
        // The radius is widened by one and the edge counts as a hit: with radius 9, an item 6
        // across and 8 down gives 100 against 100 and is found.
        const int64_t dx = wrapDX(mx - item->x), dy = wrapDY(my - item->y), r = item->BaseObject::radius + 1;
        if (dx * dx + dy * dy > r * r) continue;
        // Where items overlap, the highest z wins, and at equal height the first one found. With
        // no hit the result stays -1.
        if (kind == -1 || item->z > top) {
            kind = item->itemCode;
            top = item->z;
        }
    }
    return kind;
}

// The same distance test as for items, edge included, but against the player's body and without
// touching dropOffset. Without a player the answer is false.
bool point_on_player(int sx, int sy) {
    const MovingObject* player = worldPlayerBody();
    if (!player) return false;
    int mx = 0, my = 0;
    screen_to_map(sx, sy, mx, my);
    const int64_t dx = wrapDX(mx - player->x), dy = wrapDY(my - player->y), r = player->BaseObject::radius + 1;
    return dx * dx + dy * dy <= r * r;
}

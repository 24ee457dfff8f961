// Items in a network game: the item state body, the events an item's moves send, the receipt of item events
// and the reconciliation of an item's owner.
#include "world/items_net.h"

#include "core/game_random.h"
#include "core/world_object.h"
#include "dynamics/moving_object.h"
#include "world/interface_calls.h"
#include "terrain/model_catalogue.h"
#include "network/net_buffers.h"
#include "terrain/map_geometry.h"
#include "terrain/vmap.h"
#include "world/unit_calls.h"
#include "world/universe_calls.h"
#include "world/items_dispatcher.h"

namespace {

// Carries item state between players and applies what arrives. item_net_body packs an item into a
// body that the announce functions send behind a create event. Received events reach
// item_net_receive, which finds the item, checks the body and lets fullState or update write it
// in; update ends in item_update_owner, which moves the item between map and cargo. An item has
// two identities, NetID and StuffID: an event is addressed by one and its body brings the other,
// so the pair stays together.
constexpr int DELETE_CODE = 4;
constexpr int CREATE_CODE = 2;
constexpr int UPDATE_CODE = 8;

// The mask also brings a negative y into range, which a sum or a sign-extended 16-bit value from
// the body can give.
int wrap_y(int y) { return y & MapRowMask; }

bool ownUnit(const TovrelUnit* u) { return u && (worldUnitBody(u)->Status & STATUS_DRIVEN_HERE); }

// The item leaves its carrier as a deleted one does: the carrier lets it go and it leaves the cargo.
void leaveCarrier(StuffObject& item) {
    // The unit is told and the player's slot is cleared while the item is still in the cargo; the
    // unlinking comes last. Callers set item.carrier themselves afterwards.
    TovrelUnit* c = item.carrier;
    if (!c) return;
    worldUnitItemRemoved(c, &item);
    if (ownUnit(c)) {
        worldReleaseActiveItem(&item);
        interfaceCalls.removeItem(&item);
    }
    cargo_remove(*c, &item);
}

TovrelUnit* unitOf(int32_t id) { return id ? worldFindUnit(id) : nullptr; }

// The event's address fills one identity and the body's `other` the second, so the sender must put
// in the body the identity it did not address by.
void takeIdentities(StuffObject& item, int32_t id, bool byStuffId, int32_t other) {
    if (byStuffId) {
        item.StuffID = id;
        item.NetID = other;
    } else {
        item.NetID = id;
        item.StuffID = other;
    }
}

void takeFields(StuffObject& item, const ItemNetBody& b) {
    item.z = b.z;
    item.itemCode = b.kind;
    item.param1 = b.param1;
    item.charges = b.param2;
    // Undoes the packing of item_net_body: a mode of 0x81 gives dropMode 1 and thrown 1.
    item.dropMode = b.mode & 0x7F;
    item.thrown = b.mode >> 7;
}

// The full state (code 2) of a new or known item.
void fullState(StuffObject& item, const StuffObject& prototype, int32_t id, bool byStuffId, const ItemNetBody& b,
               int hx, int hy) {
    // A known item is set up anew: it leaves the lists or the cargo it is in first.
    if (item.carrier) cargo_remove(*item.carrier, &item);
    // Must come before the item is connected or given to a unit below, or it would sit in two
    // places at once.
    itemsDispatcher.disconnect_item(&item);
    takeIdentities(item, id, byStuffId, b.other);
    item.ID = ID_ITEM;
    item.CopyPrototype(prototype);
    if (item.model >= 0 && item.model < modelList.count) item.copy_state(modelList.get(item.model));
    item.Status = 0;
    item.set_active(0);
    item.switch_analysis(0);
    item.bobPhase = 0;
    item.light = nullptr;
    takeFields(item, b);
    item.x = hx & 2047;
    item.y = wrap_y(hy);
    item.targetX = item.x;
    item.targetY = item.y;
    item.ownerId = b.owner;
    item.set_kind_color();
    item.timer = 0;
    item.baitSet = 1;
    item.jump_charge = (item.itemCode == ITEM_RACE_1A || item.itemCode == ITEM_RACE_1B) ? 255 : 0;
    item.carrier = nullptr;
    item.Status |= STATUS_OFF_MAP;
    if (item.ownerId) {
        if (TovrelUnit* u = unitOf(item.ownerId)) {
            worldUnitAddItem(u, &item);
            item.carrier = u;
        } else {
            // An owner not known here leaves the item in the map list with STATUS_OFF_MAP set,
            // where item_net_find still reaches it and a later update can try the owner again.
            itemsDispatcher.connect_item(&item);
        }
        return;
    }
    itemsDispatcher.connect_item(&item);
    switch (item.dropMode) {
    case 1: {
        item.place(1, item.x, item.y, item.z, 0, 0, 0);
        // A draw of 0 throws the item 150 to one side and a draw of 299 throws it 149 to the
        // other. The mask wraps the map edge: x 2040 with a draw of 100 gives 2090, which becomes
        // 42.
        const int tx = (item.x + 150 - static_cast<int>(gameRandom(300))) & 2047;
        const int ty = wrap_y(item.y + 150 - static_cast<int>(gameRandom(300)));
        item.throw_to(item.x, item.y, item.z, tx, ty);
        break;
    }
    case 2:
        item.switch_analysis(1);
        item.place(1, item.x, item.y, item.z, 0, 0, 0);
        break;
    case 0: item.place(4, item.x, item.y, item.z, item.BaseObject::radius / 2, 0, 0); break;
    default: item.place(1, item.x, item.y, item.z, 0, 0, 0); break;
    }
    item.check_visible();
}

void update(StuffObject& item, int32_t id, bool byStuffId, const ItemNetBody& b, int hx, int hy) {
    takeIdentities(item, id, byStuffId, b.other);
    if (!byStuffId) item.check_visible();
    takeFields(item, b);
    item.timer = b.timer;
    item.set_kind_color();
    // The body holds where the item is, the event header where it is heading; fullState, by
    // contrast, starts the item at the header's position.
    item.x = b.x & 2047;
    item.y = wrap_y(b.y);
    item.targetX = hx & 2047;
    item.targetY = wrap_y(hy);
    item.ownerId = b.owner;
    // A free item whose Visibility is zero needs no shown movement, so it goes straight to its
    // target.
    if (!item.carrier && !item.ownerId && !item.Visibility) {
        item.x = item.targetX;
        item.y = item.targetY;
    }
    // Marks the owner as unsettled. item_update_owner clears the mark, except when the owner's
    // unit is not found.
    item.Status |= STATUS_OFF_MAP;
    item_update_owner(item, 1);
}

// The set-up and placement of a drop, without compass, cargo, lists, AI queue and network events.
void lieDown(StuffObject& item) {
    item.stop_light();
    item.Status = 0;
    item.check_visible();
    item.bobPhase = 0;
    item.switch_analysis(0);
    item.set_kind_color();
    item.place(1, item.x, item.y, item.z, 0, 0, 0);
    if (item.thrown) item.throw_to(item.x, item.y, item.z, item.targetX, item.targetY);
    // Without Visibility the throw is not played out: the item is put at its target and placed a
    // second time there.
    if (!item.Visibility) {
        item.x = item.targetX & 2047;
        item.y = wrap_y(item.targetY);
        item.place(1, item.x, item.y, item.z, 0, 0, 0);
    }
    item.wasVisible = item.Visibility;
}

}  // namespace

// The order and widths here must match read() exactly: 1+4+2+1+4+4+1+2+2+2+4 makes the 27 bytes of
// SIZE.
void ItemNetBody::write(XBuffer& out) const {
    out.put(device);
    out.put(other);
    out.put(z);
    out.put(kind);
    out.put(param1);
    out.put(param2);
    out.put(mode);
    out.put(timer);
    out.put(x);
    out.put(y);
    out.put(owner);
}

bool ItemNetBody::read(XReader& in) {
    // Checked before the first field is taken, so a short body leaves this struct as it was.
    if (in.remaining() < static_cast<size_t>(SIZE)) return false;
    device = in.u8();
    other = in.s32();
    z = in.s16();
    kind = in.u8();
    param1 = in.s32();
    param2 = in.s32();
    mode = in.u8();
    timer = in.s16();
    x = in.s16();
    y = in.s16();
    owner = in.s32();
    return !in.failed();
}

ItemNetBody item_net_body(const StuffObject& item, int32_t other) {
    ItemNetBody b;
    b.device = static_cast<uint8_t>(item.deviceIndex);
    b.other = other;
    b.z = static_cast<int16_t>(item.z);
    b.kind = static_cast<uint8_t>(item.itemCode);
    b.param1 = item.param1;
    b.param2 = item.charges;
    // Drop mode and thrown flag share one byte, so a drop mode above 127 would lose its upper
    // bits.
    b.mode = static_cast<uint8_t>((item.dropMode & 0x7F) | (item.thrown ? 0x80 : 0));
    b.timer = static_cast<int16_t>(item.timer);
    b.x = static_cast<int16_t>(item.x);
    b.y = static_cast<int16_t>(item.y);
    b.owner = item.ownerId;
    return b;
}

bool item_kind_known(int kind) {
    // 'G' and 'H' are the kinds refresh_one treats as a failed and a succeeded task; they are
    // accepted without asking the item table.
    if (kind == 'G' || kind == 'H') return true;
    return worldItemCodeKnown(kind) != 0;
}

void item_net_new_ids(StuffObject& item) {
    item.NetID = netIdCreate(NETCLASS_ITEM);
    item.StuffID = netIdCreate(NETCLASS_ITEM_SECOND);
}

void item_net_announce_map(StuffObject& item) {
    net_send_buffer.create_object(item.NetID, item.targetX, item.targetY, item.BaseObject::radius);
    item_net_body(item, item.StuffID).write(net_send_buffer);
    net_send_buffer.end_event();
}

void item_net_announce_cargo(StuffObject& item, int x, int y) {
    net_send_buffer.create_object(item.StuffID, x, y, item.BaseObject::radius);
    item_net_body(item, item.NetID).write(net_send_buffer);
    net_send_buffer.end_event();
}

// The body byte 1 is what item_net_receive looks for to keep the item instead of removing it.
void item_net_hand_over(int32_t id) {
    net_send_buffer.delete_object(id);
    net_send_buffer.put8(1);
    net_send_buffer.end_event();
}

// An id of 0 means no identity and finds nothing; otherwise items without one would match it.
StuffObject* item_net_find(int32_t id, bool byStuffId) {
    if (!id) return nullptr;
    auto inMap = [&]() -> StuffObject* {
        for (BaseObject* p = itemsDispatcher.tail; p; p = p->older) {
            auto* s = static_cast<StuffObject*>(p);
            if ((byStuffId ? s->StuffID : s->NetID) == id) return s;
        }
        return nullptr;
    };
    auto inCargo = [&]() -> StuffObject* {
        for (BaseObject* p = worldUnitsTail(); p; p = p->older) {
            // Bounds the walk to the pool's size, so a cargo chain linked into a ring still ends.
            int guard = 0;
            StuffObject* first = *worldUnitCargo(worldUnitOf(p)).first;
            for (StuffObject* s = first; s && guard < ITEM_POOL_MAX; s = s->cargoNext, ++guard)
                if ((byStuffId ? s->StuffID : s->NetID) == id) return s;
        }
        return nullptr;
    };
    if (byStuffId) {
        if (StuffObject* s = inCargo()) return s;
        return inMap();
    }
    if (StuffObject* s = inMap()) return s;
    return inCargo();
}

bool item_net_receive(int code, int32_t id, bool byStuffId, XReader& in, int hx, int hy) {
    StuffObject* item = item_net_find(id, byStuffId);
    // An item already marked for removal takes no further events, so a late update cannot revive
    // it.
    if (item && (item->Status & STATUS_REMOVE)) return false;
    if (code == DELETE_CODE) {
        if (!item) return false;
        // The length is tested first: a delete with an empty body is a real delete, not a
        // hand-over.
        if (in.remaining() >= 1 && in.u8() == 1) {
            item->Status |= STATUS_OFF_MAP;
            return true;
        }
        // An item inside a cargo is removed at once, after its carrier has let go. Otherwise it is
        // just marked with STATUS_REMOVE and stays in its list for now.
        if (item->carrier && !item->onMap) {
            leaveCarrier(*item);
            item->carrier = nullptr;
            itemsDispatcher.remove_item(item);
        } else {
            item->Status |= STATUS_REMOVE;
        }
        return true;
    }
    if (code != CREATE_CODE && code != UPDATE_CODE) return false;
    ItemNetBody b;
    if (!b.read(in)) return false;
    // The device number comes from the network and indexes the prototypes, so both its range and
    // an empty entry are ruled out before the reference is taken.
    if (b.device >= itemsDispatcher.prototypes.size() || !itemsDispatcher.prototypes[b.device]) return false;
    if (!item_kind_known(b.kind)) return false;
    const StuffObject& prototype = *itemsDispatcher.prototypes[b.device];
    if (!item) {
        if (code != UPDATE_CODE) return false;
        const int cls = prototype.deviceClass;
        if (cls < 0 || cls >= DEVICE_CLASS_COUNT) return false;
        // An empty pool gives null and the event is skipped; nothing has been changed up to here.
        item = static_cast<StuffObject*>(itemsDispatcher.classPools[cls].pop());
        if (!item) return false;
        fullState(*item, prototype, id, byStuffId, b, hx, hy);
        return true;
    }
    if (code == CREATE_CODE)
        fullState(*item, prototype, id, byStuffId, b, hx, hy);
    else
        update(*item, id, byStuffId, b, hx, hy);
    return true;
}

void item_update_owner(StuffObject& item, int placeIfFree) {
    if (item.ownerId) {
        // Already with the right unit: nothing moves, and the owner counts as settled.
        if (item.carrier && worldUnitBody(item.carrier)->NetID == item.ownerId) {
            item.Status &= ~STATUS_OFF_MAP;
            return;
        }
        TovrelUnit* u = unitOf(item.ownerId);
        // The unit is not known here, so the item stays where it is and keeps STATUS_OFF_MAP.
        if (!u) return;
        // The old carrier must let go before item.carrier is overwritten, since leaveCarrier finds
        // it through that field.
        leaveCarrier(item);
        item.carrier = u;
        item.PutInUnit();
        if (ownUnit(u)) {
            // The slot number from an earlier carrier no longer holds, so it is reset before the
            // interface hears of the item.
            item.slotIndex = -1;
            interfaceCalls.sendEvent(ACI_EVENT_PUT_ITEM, &item, 0);
        }
    } else if (item.carrier) {
        // An item already on the map just loses its link to the carrier; one still in the cargo
        // goes through a full drop towards its target.
        if (item.onMap) {
            cargo_remove(*item.carrier, &item);
            item.carrier = nullptr;
        } else {
            item.DropFromUnit(item.x, item.y, item.z, item.thrown, item.targetX, item.targetY);
        }
    } else if (placeIfFree) {
        lieDown(item);
    }
    item.Status &= ~STATUS_OFF_MAP;
}

void ItemsDispatcher::NetEvent(const NetEventRecord& event) {
    XReader body = event.body();
    item_net_receive(event.code, event.id, false, body, event.x, event.y);
}

void ItemsDispatcher::net_event_by_stuff_id(const NetEventRecord& event) {
    XReader body = event.body();
    item_net_receive(event.code, event.id, true, body, event.x, event.y);
}

// Items in a network game: the item state body, the events an item's moves send, the receipt of item events
// and the reconciliation of an item's owner.
#pragma once

#include <cstdint>

#include "lib/zurur/xbuffer.h"
#include "lib/zurur/xreader.h"

class StuffObject;

// The body after an item's create or update event (27 bytes as it travels).
struct ItemNetBody {
    static constexpr int SIZE = 27;
    uint8_t device = 0;   // line of device.lst
    int32_t other = 0;    // the item's other identity
    int16_t z = 0;
    uint8_t kind = 0;
    int32_t param1 = 0, param2 = 0;
    uint8_t mode = 0;     // drop mode in bits 0-6, bit 7 thrown
    int16_t timer = 0;
    int16_t x = 0, y = 0;
    int32_t owner = 0;    // the carrying unit's identity, 0 on the map

    void write(XBuffer& out) const;
    // False, nothing trusted, when the reader holds fewer than SIZE bytes.
    bool read(XReader& in);
};

// The body of an item as it is now, with the other identity.
ItemNetBody item_net_body(const StuffObject& item, int32_t other);
// Whether a kind code is one an item type gives.
bool item_kind_known(int kind);

// Both identities drawn anew (an item first created here).
void item_net_new_ids(StuffObject& item);
// The item announced on the map: a create by its object id at its target with its radius, body with StuffID.
void item_net_announce_map(StuffObject& item);
// The item announced in a cargo: a create by its StuffID at (x, y) with its radius, body with the object id.
void item_net_announce_cargo(StuffObject& item, int x, int y);
// A delete of one identity with the one-byte body 1 (the item lives on under its other identity).
void item_net_hand_over(int32_t id);

// Applies a received item event (code 2, 4 or 8) addressed by object id or, with `byStuffId`, by StuffID, with the
// header's x and y; false (nothing changed) when the event is skipped.
bool item_net_receive(int code, int32_t id, bool byStuffId, XReader& body, int headerX, int headerY);
// The item's owner reconciled with its owner id; with `placeIfFree` a free item lies down again.
void item_update_owner(StuffObject& item, int placeIfFree);
// The item found by identity: by object id the map list first, by StuffID the cargos first.
StuffObject* item_net_find(int32_t id, bool byStuffId);

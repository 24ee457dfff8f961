// The network side of weapons: slot events of other players' units with their bad-input rules, the replay of
// announced shots, the state record of a unit's second identifier, and the events the player's slots send.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "fixtures/world_builder.h"
#include "game/data/game_data.h"
#include "core/object_lists.h"
#include "lib/zurur/xreader.h"
#include "network/net_buffers.h"
#include "network/net_connect.h"
#include "network/net_connection.h"
#include "network/net_players.h"
#include "units/action_dispatcher.h"
#include "units/tovrel_unit.h"
#include "units/weapon_slot.h"
#include "world/bullet_object.h"
#include "world/items_dispatcher.h"

namespace {

// The top byte holds the client number from bit 26 up, so 0x04 is client 1 and 0x0C is client 3.
// The next byte is the class, and the low 16 bits number the object.
constexpr int32_t OWNER_ID = 0x04090001;   // client 1, class 9
constexpr int32_t TARGET_ID = 0x04090002;
constexpr int32_t SLOT_ID = 0x04020005;    // client 1, class 2

// Appends the lowest byte first, the order read32 takes them back in. The cast to unsigned keeps
// the shifts well defined for negative values.
void put32(std::vector<uint8_t>& b, int32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
}

// Builds the 17-byte body of a slot event: owner id at offset 0, slot byte at 4, item id at 5,
// shot count at 9 and target id at 13. The sending test reads bodies back at these same offsets,
// so the two must change together.
std::vector<uint8_t> slotBody(int32_t owner, int byte, int32_t item, int32_t shots, int32_t target) {
    std::vector<uint8_t> b;
    put32(b, owner);
    b.push_back(static_cast<uint8_t>(byte));
    put32(b, item);
    put32(b, shots);
    put32(b, target);
    return b;
}

// The top byte is widened to unsigned before the shift, because a value of 0x80 or more moved up
// 24 bits would not fit a signed int.
int32_t read32(const uint8_t* p) {
    return static_cast<int32_t>(p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24);
}

class WeaponNetTest : public ::testing::Test {
protected:
    void SetUp() override {
        owner.NetID = OWNER_ID;
        // Swaps only the class bits, so the second identifier keeps the client and object number
        // of OWNER_ID.
        owner.secondId = (OWNER_ID & ~NID_CLASS_MASK) | (NETCLASS_UNIT_SECOND << 16);
        owner.Visibility = 1;
        target.NetID = TARGET_ID;
        for (int i = 0; i < 8; ++i) owner.slots[i].init(i, &owner, static_cast<uint8_t>(i));
        // The receive functions are given ids, not pointers, so both units have to be registered
        // before an event can reach them.
        actionDispatcher.connect(&owner);
        actionDispatcher.connect(&target);
        NetPlayer p;
        p.clientId = 2;
        // Client 2 is the only player with an entry. An event for a missing owner can be kept for
        // that client, while client 5 in the first test has nowhere to keep it.
        net_player_list = {p};
    }
    // The dispatcher, the player list and the bullet list are shared by all tests and outlive the
    // fixture's units, so they must let go of them here.
    void TearDown() override {
        actionDispatcher.disconnect(&owner);
        actionDispatcher.disconnect(&target);
        net_player_list.clear();
        bulletList.Close();
        net_game_on = 0;
    }
    TovrelUnit owner, target;
};

TEST_F(WeaponNetTest, SlotEventsOfOtherPlayersUnits) {
    struct Case {
        const char* name;
        int code;
        int32_t ownerId;
        int byte;
        size_t cut;          // body bytes dropped from the end
        // Time units run 256 to the second, so 1280 is exactly 5 s. 1279 is the last age at which
        // announced shots are still left to replay.
        int32_t age;
        int client;
        int visible;
        bool applied;
        // 0 means the four announced shots are still to be replayed. 4 means the slot was caught
        // up with the announced count, so no old shot will appear.
        int fired;           // the slot's fired count afterwards (-1: the slot is unchanged)
        bool targetSet;
    };
    const Case cases[] = {
        {"a fresh update aims at the target", 8, OWNER_ID, 3, 0, 1279, 1, 1, true, 0, true},
        {"an update 5 s old replays no shot", 8, OWNER_ID, 3, 0, 1280, 1, 1, true, 4, false},
        {"an owner out of view replays no shot", 8, OWNER_ID, 3, 0, 10, 1, 0, true, 4, false},
        {"a slot byte of 8 is skipped whole", 8, OWNER_ID, 8, 0, 10, 1, 1, false, -1, false},
        {"a slot byte of 255 is skipped whole", 8, OWNER_ID, 255, 0, 10, 1, 1, false, -1, false},
        {"a short body is skipped whole", 8, OWNER_ID, 3, 1, 10, 1, 1, false, -1, false},
        {"a create event is not handled", 2, OWNER_ID, 3, 0, 10, 1, 1, false, -1, false},
        {"an unknown owner of an unknown client", 8, 0x04090077, 3, 0, 10, 5, 1, false, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous case left in the slots, since the skipped cases expect zeros
        // everywhere.
        for (int i = 0; i < 8; ++i) owner.slots[i].init(i, &owner, static_cast<uint8_t>(i));
        owner.Visibility = c.visible;
        std::vector<uint8_t> b = slotBody(c.ownerId, c.byte, 77, 4, TARGET_ID);
        // A cut of 1 leaves 16 of the 17 bytes. Only the last byte of the target id is missing,
        // yet the owner, item and shot count before it must not be applied either.
        b.resize(b.size() - c.cut);
        XReader r(b);
        EXPECT_EQ(weapon_slot_receive(c.code, SLOT_ID, r, c.age, c.client), c.applied);
        const WeaponSlot& s = owner.slots[3];
        if (c.fired < 0) {
            // Looks at all eight slots, not just slot 3, so a bad slot byte that was wrapped or
            // clamped onto another slot would show up.
            for (const WeaponSlot& any : owner.slots) {
                EXPECT_EQ(any.netId, 0);
                EXPECT_EQ(any.shotsAnnounced, 0);
            }
            continue;
        }
        EXPECT_EQ(s.netId, SLOT_ID);
        EXPECT_EQ(s.itemId, 77);
        EXPECT_EQ(s.shotsAnnounced, 4);
        EXPECT_EQ(s.shotsFired, c.fired);
        // The body names TARGET_ID in every case, so a null target here means the receiver dropped
        // it along with the shots.
        EXPECT_EQ(s.target, c.targetSet ? &target : nullptr);
    }
    // An owner not present yet: the sending client's player entry keeps the slot's values.
    std::vector<uint8_t> b = slotBody(0x08090009, 6, 91, 2, 0);
    XReader r(b);
    EXPECT_TRUE(weapon_slot_receive(8, 0x08020001, r, 0, 2));
    const NetPlayer& p = net_player_list.front();
    // The first index picks the kind of value (slot id, item id, shot count) and the second is the
    // slot byte, here 6.
    EXPECT_EQ(p.rows[0][6], 0x08020001);
    EXPECT_EQ(p.rows[1][6], 91);
    EXPECT_EQ(p.rows[2][6], 2);
}

TEST_F(WeaponNetTest, RemoteSlotsFollowTheirItemsAndReplayOneShotAFrame) {
    fixtures::WorldBuilder world(6);
    BulletControlType rocket;
    rocket.bulletId = BULLET_ROCKET;
    rocket.bulletMode = BULLET_FLY;
    rocket.speed = 10;
    rocket.lifeTime = 20;
    rocket.craterType = -1;
    GunDevice first, second;
    first.NetID = 0x040B0001;
    second.NetID = 0x040B0002;
    first.itemCode = 1;
    second.itemCode = 5;
    first.bulletRecord = second.bulletRecord = &rocket;
    // The replay finds a slot's item by its id in the owner's cargo chain, so both devices have to
    // be linked in before the first call.
    first.cargoNext = &second;
    owner.cargo = &first;
    owner.cargoCount = 2;
    WeaponSlot& s = owner.slots[0];
    // Sets by hand the two fields a received slot event would fill in. The fired count is still 0
    // from init.
    s.itemId = first.NetID;
    s.shotsAnnounced = 2;
    weapon_slots_replay(owner);
    EXPECT_EQ(s.item, &first);  // an empty slot with an id mounts that cargo item, caught up
    EXPECT_EQ(s.shotsFired, 2);
    EXPECT_EQ(s.state, SLOT_READY);
    // Two shots are now outstanding, 4 announced against 2 fired, but one call requests only one
    // of them.
    s.shotsAnnounced = 4;
    weapon_slots_replay(owner);
    EXPECT_EQ(s.shotsFired, 3);
    EXPECT_EQ(s.state, SLOT_SHOT_REQUESTED);
    weapon_slots_replay(owner);  // not ready: nothing more this frame
    EXPECT_EQ(s.shotsFired, 3);
    const int before = bulletList.count;
    // The first step launches the requested bullet and the second ends the reload, as the record's
    // wait is left at its default.
    s.fire_step();
    EXPECT_EQ(bulletList.count - before, 1);
    s.fire_step();
    ASSERT_EQ(s.state, SLOT_READY);
    // One announced shot is still outstanding and the slot is ready, so the disguise is the only
    // thing holding the replay back.
    owner.disguiseFlag = 1;  // a disguised unit replays nothing
    weapon_slots_replay(owner);
    EXPECT_EQ(s.shotsFired, 3);
    owner.disguiseFlag = 0;
    // Another id: the slot lets the old item go and takes the new one.
    s.itemId = second.NetID;
    weapon_slots_replay(owner);
    EXPECT_EQ(s.item, &second);
    EXPECT_EQ(first.slotIndex, -1);
}

TEST_F(WeaponNetTest, StateRecordsOfASecondIdentifier) {
    // Levels travel as four-bit values from 0 to 15. Byte 0x35 carries energy 5 in the low half
    // and armor 3 in the high half, giving 5 * 100 = 500 and 3 * 200 = 600.
    owner.maxEnergy = 1501;  // 100 per level step
    owner.maxArmor = 3001;   // 200 per level step
    net_client_id = 9;
    net_world_time = 100000;
    // Builds a 20-byte state record: device byte, levels, attacker's client, exchange byte, then
    // four 32-bit words with the leave time last.
    auto body = [](int levels, int attacker, int32_t leave) {
        std::vector<uint8_t> b = {0x41, static_cast<uint8_t>(levels), static_cast<uint8_t>(attacker), 0};
        put32(b, 0);
        put32(b, 0);
        put32(b, 0);
        put32(b, leave);
        return b;
    };
    struct Case {
        const char* name;
        int code;
        int status;
        size_t cut;
        int32_t leave;
        bool applied;
        int energy, armor, collisionsOn;
    };
    // The leave time counts by its distance from the clock of 100000: 1535 is near enough to take
    // the unit out, 1536 (6 s) is not. A leave time of 0 is 100000 away and so has no effect.
    const Case cases[] = {
        {"an update sets the levels", 8, 0, 0, 0, true, 500, 600, 1},
        {"a leave time 1535 away takes the unit out", 2, 0, 0, 100000 - 1535, true, 500, 600, 0},
        {"a leave time 1536 away does not", 8, 0, 0, 100000 + 1536, true, 500, 600, 1},
        {"a short body is skipped", 8, 0, 1, 0, false, 7, 7, 1},
        {"the own unit is skipped", 8, STATUS_DRIVEN_HERE, 0, 0, false, 7, 7, 1},
        {"a unit marked for removal is skipped", 8, STATUS_REMOVE, 0, 0, false, 7, 7, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        owner.Status = c.status;
        // 7 is neither 500 nor 600, so finding it afterwards proves that a skipped record changed
        // nothing.
        owner.energy = owner.armor = 7;
        owner.collisionsOn = 1;
        owner.lastLeaveTime = 0;
        std::vector<uint8_t> b = body(0x35, 255, c.leave);
        b.resize(b.size() - c.cut);
        XReader r(b);
        EXPECT_EQ(tovrel_state_receive(c.code, owner.secondId, r), c.applied);
        EXPECT_EQ(owner.energy, c.energy);
        EXPECT_EQ(owner.armor, c.armor);
        EXPECT_EQ(owner.collisionsOn, c.collisionsOn);
        if (c.applied) {
            EXPECT_EQ(owner.keptDeviceByte, 0x41);
        }
    }
    // The last case left the removal mark set, which would make the records below be skipped.
    owner.Status = 0;
    std::vector<uint8_t> b = body(0x10, 4, 0);
    XReader r(b);
    EXPECT_FALSE(tovrel_state_receive(8, 0x04030077, r));  // no unit with that id
    // A new reader starts at the first byte again, whatever the refused call has consumed.
    XReader again(b);
    EXPECT_TRUE(tovrel_state_receive(8, owner.secondId, again));
    EXPECT_EQ(owner.killerClient, 4);
    EXPECT_EQ(owner.energy, 0);
    EXPECT_EQ(owner.armor, 200);
    // A delete needs no body, so an empty reader is accepted where an update would be refused as
    // too short.
    XReader none(nullptr, 0);
    EXPECT_TRUE(tovrel_state_receive(4, owner.secondId, none));  // delete: marked for removal
    EXPECT_NE(owner.Status & STATUS_REMOVE, 0);
}

TEST_F(WeaponNetTest, ThePlayersSlotsSendTheirEvents) {
    net_game_on = 1;
    netIdStart(3);
    netIdEnterWorld(0);
    // Empties the buffer so that the bytes measured back from its end come from this test.
    net_send_buffer.reset();
    TovrelUnit own;
    own.Status = STATUS_DRIVEN_HERE;
    own.NetID = 0x0C090001;
    own.collisionsOn = 1;
    // Because the unit is driven here and the net game is on, init itself gives the slot a network
    // id and sends the create event.
    own.slots[1].init(1, &own, 1);
    const WeaponSlot& s = own.slots[1];
    EXPECT_EQ(s.netId & NID_CLASS_MASK, NETCLASS_WEAPON_SLOT << 16);
    EXPECT_EQ(s.netId & NID_CLIENT_MASK, 3 << NID_CLIENT_SHIFT);
    // The create event's body closes the buffer: owner id, slot byte, then three zero words.
    const int createEnd = net_send_buffer.tell();
    const uint8_t* body = net_send_buffer.bytes() + createEnd - 17;
    EXPECT_EQ(read32(body), own.NetID);
    EXPECT_EQ(body[4], 1);
    EXPECT_EQ(read32(body + 5), 0);
    EXPECT_EQ(read32(body + 13), 0);
    BulletControlType rocket;
    rocket.bulletId = BULLET_ROCKET;
    GunDevice gun;
    gun.NetID = 0x0C0B0004;
    gun.itemCode = 1;
    gun.charges = 2;
    gun.bulletRecord = &rocket;
    own.slots[1].mount(&gun);
    own.slots[1].fire();
    // Measured from the new end of the buffer, so it finds the last event whatever mounting sent
    // before it. The shot is counted by the request alone; no fire_step has run.
    const uint8_t* update = net_send_buffer.bytes() + net_send_buffer.tell() - 17;
    EXPECT_EQ(read32(update), own.NetID);
    EXPECT_EQ(update[4], 1);
    EXPECT_EQ(read32(update + 5), gun.NetID);
    EXPECT_EQ(read32(update + 9), 1);   // shots fired
    EXPECT_EQ(read32(update + 13), 0);  // no target
    net_send_buffer.reset();
    net_game_on = 0;
}

}  // namespace

namespace {

// Has the same 20-byte layout as the record above, with full levels in both halves. The exchange
// byte and the first word, the special shot's time, are what these tests vary.
std::vector<uint8_t> stateBody(int partner, int32_t shotTime) {
    std::vector<uint8_t> b = {0, 0xFF, 255, static_cast<uint8_t>(partner)};
    put32(b, shotTime);
    put32(b, 0);
    put32(b, 0);
    put32(b, 0);
    return b;
}

TEST_F(WeaponNetTest, AnExchangeByteBackAtZeroEndsTheWholeExchange) {
    net_client_id = 9;
    // All three exchange fields start non-zero, so the checks show that the single zero byte
    // clears the partner pointer and the state too.
    owner.exchangeByte = 5;  // exchanging with client 5
    owner.exchangePartner = &target;
    owner.exchangeState = 3;
    std::vector<uint8_t> b = stateBody(0, 0);
    XReader r(b);
    ASSERT_TRUE(tovrel_state_receive(8, owner.secondId, r));
    EXPECT_EQ(owner.exchangeByte, 0);
    EXPECT_EQ(owner.exchangePartner, nullptr);
    EXPECT_EQ(owner.exchangeState, 0);
}

TEST_F(WeaponNetTest, AnotherPlayersSpecialShotIsReplayedWhenItsTimeArrives) {
    // 256 / 5 is 51 in whole numbers. The counter has to exceed that, so 52 allows a replay and 51
    // does not.
    WeaponWaitTime = 256;  // the special shot waits 51 frames
    net_world_time = 100000;
    struct Case {
        const char* name;
        int32_t shotTime;
        int counter;
        int visibility;
        int status;
        bool replayed;
    };
    const Case cases[] = {
        {"a fresh shot", 100000 + 1279, 52, 1, 0, true},
        {"a shot from before", 100000 - 1279, 52, 1, 0, true},
        {"a shot 1280 away", 100000 + 1280, 52, 1, 0, false},
        {"too soon after the last", 100000, 51, 1, 0, false},
        {"not in view", 100000, 52, 0, 0, false},
        {"off the map", 100000, 52, 1, STATUS_OFF_MAP, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        owner.Status = c.status;
        owner.Visibility = c.visibility;
        owner.specialShotCounter = c.counter;
        std::vector<uint8_t> b = stateBody(0, c.shotTime);
        XReader r(b);
        ASSERT_TRUE(tovrel_state_receive(8, owner.secondId, r));
        // A replay shows only through the counter, which goes back to 0. A refused shot leaves it
        // as it was.
        EXPECT_EQ(owner.specialShotCounter, c.replayed ? 0 : c.counter);
        // The shot time is stored even when the shot is not replayed.
        EXPECT_EQ(owner.stateTimes[0], c.shotTime);
    }
    owner.Status = 0;
    owner.Visibility = 1;
}

}  // namespace

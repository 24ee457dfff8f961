// Tests of the world-object base classes: Init defaults, kind and status words, network identifiers.
#include <gtest/gtest.h>

#include "fixtures/child.h"
#include "core/object_pools.h"
#include "core/world_object.h"
#include "game/objects/objects_state.h"

namespace {

// A pooled object as the derived classes make them: base Init first, then kind and status.
class PooledThing : public BaseObject {
public:
    using GeneralObject::Init;
    // The using declaration keeps the other Init overloads callable on this class, since an
    // override of one would otherwise hide them all.
    void Init(ObjectStack* pool) override {
        GeneralObject::Init(pool);
        ID = ID_ITEM;
        Status = STATUS_REMOVE;
    }
};

// Only the address matters, as a non-null marker to compare with. It is not a real pool, so
// nothing may follow the owner pointer made from it.
int sentinelBlock;

// Each field gets a value that no Init under test would produce, so a field that was left alone
// can be told from one that was reset.
GeneralObject dirtyObject() {
    GeneralObject o;
    o.owner = reinterpret_cast<ObjectStack*>(&sentinelBlock);
    o.heapBlock = &sentinelBlock;
    o.initValue = 77;
    o.NetID = 0x123456;
    return o;
}

}  // namespace

TEST(GeneralObjectInit, EachInitSetsWhatItOwns) {
    ObjectStack pool;
    GeneralObject a = dirtyObject();
    a.Init(&pool);
    EXPECT_EQ(a.owner, &pool);
    EXPECT_EQ(a.heapBlock, nullptr);
    EXPECT_EQ(a.initValue, 0);
    EXPECT_EQ(a.NetID, 0);

    GeneralObject b = dirtyObject();
    // A null pool is accepted and leaves the object without an owner; the heap block is still
    // cleared.
    b.Init(static_cast<ObjectStack*>(nullptr));
    EXPECT_EQ(b.owner, nullptr);
    EXPECT_EQ(b.heapBlock, nullptr);

    GeneralObject c = dirtyObject();
    c.Init();
    EXPECT_EQ(c.owner, nullptr);
    EXPECT_EQ(c.heapBlock, nullptr);
    EXPECT_EQ(c.initValue, 0);
    EXPECT_EQ(c.NetID, 0);
}

TEST(GeneralObjectInit, InitWithValueKeepsTheHeapBlock) {
    GeneralObject o = dirtyObject();
    // Unlike the other two forms, this one leaves heapBlock alone while it resets the owner and
    // NetID. Code that reuses an object this way keeps the old block pointer.
    o.Init(5);
    EXPECT_EQ(o.initValue, 5);
    EXPECT_EQ(o.owner, nullptr);
    EXPECT_EQ(o.NetID, 0);
    EXPECT_EQ(o.heapBlock, &sentinelBlock);
}

TEST(GeneralObjectInit, PooledObjectWaitsWithTheRemoveBit) {
    ObjectStack pool;
    PooledThing t;
    // The call goes through a base pointer, so kind and status are set only because Init is
    // virtual.
    GeneralObject* g = &t;
    g->Init(&pool);  // through the table, as the pool filler does
    EXPECT_EQ(t.owner, &pool);
    EXPECT_EQ(t.ID, ID_ITEM);
    EXPECT_TRUE(t.Status & STATUS_REMOVE);
}

TEST(ObjectWords, KindAndStatusMasks) {
    // Kinds and statuses are separate words whose bits overlap: ID_EFFECT and STATUS_REMOVE are
    // both 2. ID_CLEF and ID_DEBRIS share 0x200, so that bit alone does not tell them apart.
    struct Case { int32_t mask; int32_t value; } kinds[] = {
        {ID_BULLET, 0x1}, {ID_EFFECT, 0x2}, {ID_INSECT, 0x8}, {ID_TOVREL, 0x40}, {ID_CLEF, 0x200},
        {ID_DEBRIS, 0x200}, {ID_DEFORMATION, 0x400}, {ID_ITEM, 0x1000}, {ID_JUMP_BALL, 0x4000},
        {ID_STATIC_LOCATION, 0x8000}, {ID_SKY_FARMER, 0x20000}, {ID_FISH_WARRIOR, 0x40000},
        {ID_HORDE, 0x80000}, {ID_HORDE_NEST, 0x100000}, {ID_GLORY_PLACE, 0x400000},
        {STATUS_DRIVEN_HERE, 1}, {STATUS_REMOVE, 2}, {STATUS_START_HINT, 4}, {STATUS_TOUCHED, 8},
        {STATUS_OFF_MAP, 0x10},
    };
    for (const Case& c : kinds) EXPECT_EQ(c.mask, c.value);
}

class NetIdTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Counters and base are globals that outlive a test. Without this reset the serial numbers
        // expected below would depend on the order of the tests.
        netIdStart(0);
    }
};

TEST_F(NetIdTest, ClassFieldsFollowTheTable) {
    // The field is the class number shifted left by 16; classes 12 and 14 also carry bit 31.
    struct Case { int cls; uint32_t field; } cases[] = {
        {0, 0}, {1, 0x10000}, {2, 0x20000}, {3, 0x30000}, {9, 0x90000}, {11, 0xB0000},
        {12, 0x800C0000u}, {14, 0x800E0000u},
    };
    for (const Case& c : cases) EXPECT_EQ(netClassField(c.cls), c.field) << "class " << c.cls;
}

TEST_F(NetIdTest, FieldsLandInTheirBits) {
    netIdStart(5);
    netIdEnterWorld(3);
    // The world number starts at bit 22 and the client number at bit 26, above the class field and
    // the 16-bit serial.
    EXPECT_EQ(netIdBase, (3 << 22) | (5 << 26));
    int32_t id = netIdCreate(NETCLASS_UNIT);
    EXPECT_EQ(id, (5 << 26) | (3 << 22) | 0x90000 | 1);
    EXPECT_EQ(netIdSerial(id), 1);
    EXPECT_EQ(netIdClass(id), 9);
    EXPECT_EQ(netIdWorld(id), 3);
    EXPECT_EQ(netIdClient(id), 5);
    EXPECT_EQ(netIdCreate(NETCLASS_UNIT) & 0xFFFF, 2);  // counter incremented before use
    EXPECT_EQ(netIdCreate(NETCLASS_WEAPON_SLOT) & 0xFFFF, 1);  // one counter per class
}

TEST_F(NetIdTest, EngineAndBarrelIdentifiersAreNegative) {
    netIdStart(2);
    netIdEnterWorld(1);
    int32_t engine = netIdCreate(NETCLASS_LOCATION_ENGINE);
    int32_t barrel = netIdCreate(NETCLASS_BARREL);
    EXPECT_LT(engine, 0);
    EXPECT_LT(barrel, 0);
    // The route is the class field including bit 31, without serial, world or client. Its cases
    // are unsigned because bit 31 is set.
    EXPECT_EQ(netIdRoute(engine), 0x800C0000u);
    EXPECT_EQ(netIdRoute(barrel), 0x800E0000u);
    EXPECT_EQ(netIdSerial(engine), 1);
    // The class must be masked after the shift, or the sign bit of a negative identifier would
    // show up in it.
    EXPECT_EQ(netIdClass(engine), 12);
    EXPECT_EQ(netIdWorld(barrel), 1);
    EXPECT_EQ(netIdClient(barrel), 2);
}

TEST_F(NetIdTest, OffsetOnlyForItemClassesAndWrapsAt65536) {
    int32_t attach[16] = {};
    // The offset is the larger of entries 1 and 11. The second call replaces 65530 by 7, so an
    // earlier maximum is not kept.
    attach[1] = 65530;
    attach[11] = 100;
    netIdSetSerialOffset(attach);
    EXPECT_EQ(netSerialOffset, 65530);
    attach[1] = 3;
    attach[11] = 7;
    netIdSetSerialOffset(attach);
    EXPECT_EQ(netSerialOffset, 7);

    netSerialOffset = 65530;
    netSerialCounters[NETCLASS_ITEM] = 9;  // next is 10: 65540 kept to 16 bits = 4
    // Without the cut to 16 bits the carry from 65540 would reach the class field and spoil class
    // 11.
    int32_t item = netIdCreate(NETCLASS_ITEM);
    EXPECT_EQ(netIdSerial(item), 4);
    EXPECT_EQ(netIdClass(item), 11);
    // The second item class has its own counter but shares the offset: 1 + 65530 = 65531. Units
    // and engines ignore it.
    EXPECT_EQ(netIdSerial(netIdCreate(NETCLASS_ITEM_SECOND)), 65531);
    EXPECT_EQ(netIdSerial(netIdCreate(NETCLASS_UNIT)), 1);
    EXPECT_EQ(netIdSerial(netIdCreate(NETCLASS_LOCATION_ENGINE)), 1);
}

TEST_F(NetIdTest, WorldChangeRestartsEngineAndBarrelCountersOnly) {
    netIdCreate(NETCLASS_LOCATION_ENGINE);
    netIdCreate(NETCLASS_BARREL);
    netIdCreate(NETCLASS_BARREL);
    netIdCreate(NETCLASS_UNIT);
    // Only the engine and barrel counters go back to 0, so the next unit gets serial 2.
    netIdClearWorldCounters();
    EXPECT_EQ(netIdSerial(netIdCreate(NETCLASS_LOCATION_ENGINE)), 1);
    EXPECT_EQ(netIdSerial(netIdCreate(NETCLASS_BARREL)), 1);
    EXPECT_EQ(netIdSerial(netIdCreate(NETCLASS_UNIT)), 2);
}

TEST_F(NetIdTest, StartClearsCountersAndBaseAndWorldEventsCarry83) {
    netIdStart(1);
    netIdEnterWorld(2);
    netIdCreate(NETCLASS_UNIT);
    netIdStart(4);
    EXPECT_EQ(netIdBase, 0);
    EXPECT_EQ(netClientBits, 4 << 26);
    EXPECT_EQ(netIdCreate(NETCLASS_UNIT), 0x90000 | 1);  // the base (with the client bits) is 0 until a world is entered
    // Entering a world builds the base from the stored client bits but keeps the counters, so the
    // next unit has serial 2.
    netIdEnterWorld(0);
    EXPECT_EQ(netIdCreate(NETCLASS_UNIT), (4 << 26) | 0x90000 | 2);
    // A world event identifier holds only the world number and the low value 83. Its class and
    // client fields are 0, which makes its route 0.
    EXPECT_EQ(netIdWorldEvent(6), (6 << 22) | 83);
    EXPECT_EQ(netIdRoute(netIdWorldEvent(6)), 0u);
}

TEST_F(NetIdTest, OversizedClientNumberStaysOutOfBit31) {
    // 0x21 is binary 100001. Its top bit would land on bit 31 and make unit identifiers negative;
    // masking leaves 1.
    netIdStart(0x21);  // six bits: only the low five fit the field
    EXPECT_EQ(netClientBits, 1 << 26);
    // 0x13 keeps 3. The dropped bit would otherwise fall on bit 26, the lowest of the client
    // number.
    netIdEnterWorld(0x13);  // five bits: only the low four fit
    EXPECT_EQ(netIdWorld(netIdBase), 3);
    EXPECT_GT(netIdCreate(NETCLASS_UNIT), 0);
}

TEST_F(NetIdTest, ClassOutsideTheTableIsFatal) {
    // A bad class ends the process with exit code 1, so the call runs in a child to keep the test
    // program alive.
    auto r = fixtures::runInChild([] { netIdCreate(15); });
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.log, "Abbort: Bad network object class code:1 val:15\nSubj:");
}

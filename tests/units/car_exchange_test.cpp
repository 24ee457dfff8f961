// The car exchange: the three frames of single play (cargo handed over, then the car type taken, place, armor and
// energy swapped), the kind-59 item that loses its charges, a car type outside the car table refused, the network
// handshake through the exchange byte, and another player's unit rebuilt in the frame its record names a new car.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/core_state.h"
#include "core/current_world.h"
#include "fixtures/box_vehicle.h"
#include "fixtures/common_prm_writer.h"
#include "fixtures/dispatcher_units.h"
#include "fixtures/item_prototypes.h"
#include "fixtures/tempdir.h"
#include "core/view_state.h"
#include "game/data/game_data.h"
#include "game/data/game_data_state.h"
#include "game/objects/objects_state.h"
#include "game/view/game_view_state.h"
#include "network/net_connect.h"
#include "network/net_connection.h"
#include "network/net_players.h"
#include "network/network_state.h"
#include "terrain/fixed_tables.h"
#include "terrain/model_catalogue.h"
#include "terrain/terrain_state.h"
#include "terrain/vmap.h"
#include "units/action_dispatcher.h"
#include "units/car_exchange.h"
#include "units/tovrel_unit.h"
#include "units/unit_cargo.h"
#include "units/unit_creation.h"
#include "units/unit_matrix.h"
#include "units/units_state.h"
#include "universe/ekt_actors.h"
#include "universe/ekt_items.h"
#include "universe/universe_state.h"
#include "world/items_dispatcher.h"
#include "world/world_state.h"

namespace {

// Car types 0 to 23 exist, so 24 is the first number past the table. The refusal test uses this
// constant as one of its bad types and follows it if the table grows.
constexpr int TypeCount = 24;
// Armor and energy are kept in 16.16 fixed point: armor 11 is stored as 11 x 65536 = 720896.
// Expected values need the same factor as the values set in unitOf.
constexpr int ONE = 1 << 16;

// What the matrix fake saw. These are globals because the interface takes plain function pointers,
// which can't reach the fixture; SetUp therefore resets them for each test.
int matrixSets = 0, lastMatrix = -1;
int fakePut(int, int, int) { return 1; }
int fakeReInit(StuffObject*) { return 1; }
int fakeReInitXY(StuffObject*, int, int) { return 1; }
void fakeCell(StuffObject*, int& x, int& y) { x = 1, y = 0; }
bool fakeCellByType(int, int&, int&) { return false; }
void fakeRemove(StuffObject*) {}
void fakeUnlink() {}
// Records the call instead of changing an interface, so a test can tell how many times a new hold
// was shown and which one came last.
void fakeSetMatrix(int id) {
    ++matrixSets;
    lastMatrix = id;
}
void fakeDrop() {}

// A driver's universe side: the car, its record and the world they are in. The record points at
// members of this same object, so a Driver must not be copied or moved: the copy's pointers would
// still lead to the source.
struct Driver {
    ektMechos car;
    ektTovrel tovrel;
    ektWorld world;
    Driver(int type, int colour, int kind) {
        car.type = type;
        car.colour = colour;
        tovrel.car = &car;
        tovrel.kind = kind;
        tovrel.world = &world;
    }
    // Frees the cargo records still on the list. After a rebuild has turned them into the unit's
    // items the list is null and nothing is left to free here.
    ~Driver() { ektFreeItemList(tovrel.cargo); }
};

// Two small worlds' worth of cars: 24 car types named "Box" whose max armor is 10 + type and max energy 20 + type,
// item types whose code is their number, units made on the map at a point.
class CarExchange : public ::testing::Test {
protected:
    // The fixture owns the units; the pool only gets their pointers, so TearDown deletes them from
    // here.
    std::vector<TovrelUnit*> built;
    std::vector<ektMechosType*> types;
    // itemTypePtrs holds addresses of these elements, so the vector must keep its size once SetUp
    // has filled the pointer table.
    std::vector<ektItemType> itemTypes = std::vector<ektItemType>(80);
    std::vector<ektItemType*> itemTypePtrs;
    // The tests expect car type t to use entry t + 9: type 3 uses 12 and type 7 uses 16. Thirty
    // entries therefore reach up to type 20.
    std::vector<UnitMatrix> matrices = std::vector<UnitMatrix>(30);
    // A writable array, because the names table takes char* and a string literal can't be bound to
    // that. Four bytes hold the three letters and the terminator.
    char boxName[4] = "Box";
    char* names[1] = {boxName};
    fixtures::TempDir files;
    fixtures::BoxVehicle box;
    std::filesystem::path oldDir;

    void SetUp() override {
        init_fixed_tables();
        // The mask must stay MapRows - 1 with a power of two for the rows, so that a bitwise and
        // wraps a row number: 1024 & 1023 = 0.
        MapRows = 1024;
        MapRowMask = 1023;
        CurrentWorld = 0;
        UnitTimeConst = 12;
        // The pool is initialised before the units are tied to it and pushed. Four units are
        // enough, as the largest test makes three.
        actionDispatcher.unitPool.init(4);
        for (int i = 0; i < 4; ++i) {
            auto* u = new TovrelUnit;
            u->Init(&actionDispatcher.unitPool);
            actionDispatcher.unitPool.push(u);
            built.push_back(u);
        }
        for (int i = 0; i < TypeCount; ++i) {
            auto* t = new ektMechosType;
            t->name = "Box";
            // The limits differ per type, so a test can tell from maxArmor alone which car a unit
            // was rebuilt as: type 7 gives 17, type 3 gives 13.
            t->params[1] = 10 + i;
            t->params[2] = 20 + i;
            t->params[11] = 3;
            types.push_back(t);
        }
        // Taken only after the loop, since push_back may move the vector's storage and leave an
        // earlier pointer dangling. The item type table below follows the same order.
        MechosTypeTable = types.data();
        MechosTypeCount = TypeCount;
        for (size_t i = 0; i < itemTypes.size(); ++i) {
            itemTypes[i].name = "Type" + std::to_string(i);
            itemTypes[i].code = itemTypes[i].altCode = static_cast<int>(i);
            itemTypePtrs.push_back(&itemTypes[i]);
        }
        ItemTypeTable = itemTypePtrs.data();
        ItemTypeCount = static_cast<int>(itemTypePtrs.size());
        fixtures::makeItemPrototypes({24, 26, 27, 59});
        unitMatrices = matrices.data();
        unitMatrixCount = static_cast<int32_t>(matrices.size());
        modelList.count = 1;
        modelList.models = new Object[1];
        // The box is attached to the model before bound() is used to set its matrix and to give
        // the catalogue entry its model.
        box.attach(modelList.models[0]);
        box.bound().J = Matrix33(100, 0, 0, 0, 100, 0, 0, 0, 100);
        modelList.models[0].model = &box.bound();
        fixtures::writeParameterFiles(files.path());
        oldDir = std::filesystem::current_path();
        // The parameter files are written to the temporary directory, which then becomes the
        // current one, so relative file names resolve there. The old directory is kept for
        // TearDown.
        std::filesystem::current_path(files.path());
        const std::string prm = files.file("box.prm");
        fixtures::writeModelPrm(prm, {{"scale_size", "1"}});
        std::strncpy(modelList.models[0].parameter_file, prm.c_str(), sizeof modelList.models[0].parameter_file - 1);
        modelList.names = names;
        ViewState::cameraX = 500;
        ViewState::cameraY = 500;
        ViewState::halfZoomX = ViewState::halfZoomY = 400;
        matrixSets = 0;
        lastMatrix = -1;
        // The entries are matched by position, so a new fake has to stand at the place of its
        // member in the interface. TearDown puts the default interface back for other tests in the
        // process.
        cargoInterface = {fakePut, fakeReInit, fakeReInitXY, fakeCell, fakeCellByType,
                          fakeRemove, fakeUnlink, fakeSetMatrix, fakeDrop};
    }

    void TearDown() override {
        // Cargo is released first, while the items dispatcher still holds the items; after its
        // free() the cargo pointers would be stale. The cast relies on the tests putting only
        // TovrelUnit objects in this list.
        for (BaseObject* p = actionDispatcher.tail; p; p = p->older) static_cast<TovrelUnit*>(p)->free_cargo();
        // Cleared before the units are deleted, so the dispatcher doesn't keep a pointer to a dead
        // player unit.
        actionDispatcher.playerUnit = nullptr;
        itemsDispatcher.free();
        // The dispatcher lets go of the units before the loop below deletes them.
        fixtures::releaseDispatcherUnits();
        for (TovrelUnit* u : built) delete u;
        for (ektMechosType* t : types) delete t;
        delete[] modelList.models;
        modelList.models = nullptr;
        modelList.names = nullptr;
        modelList.count = 0;
        ItemTypeTable = nullptr;
        ItemTypeCount = 0;
        cargoInterface = cargo_interface_default();
        net_player_list.clear();
        // Leaves the temporary directory before the files member is destroyed, which happens after
        // TearDown.
        std::filesystem::current_path(oldDir);
    }


    // A unit of the driver at (x, y) with the heading, armor and energy (whole units) and the cargo items (type,
    // charges).
    TovrelUnit* unitOf(Driver& d, int x, int y, int heading, int armor, int energy,
                       std::vector<std::pair<int, int>> items) {
        // Returns null when no unit could be made, which is why callers assert on the result
        // before using it. The condition is written after creation, so it replaces whatever
        // creation set.
        TovrelUnit* u = create_tovrel_at_point(&d.tovrel, x, y, 0);
        if (!u) return nullptr;
        u->heading = heading;
        u->armor = armor * ONE;
        u->energy = energy * ONE;
        for (auto [type, charges] : items) {
            StuffObject* item = itemsDispatcher.place_item(0, 0, 0, type, 0, charges, u, DROP_GROUND);
            // An item that couldn't be placed is skipped without a failure here; it shows up later
            // as a missing type in cargoTypes. The charges are assigned again so the item holds
            // exactly the number the test asked for.
            if (item) item->charges = charges;
        }
        return u;
    }

    // Takes both units out of any exchange between table cases. Without it the next request would
    // be refused, as a unit already in an exchange can't enter another. Car types, cargo and
    // places are left as they are.
    static void clearAll(TovrelUnit& a, TovrelUnit& b) {
        for (TovrelUnit* u : {&a, &b}) {
            u->exchangePartner = nullptr;
            u->exchangeState = 0;
            u->exchangeByte = 0;
        }
    }
    // Item types in the hold, sorted so that a comparison doesn't depend on the order of the
    // linked list. Duplicates stay, so a doubled item is noticed.
    static std::vector<int> cargoTypes(const TovrelUnit& u) {
        std::vector<int> v;
        for (const StuffObject* p = u.cargo; p; p = p->cargoNext) v.push_back(p->itemType);
        std::sort(v.begin(), v.end());
        return v;
    }
    // The first item of the type in the hold, or null if there is none; callers assert on that
    // before reading its charges.
    static const StuffObject* carried(const TovrelUnit& u, int type) {
        for (const StuffObject* p = u.cargo; p; p = p->cargoNext)
            if (p->itemType == type) return p;
        return nullptr;
    }
    // The counterpart of cargoTypes for the universe record. Comparing the two shows on which side
    // of the hand-over the cargo currently is.
    static std::vector<int> recordTypes(const ektTovrel& t) {
        std::vector<int> v;
        for (const ektItem* r = t.cargo; r; r = ektNext(r)) v.push_back(r->type);
        std::sort(v.begin(), v.end());
        return v;
    }
};

TEST_F(CarExchange, SinglePlaySwapsCarsPlacesConditionsAndCargoInThreeFrames) {
    Driver gamer(3, 1, EKT_GAMER), rival(7, 2, EKT_TRADER);
    TovrelUnit* p = unitOf(gamer, 300, 400, 300, 11, 12, {{24, 0}, {59, 5}});
    TovrelUnit* r = unitOf(rival, 700, 900, 1200, 15, 16, {{26, 0}});
    ASSERT_TRUE(p && r);
    // Makes p the unit driven on this machine. Together with playerUnit this sets it apart from
    // the rival, so only its new hold should reach the interface.
    p->Status = (p->Status & ~STATUS_COMPUTER_DRIVEN) | STATUS_DRIVEN_HERE;
    actionDispatcher.playerUnit = p;
    // In single play both sides enter, each naming the other, and both then count down from state
    // 3.
    car_exchange_request(*p, *r);
    car_exchange_request(*r, *p);
    // One frame steps both units once, p first. The states keep them level: both holds are handed
    // over before either car type changes.
    auto frame = [&] {
        car_exchange_prestep(*p);
        car_exchange_prestep(*r);
    };
    frame();  // 3 -> 2: nothing moves yet
    EXPECT_EQ(p->exchangeState, 2);
    EXPECT_EQ(cargoTypes(*p), (std::vector<int>{24, 59}));
    frame();  // 2 -> 1: each cargo goes to the other's universe record
    EXPECT_EQ(p->exchangeState, 1);
    EXPECT_EQ(p->cargo, nullptr);
    EXPECT_EQ(r->cargo, nullptr);
    EXPECT_EQ(recordTypes(rival.tovrel), (std::vector<int>{24, 59}));
    EXPECT_EQ(recordTypes(gamer.tovrel), (std::vector<int>{26}));
    // The cars are still the old ones here; cargo moves one frame ahead of the car types, so the
    // rebuild can fill the new hold from the record.
    EXPECT_EQ(gamer.car.type, 3);
    frame();  // 1 -> 0: the car types are taken

    // The expected end state of one unit. The driver stays with the unit while the car, place,
    // condition and cargo come from the other side.
    struct Side {
        const char* name;
        TovrelUnit* unit;
        Driver* driver;
        int type, colour, x, y, heading, armor, energy, maxArmor;
        std::vector<int> cargo;
    };
    // The values are those given to the opposite unit at the top. Only maxArmor is derived: 10 + 7
    // = 17 for the player, 10 + 3 = 13 for the rival.
    const Side sides[] = {
        {"player drives the rival's car", p, &gamer, 7, 2, 700, 900, 1200, 15, 16, 17, {26}},
        {"rival drives the player's car", r, &rival, 3, 1, 300, 400, 300, 11, 12, 13, {24, 59}},
    };
    for (const Side& s : sides) {
        SCOPED_TRACE(s.name);
        EXPECT_EQ(s.driver->car.type, s.type);
        EXPECT_EQ(s.driver->car.colour, s.colour);
        EXPECT_EQ(s.unit->x, s.x);
        EXPECT_EQ(s.unit->y, s.y);
        EXPECT_EQ(s.unit->heading, s.heading);
        EXPECT_EQ(s.unit->armor, s.armor * ONE);
        EXPECT_EQ(s.unit->energy, s.energy * ONE);
        EXPECT_EQ(s.unit->maxArmor, s.maxArmor * ONE);
        EXPECT_EQ(s.unit->slotLayout, &unitMatrices[s.type + 9]);
        EXPECT_EQ(cargoTypes(*s.unit), s.cargo);
        EXPECT_EQ(s.driver->tovrel.cargo, nullptr);  // the universe list became the unit's items
        EXPECT_EQ(s.unit->exchangePartner, nullptr);
        EXPECT_EQ(s.unit->exchangeState, 0);
        EXPECT_EQ(s.unit->doorState, 1);
        EXPECT_EQ(s.unit->passageCount, 0);
    }
    // The hypnotising device handed over lost its charges; only the player's interface took the new hold.
    ASSERT_NE(carried(*r, 59), nullptr);
    // It was loaded with 5 charges, so 0 shows that the hand-over cleared them.
    EXPECT_EQ(carried(*r, 59)->charges, 0);
    EXPECT_EQ(matrixSets, 1);
    EXPECT_EQ(lastMatrix, ektMechosModel(7));
}

TEST_F(CarExchange, ACarTypeOutsideTheTableIsRefusedBeforeTheRebuild) {
    Driver a(3, 1, EKT_TRADER);
    TovrelUnit* u = unitOf(a, 300, 400, 0, 11, 12, {{24, 0}});
    ASSERT_TRUE(u);
    // One value below the table, the first one past it, and the largest a byte can hold.
    for (int bad : {-1, TypeCount, 255}) {
        SCOPED_TRACE(bad);
        u->newCarType = bad;
        // A place that differs from the unit's x of 300: if the place were applied before the type
        // was checked, x would become 900.
        u->newPlace[0] = 900;
        EXPECT_FALSE(u->take_car_type());
        EXPECT_EQ(a.car.type, 3);
        EXPECT_EQ(u->x, 300);
        EXPECT_EQ(u->slotLayout, &unitMatrices[12]);
        EXPECT_EQ(cargoTypes(*u), (std::vector<int>{24}));
    }
}

TEST_F(CarExchange, AnotherPlayersUnitIsRebuiltInTheFrameItsRecordNamesAnotherCar) {
    Driver a(3, 1, EKT_NET_PLAYER);
    TovrelUnit* u = unitOf(a, 300, 400, 0, 11, 12, {});
    ASSERT_TRUE(u);
    // With both flags off the unit is driven neither by the computer nor on this machine, which
    // leaves the network record to steer it.
    u->Status &= ~(STATUS_COMPUTER_DRIVEN | STATUS_DRIVEN_HERE);
    net_game_on = 1;
    NetPlayer record;
    record.clientId = 3;
    record.status = 1;
    // In this record byte 12 carries the car type and byte 2 the colour. They start equal to the
    // unit's car, so the first case has nothing to change.
    record.body[12] = 3;
    record.body[2] = 1;
    u->netRecord = &record;
    struct Case {
        int carType, colour;
        int expectType, expectColour;
    };
    // The cases run in sequence on one unit and build on each other: both refused types expect 9
    // and 2 because the second case left them. Reordering the rows changes the expected values.
    const Case cases[] = {
        {3, 1, 3, 1},      // the same car: nothing to do
        {9, 2, 9, 2},      // another car: rebuilt, with the record's colour
        {200, 0, 9, 2},    // outside the car table: refused
        {255, 0, 9, 2},    // no car
        {5, 7, 5, 2},      // a colour outside 0..3 keeps the car's
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.carType);
        record.body[12] = static_cast<uint8_t>(c.carType);
        record.body[2] = static_cast<uint8_t>(c.colour);
        // A single call has to notice the difference and finish the rebuild, as the checks follow
        // at once.
        u->PreQuant();
        EXPECT_EQ(a.car.type, c.expectType);
        EXPECT_EQ(a.car.colour, c.expectColour);
        EXPECT_EQ(u->maxArmor, (10 + c.expectType) * ONE);
        // Another player's vehicle keeps its place and its condition.
        EXPECT_EQ(u->x, 300);
        EXPECT_EQ(u->armor, 11 * ONE);
    }
}

TEST_F(CarExchange, TheNetworkHandshakeRebuildsOnceAndEndsWhenBothSidesHaveRebuilt) {
    Driver own(3, 1, EKT_GAMER), other(7, 2, EKT_NET_PLAYER);
    TovrelUnit* p = unitOf(own, 300, 400, 100, 11, 12, {{24, 0}});
    TovrelUnit* r = unitOf(other, 700, 900, 1200, 15, 16, {{26, 0}, {59, 4}});
    ASSERT_TRUE(p && r);
    net_game_on = 1;
    net_client_id = 2;
    p->Status = STATUS_DRIVEN_HERE;
    r->Status = 0;
    // The client number sits from bit 26 upward. Both ids share the lower part, so only the client
    // tells them apart, and the partner's 5 is what the exchange byte must show.
    p->NetID = (2 << 26) | 0x90001;
    r->NetID = (5 << 26) | 0x90001;
    actionDispatcher.playerUnit = p;
    r->inView = 1;
    // The device in the player's vehicle: only the carrier enters, naming the partner's client.
    ASSERT_TRUE(car_exchange_net_request(*p, *r));
    EXPECT_EQ(p->exchangeByte, 5);
    EXPECT_EQ(p->exchangeState, 3);
    EXPECT_EQ(r->exchangePartner, nullptr);
    EXPECT_FALSE(car_exchange_net_request(*p, *r));  // already in an exchange
    // State 3: the universe list copies the partner's cargo (the device without charges); the items stay.
    car_exchange_prestep(*p);
    EXPECT_EQ(p->exchangeState, 2);
    EXPECT_EQ(recordTypes(own.tovrel), (std::vector<int>{26, 59}));
    EXPECT_EQ(carried(*r, 59)->charges, 0);
    EXPECT_EQ(cargoTypes(*p), (std::vector<int>{24}));
    // Until the other side names this client, state 2 stays.
    car_exchange_net_check(*p);
    EXPECT_EQ(p->exchangeState, 2);
    // Its state record arrives: its copy takes the player's unit as partner.
    r->exchangeByte = 2;
    // Byte 2 is this machine's client id, so the start finds the player's unit as the partner and
    // links the two.
    tovrel_exchange_start(*r);
    EXPECT_EQ(r->exchangePartner, p);
    EXPECT_EQ(p->exchangePartner, r);
    car_exchange_net_check(*p);
    EXPECT_EQ(p->exchangeState, 1);
    // State 1: the rebuild, once; the exchange byte tells the other side.
    p->sendRequest = 0;
    car_exchange_prestep(*p);
    EXPECT_EQ(own.car.type, 7);
    EXPECT_EQ(p->x, 700);
    EXPECT_EQ(p->armor, 15 * ONE);
    // The player's own item 24 is gone: the hold is filled from the record copied in state 3.
    EXPECT_EQ(cargoTypes(*p), (std::vector<int>{26, 59}));
    // 255 announces a finished rebuild. It can't be mistaken for the partner's client number,
    // which the byte held until now.
    EXPECT_EQ(p->exchangeByte, 255);
    EXPECT_EQ(p->sendRequest, 1);
    EXPECT_EQ(net_own_body[12], 7);
    car_exchange_prestep(*p);  // the other side has not rebuilt yet
    // The link must outlast this step, since the unit still has to read the partner's byte. Type
    // and cargo are checked again to show that waiting doesn't repeat the rebuild.
    EXPECT_EQ(p->exchangePartner, r);
    EXPECT_EQ(own.car.type, 7);
    EXPECT_EQ(cargoTypes(*p), (std::vector<int>{26, 59}));
    // The other side's byte 255: both units leave the exchange and the byte goes back to 0.
    r->exchangeByte = 255;
    car_exchange_prestep(*p);
    EXPECT_EQ(p->exchangePartner, nullptr);
    EXPECT_EQ(p->exchangeState, 0);
    EXPECT_EQ(p->exchangeByte, 0);
    // Only p was stepped, so its step also has to release the partner's copy.
    EXPECT_EQ(r->exchangePartner, nullptr);
}

TEST_F(CarExchange, ANetworkPartnershipIsDroppedWhenThePartnerNamesAnother) {
    // The third unit serves only as a different partner for the case where the other side is
    // already engaged.
    Driver own(3, 1, EKT_GAMER), other(7, 2, EKT_NET_PLAYER), third(5, 0, EKT_NET_PLAYER);
    TovrelUnit* p = unitOf(own, 300, 400, 100, 11, 12, {});
    TovrelUnit* r = unitOf(other, 700, 900, 1200, 15, 16, {});
    TovrelUnit* t = unitOf(third, 100, 100, 0, 1, 1, {});
    ASSERT_TRUE(p && r && t);
    net_game_on = 1;
    net_client_id = 2;
    p->Status = STATUS_DRIVEN_HERE;
    r->Status = t->Status = 0;
    r->NetID = (5 << 26) | 0x90001;
    r->inView = 1;
    struct Case {
        const char* name;
        TovrelUnit* partnersPartner;
        int partnersByte;
        bool dropped;
    };
    // A wrong partner pointer outweighs a matching byte: the third row names client 2 and is still
    // dropped. A byte of 0 means no answer and keeps the unit waiting, while 9 names somebody
    // else.
    const Case cases[] = {
        {"no answer yet", nullptr, 0, false},
        {"the partner names this unit", p, 2, false},
        {"the partner is in another exchange", t, 2, true},
        {"the partner's side names another client", nullptr, 9, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearAll(*p, *r);
        ASSERT_TRUE(car_exchange_net_request(*p, *r));
        // Moves the unit from state 3 to 2, the state in which the check waits for the partner's
        // answer.
        car_exchange_prestep(*p);
        r->exchangePartner = c.partnersPartner;
        r->exchangeByte = static_cast<uint8_t>(c.partnersByte);
        // Cleared after the request and the step, so the value tested below comes from the check
        // alone.
        p->sendRequest = 0;
        car_exchange_net_check(*p);
        EXPECT_EQ(p->exchangePartner == nullptr, c.dropped);
        // A drop gives 0, the partner's byte naming client 2 gives 1, and no answer leaves 2.
        EXPECT_EQ(p->exchangeState, c.dropped ? 0 : c.partnersByte == 2 ? 1 : 2);
        EXPECT_EQ(p->exchangeByte, c.dropped ? 0 : 5);
        // A drop has to be sent, since the exchange byte went from 5 back to 0; a kept partnership
        // changes nothing the others need to hear.
        EXPECT_EQ(p->sendRequest, c.dropped ? 1 : 0);
        // No case steps the unit in state 1, so the car must still be the original in all four.
        EXPECT_EQ(own.car.type, 3);
    }
}

}  // namespace

// Tests of the object lists: linking newest first, the two-pass quant, free, find and the all-objects list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/object_lists.h"
#include "game/objects/objects_state.h"

namespace {

std::vector<std::string> journal;  // Quant calls and deletions, in order

// A world object that records its steps and its deletion; its Quant may mark objects for removal.
class Recorder : public BaseObject {
public:
    std::string name;
    std::vector<BaseObject*> removeOnQuant;
    explicit Recorder(std::string n) : name(std::move(n)) {}
    ~Recorder() override { journal.push_back("delete " + name); }
    void Quant() override {
        journal.push_back("quant " + name);
        for (BaseObject* o : removeOnQuant) o->Status |= STATUS_REMOVE;
    }
};

// Names along the own-list links from the tail (newest first); checks the newer links on the way back.
std::vector<std::string> ownOrder(BaseObject* tail, int count) {
    std::vector<std::string> names;
    BaseObject* newer = nullptr;
    for (BaseObject* p = tail; p && static_cast<int>(names.size()) <= count; p = p->older) {
        EXPECT_EQ(p->newer, newer) << "newer link of " << static_cast<Recorder*>(p)->name;
        names.push_back(static_cast<Recorder*>(p)->name);
        newer = p;
    }
    return names;
}

std::vector<std::string> allOrder() {
    std::vector<std::string> names;
    BaseObject* newer = nullptr;
    for (BaseObject* p = gameObjectDispatcher.head; p && static_cast<int>(names.size()) <= gameObjectDispatcher.count;
         p = p->allOlder) {
        EXPECT_EQ(p->allNewer, newer);
        names.push_back(static_cast<Recorder*>(p)->name);
        newer = p;
    }
    return names;
}

using Names = std::vector<std::string>;

class ListTest : public ::testing::Test {
protected:
    void SetUp() override {
        journal.clear();
    }
    // The tests' objects live on the stack: none may stay in the all-objects list after the test.
};

}  // namespace

TEST_F(ListTest, ConnectMakesTheNewestTheTail) {
    UnitListType list;
    list.Open();
    Recorder a("a"), b("b"), c("c");
    list.Connect(&a);
    list.Connect(&b);
    list.Connect(&c);
    EXPECT_EQ(list.count, 3);
    EXPECT_EQ(list.tail, &c);
    EXPECT_EQ(ownOrder(list.tail, list.count), (Names{"c", "b", "a"}));
    EXPECT_EQ(a.older, nullptr);
    EXPECT_EQ(gameObjectDispatcher.count, 0);  // the plain list stays out of the all-objects list
}

TEST_F(ListTest, DisconnectCases) {
    struct Case { int which; Names left; } cases[] = {
        {2, {"b", "a"}},   // the tail: its older neighbour becomes the tail
        {1, {"c", "a"}},   // a middle one: its neighbours are joined
        {0, {"c", "b"}},   // the oldest
    };
    for (const Case& k : cases) {
        UnitListType list;
        Recorder r[3] = {Recorder("a"), Recorder("b"), Recorder("c")};
        for (Recorder& o : r) list.Connect(&o);
        BaseObject* olderBefore = r[k.which].older;
        list.Disconnect(&r[k.which]);
        EXPECT_EQ(list.count, 2);
        EXPECT_EQ(ownOrder(list.tail, list.count), k.left);
        EXPECT_EQ(r[k.which].older, olderBefore);  // the object's own links stay as they were
    }
    UnitListType one;
    Recorder only("only");
    one.Connect(&only);
    one.Disconnect(&only);
    EXPECT_EQ(one.tail, nullptr);
    EXPECT_EQ(one.count, 0);
}

TEST_F(ListTest, QuantOfAnEmptyListDoesNothing) {
    UnitListType list;
    list.Quant();
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(list.count, 0);
}

TEST_F(ListTest, QuantRunsNewestFirstThenFreesTheMarked) {
    UnitListType list;
    auto* a = new Recorder("a");
    auto* b = new Recorder("b");
    auto* c = new Recorder("c");
    list.Connect(a);
    list.Connect(b);
    list.Connect(c);
    c->removeOnQuant = {a, c};  // c marks itself and a, which comes later and still gets its step
    list.Quant();
    EXPECT_EQ(journal, (Names{"quant c", "quant b", "quant a", "delete c", "delete a"}));
    EXPECT_EQ(list.count, 1);
    EXPECT_EQ(list.tail, b);
    EXPECT_EQ(ownOrder(list.tail, list.count), (Names{"b"}));
    b->Status |= STATUS_REMOVE;
    list.Quant();
    EXPECT_EQ(list.count, 0);
    EXPECT_EQ(list.tail, nullptr);
    EXPECT_EQ(journal.back(), "delete b");
}

TEST_F(ListTest, CloseFreesEveryMemberNewestFirst) {
    UnitListType list;
    list.Connect(new Recorder("a"));
    list.Connect(new Recorder("b"));
    list.Close();
    EXPECT_EQ(journal, (Names{"delete b", "delete a"}));
    EXPECT_EQ(list.count, 0);
    EXPECT_EQ(list.tail, nullptr);
}

TEST_F(ListTest, OpenEmptiesWithoutFreeing) {
    UnitListType list;
    Recorder a("a");
    list.Connect(&a);
    list.Open();
    EXPECT_EQ(list.count, 0);
    EXPECT_EQ(list.tail, nullptr);
    EXPECT_TRUE(journal.empty());
}

// A list of array-held objects: FreeUnit only unlinks.
class UnlinkOnlyList : public UnitBaseListType {
public:
    void FreeUnit(BaseObject* object) override { Disconnect(object); }
};

TEST_F(ListTest, BaseListMembersAreInBothListsUntilDisconnected) {
    UnlinkOnlyList list;
    Recorder r[3] = {Recorder("a"), Recorder("b"), Recorder("c")};
    for (Recorder& o : r) list.Connect(&o);
    EXPECT_EQ(ownOrder(list.tail, list.count), (Names{"c", "b", "a"}));
    EXPECT_EQ(allOrder(), (Names{"c", "b", "a"}));
    EXPECT_EQ(gameObjectDispatcher.count, 3);

    list.Disconnect(&r[1]);
    EXPECT_EQ(ownOrder(list.tail, list.count), (Names{"c", "a"}));
    EXPECT_EQ(allOrder(), (Names{"c", "a"}));
    EXPECT_EQ(gameObjectDispatcher.count, 2);

    r[2].Status = STATUS_REMOVE;
    r[0].Status = STATUS_REMOVE;
    list.Quant();  // FreeUnit through the table: unlinked from both, nothing deleted
    EXPECT_EQ(list.count, 0);
    EXPECT_EQ(gameObjectDispatcher.count, 0);
    EXPECT_EQ(gameObjectDispatcher.head, nullptr);
    EXPECT_EQ(journal, (Names{"quant c", "quant a"}));
}

TEST_F(ListTest, AllObjectsHeadMovesToTheOlderNeighbour) {
    Recorder a("a"), b("b");
    gameObjectDispatcher.connect(&a);
    gameObjectDispatcher.connect(&b);
    gameObjectDispatcher.disconnect(&b);
    EXPECT_EQ(gameObjectDispatcher.head, &a);
    EXPECT_EQ(a.allNewer, nullptr);
    EXPECT_EQ(gameObjectDispatcher.count, 1);
    gameObjectDispatcher.disconnect(&a);
    EXPECT_EQ(gameObjectDispatcher.head, nullptr);
    EXPECT_EQ(gameObjectDispatcher.count, 0);
}

TEST_F(ListTest, DispatcherListOperations) {
    UnitList d;
    d.count = 9;
    d.init(nullptr);
    EXPECT_EQ(d.count, 0);
    Recorder a("a"), b("b"), c("c"), e("e");
    a.NetID = 7;
    b.NetID = 8;
    c.NetID = 7;
    d.connect(&a);
    d.connect_global(&b);
    d.connect(&c);
    EXPECT_EQ(d.count, 3);
    EXPECT_EQ(ownOrder(d.tail, d.count), (Names{"c", "b", "a"}));
    EXPECT_EQ(allOrder(), (Names{"b"}));  // only connect_global joins the all-objects list
    EXPECT_EQ(d.find(7), &c);             // the newest of two with the same identifier
    EXPECT_EQ(d.find(8), &b);
    EXPECT_EQ(d.find(9), nullptr);
    d.disconnect(&c);
    EXPECT_EQ(d.find(7), &a);
    d.disconnect(&b);  // own-list unlink only
    EXPECT_EQ(gameObjectDispatcher.count, 1);
    EXPECT_EQ(ownOrder(d.tail, d.count), (Names{"a"}));
    d.open(nullptr);
    EXPECT_EQ(d.count, 0);
    EXPECT_EQ(d.tail, nullptr);
}

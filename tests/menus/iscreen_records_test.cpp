// The menu records: the head-linked list, trigger states, copies of templates, hit tests, alignment, names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/child.h"
#include "menus/iscreen_records.h"
#include "menus/menus_state.h"

namespace {

// A list item with nothing but a name, so a walk over a list can be compared as a string. The
// lists link the items themselves, which is why the tests can compare head and tail with the
// addresses of locals.
struct Named : iScrListItem {
    explicit Named(const char* n) { name = n; }
};

// Relies on the tail's next being null to stop, so the result runs from the newest item to the
// oldest.
std::string walkNext(const XElementList& l) {
    std::string s;
    for (iScrListItem* p = l.head; p; p = p->next)
        s += p->name;
    return s;
}

// The prev links form a ring, because the head's prev is the tail, so a null check alone would go
// round for ever on a filled list. The count ends the walk after one pass; the null check covers
// an empty list, whose tail is null.
std::string walkPrev(const XElementList& l) {
    std::string s;
    int n = 0;
    for (iScrListItem* p = l.tail; p && n < l.count; p = p->prev, ++n)
        s += p->name;
    return s;
}

TEST(ElementList, PushedABCWalkNewestFirstAndPrevFromTheTailInLinkingOrder) {
    Named a("A"), b("B"), c("C");
    XElementList l;
    l.push_front(&a);
    l.push_front(&b);
    l.push_front(&c);
    EXPECT_EQ(l.count, 3);
    EXPECT_EQ(l.reserved, 0);
    EXPECT_EQ(walkNext(l), "CBA");
    EXPECT_EQ(walkPrev(l), "ABC");
    EXPECT_EQ(l.head, &c);
    EXPECT_EQ(l.tail, &a);
    // The ring is closed in the prev direction only: from the head back to the tail. In the next
    // direction the chain is open and ends in null at the oldest item.
    EXPECT_EQ(l.head->prev, &a);
    EXPECT_EQ(a.next, nullptr);
}

TEST(ElementList, RemovingTheOnlyItemResetsAndRemovingTheHeadKeepsTheRing) {
    Named a("A"), b("B"), c("C");
    XElementList one;
    one.push_front(&a);
    EXPECT_TRUE(one.remove(&a));
    EXPECT_EQ(one.count, 0);
    EXPECT_EQ(one.head, nullptr);
    EXPECT_EQ(one.tail, nullptr);

    XElementList l;
    // The item just removed from the other list is linked again here, so removal has to leave it
    // fit for reuse.
    l.push_front(&a);
    l.push_front(&b);
    l.push_front(&c);
    EXPECT_TRUE(l.remove(&c));
    EXPECT_EQ(l.count, 2);
    EXPECT_EQ(l.head, &b);
    // Taking out the head must also hand its ring link on: B is now the head, and its prev has to
    // be the tail A.
    EXPECT_EQ(l.head->prev, &a);
    EXPECT_EQ(walkNext(l), "BA");
    // The tail: the newer item becomes the tail and ends the next walk.
    EXPECT_TRUE(l.remove(&a));
    EXPECT_EQ(l.tail, &b);
    EXPECT_EQ(b.next, nullptr);
    // A single item left is head and tail at once, so the ring makes it its own prev, while its
    // next is null.
    EXPECT_EQ(b.prev, &b);
}

// A refused removal returns false and leaves count and links as they were. The same holds for an
// empty list, which has no head to start from.
TEST(ElementList, RemovingAnItemThatIsNotInTheListIsRefused) {
    Named a("A"), b("B"), stray("S");
    XElementList l;
    l.push_front(&a);
    l.push_front(&b);
    EXPECT_FALSE(l.remove(&stray));
    EXPECT_EQ(l.count, 2);
    EXPECT_EQ(walkNext(l), "BA");
    XElementList empty;
    EXPECT_FALSE(empty.remove(&a));
    EXPECT_EQ(empty.count, 0);
}

TEST(ElementList, SwapExchangesAnItemWithItsNextOne) {
    Named a("A"), b("B"), c("C"), d("D");
    XElementList l;
    for (Named* n : {&a, &b, &c, &d})
        l.push_front(n);
    ASSERT_EQ(walkNext(l), "DCBA");
    // The second argument must be the item right after the first in next order. Here C is followed
    // by B, so DCBA becomes DBCA; the prev walk then has to give the exact reverse, ACBD, which
    // shows that both directions were relinked.
    l.swap(&c, &b);
    EXPECT_EQ(walkNext(l), "DBCA");
    EXPECT_EQ(walkPrev(l), "ACBD");
    l.swap(&d, &b);  // the head
    EXPECT_EQ(walkNext(l), "BDCA");
    EXPECT_EQ(l.head, &b);
    l.swap(&c, &a);  // the tail
    EXPECT_EQ(walkNext(l), "BDAC");
    EXPECT_EQ(l.tail, &c);
    // When the tail takes part in a swap, the head's prev must be moved to the new tail as well,
    // or the ring would still lead to A.
    EXPECT_EQ(l.head->prev, &c);
}

TEST(ElementList, SwappingItemsThatAreNotNeighboursEndsTheProgram) {
    // The list reads CBA, so B stands between the two items and the swap ends the process with
    // code 1. It runs in a child so that the test program itself survives and can read the log.
    fixtures::ChildResult r = fixtures::runInChild([] {
        Named a("A"), b("B"), c("C");
        XElementList l;
        l.push_front(&a);
        l.push_front(&b);
        l.push_front(&c);
        l.swap(&c, &a);
    });
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.log.find("Abbort: actInt swap error... code:1 val:-1"), std::string::npos) << r.log;
}

// A trigger of n states, each a STRING element.
iScrTrigger* triggerOf(int n, int state) {
    auto* t = new iScrTrigger;
    t->numState = n;
    t->state = state;
    // The number of states has to be set first, since the slots filled by the loop below are made
    // from it.
    t->alloc_states();
    for (int s = 0; s < n; ++s) {
        auto* e = new iScrStringElement;
        e->name = "s" + std::to_string(s);
        t->states[s] = e;
        // Each element is reachable in two ways: by state number through states, and through the
        // object's element list, where the last one added is the head. Adding it also makes the
        // trigger its owner.
        t->add_element(e);
    }
    return t;
}

// Asking for -1 means the next state and -2 the previous one, both wrapping at the ends: from 0 of
// 4, -2 gives 3. A number from 0 up is taken as the state itself. One past the last state gives 0
// and is not reduced by the count: 7 of 4 states gives 0, not 3.
TEST(Trigger, NextPreviousAndGivenStatesWrap) {
    struct Case {
        int num, state, asked, expected;
    } cases[] = {
        {4, 1, -1, 2}, {4, 0, -2, 3}, {4, 2, 7, 0}, {3, 2, -1, 0}, {3, 0, -2, 2}, {3, 1, 5, 0}, {4, 3, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.num << " states, at " << c.state << ", asked " << c.asked);
        iScrTrigger* t = triggerOf(c.num, c.state);
        t->start_state_change(4, c.asked);
        EXPECT_EQ(t->state, c.expected);
        EXPECT_EQ(t->prevState, c.state);
        iscreen_delete_object(t);
    }
}

// Starts at a number that is no state, so a callback that never ran can't pass for one that did.
// It is at namespace scope because the callback is a lambda without captures.
int lastCallbackState = -100;

TEST(Trigger, AStateChangeFadesTheOldElementOutAndTheNewOneInAndCallsTheCallback) {
    iScrTrigger* t = triggerOf(4, 1);
    // Puts the trigger at rest before the change: the current state's element at full level and
    // visible, the others hidden. The fade checked below starts from there.
    t->show_state();
    EXPECT_EQ(t->states[1]->level, 256);
    EXPECT_TRUE(t->states[0]->flags & ISCR_EL_HIDDEN);
    EXPECT_FALSE(t->states[1]->flags & ISCR_EL_HIDDEN);
    t->callback = [](int s) { lastCallbackState = s; };
    t->start_state_change(4, -1);
    // With 4 as the first argument the full level of 256 is crossed in steps of 64. The old
    // element goes down from 256, while the new one is unhidden at once and climbs from 0, so both
    // are shown during the fade.
    EXPECT_EQ(t->states[1]->levelStep, -64);
    EXPECT_TRUE(t->states[1]->flags & ISCR_EL_STATE_CHANGE);
    EXPECT_EQ(t->states[2]->level, 0);
    EXPECT_EQ(t->states[2]->levelStep, 64);
    EXPECT_FALSE(t->states[2]->flags & ISCR_EL_HIDDEN);
    EXPECT_TRUE(t->states[2]->flags & ISCR_EL_STATE_CHANGE);
    // The callback has already been given the new state, though no fade step has run yet.
    EXPECT_EQ(lastCallbackState, 2);
    iscreen_delete_object(t);
}

TEST(Trigger, ShowStateHoldsAVideoThatIsNotTheCurrentState) {
    auto* t = new iScrTrigger;
    t->alloc_states();
    auto* s0 = new iScrStringElement;
    auto* s1 = new iScrAviElement;
    t->states = {s0, s1};
    t->add_element(s0);
    t->add_element(s1);
    t->show_state();
    // State 0 is current and the video belongs to state 1, so the whole object is marked as
    // holding its video. Once state 1 is current, show_state must clear the mark again. Setting
    // state directly makes no fade: the levels go straight to 256 and 0.
    EXPECT_TRUE(t->flags & ISCR_OBJ_VIDEO_HELD);
    t->state = 1;
    t->show_state();
    EXPECT_FALSE(t->flags & ISCR_OBJ_VIDEO_HELD);
    EXPECT_EQ(s1->level, 256);
    EXPECT_EQ(s0->level, 0);
    iscreen_delete_object(t);
}

TEST(Factories, AnObjectMadeFromATemplateTriggerIsATriggerWithItsStatesRecreated) {
    iScrTrigger* templ = triggerOf(3, 1);
    templ->name = "T";
    templ->x = 40;
    templ->shadowSize = 7;
    templ->promptId = 5;
    static_cast<iScrStringElement*>(templ->states[2])->set_text("two");
    auto* ev = new iScrEvent;
    ev->add_key(42);
    auto* cmd = new iScrCommand;
    cmd->code = 6;
    cmd->param[0] = 3;
    cmd->param[1] = 9;
    cmd->set_target_name("Obj");
    cmd->targetKind = ISCR_TARGET_OBJECT;
    ev->add_command(cmd);
    templ->add_event(ev);

    iScrObject* copy = iscreen_create_object("Copy", templ);
    // Checked before the cast below, which would be undefined for a plain object.
    ASSERT_TRUE(copy->isTrigger);
    auto* t = static_cast<iScrTrigger*>(copy);
    EXPECT_TRUE(t->flags & ISCR_OBJ_TRIGGER);
    EXPECT_EQ(t->name, "Copy");
    EXPECT_EQ(t->x, 40);
    EXPECT_EQ(t->shadowSize, 20);  // not copied
    EXPECT_EQ(t->promptId, 0);     // not copied
    EXPECT_EQ(t->state, 1);
    ASSERT_EQ(t->states.size(), 3u);
    EXPECT_EQ(t->elements.count, 3);
    for (int s = 0; s < 3; ++s) {
        ASSERT_NE(t->states[s], nullptr);
        // The copy has elements of its own, so template and copy can each be deleted without
        // touching the other's.
        EXPECT_NE(t->states[s], templ->states[s]);
        EXPECT_EQ(t->states[s]->name, "s" + std::to_string(s));
        EXPECT_EQ(t->states[s]->owner, t);
    }
    EXPECT_STREQ(static_cast<iScrStringElement*>(t->states[2])->text, "two");
    // In state order into the list: the last state is the head.
    EXPECT_EQ(t->elements.head, t->states[2]);
    ASSERT_EQ(t->events.count, 1);
    auto* e = static_cast<iScrEvent*>(t->events.head);
    ASSERT_EQ(e->keys.count, 1);
    EXPECT_EQ(static_cast<iScrKey*>(e->keys.head)->code, 42);
    auto* c = static_cast<iScrCommand*>(e->commands.head);
    EXPECT_EQ(c->code, 6);
    EXPECT_EQ(c->param[0], 3);
    // Only the first parameter is carried over: 3 arrives, while the template's 9 reads 0 in the
    // copy.
    EXPECT_EQ(c->param[1], 0);
    EXPECT_EQ(c->targetName, "Obj");
    // The name of the target is copied but not the pointer, which stays null until a link resolves
    // it.
    EXPECT_EQ(c->target, nullptr);
    iscreen_delete_object(copy);
    iscreen_delete_object(templ);
}

TEST(Factories, APlainCopyReversesTheTemplatesElements) {
    iScrObject templ;
    for (const char* n : {"a", "b", "c"}) {
        auto* e = new iScrBitmapElement;
        e->name = n;
        e->add_file("one.bmp");
        e->add_file("two.bmp");
        e->flags |= ISCR_EL_LOADED;
        templ.add_element(e);
    }
    iScrObject* copy = iscreen_create_object("P", &templ);
    EXPECT_FALSE(copy->isTrigger);
    // The template's list reads cba, newest first. Copying walks it from the head and pushes each
    // copy to the front, which turns it into abc. The files of each bitmap do keep their order, so
    // the first file added is still the current one.
    EXPECT_EQ(walkNext(copy->elements), "abc");
    auto* b = static_cast<iScrBitmapElement*>(copy->elements.head);
    EXPECT_STREQ(b->curName, "one.bmp");
    EXPECT_EQ(walkPrev(b->files), "one.bmptwo.bmp");
    // The copy has no pixels of its own yet, so it is not marked loaded.
    EXPECT_FALSE(b->flags & ISCR_EL_LOADED);
    iscreen_delete_object(copy);
}

// Each valid kind is recorded in the element it makes. The first number past them ends the
// process, hence the child.
TEST(Factories, AnElementKindOutsideZeroToSixEndsTheProgram) {
    for (int kind = 0; kind <= 6; ++kind) {
        iScrElement* e = iscreen_create_element(kind, "e", nullptr);
        EXPECT_EQ(e->kind, kind);
        EXPECT_EQ(e->name, "e");
        iscreen_delete_element(e);
    }
    fixtures::ChildResult r = fixtures::runInChild([] { iscreen_create_element(7, nullptr, nullptr); });
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.log.find("Abbort: Error creating element... code:1 val:-1"), std::string::npos) << r.log;
}

TEST(Records, ConstructorDefaults) {
    iScrObject o;
    EXPECT_EQ(o.shadowSize, 20);
    EXPECT_EQ(o.level, 256);
    EXPECT_EQ(o.prevX, -1);
    iScrTerrainElement t;
    EXPECT_EQ(t.nullLevel, 0);
    iScrStringElement s;
    EXPECT_EQ(s.nullLevel, 20);
    EXPECT_EQ(s.space, 5);
    EXPECT_EQ(s.terrainNum, -1);
    iScrScrollerElement sc;
    EXPECT_EQ(sc.bmpNullLevel, 20);
    iScrBitmapElement b;
    // The same field starts at 20 in a scroller and at 128 in a bitmap, so the two defaults must
    // be kept apart.
    EXPECT_EQ(b.bmpNullLevel, 128);
    iScrAviElement a;
    EXPECT_EQ(a.borderSize, 5);
    iScrTrigger tr;
    EXPECT_EQ(tr.numState, 2);
    iScrEvent ev;
    EXPECT_EQ(ev.time, 1);
    iScrCommand c;
    EXPECT_EQ(c.time, 1);
    EXPECT_EQ(c.targetKind, -1);
}

TEST(Records, ObjectHitTestIncludesTheFarEdgesAndElementHitTestExcludesThem) {
    iScrObject o;
    o.x = 100;
    o.y = 50;
    o.sizeX = 20;
    o.sizeY = 10;
    auto* e = new iScrStringElement;
    e->x = 2;
    e->y = 3;
    e->sizeX = 5;
    e->sizeY = 4;
    o.add_element(e);
    // The object covers x 100 to 120 and y 50 to 60, both ends included. The element's position is
    // relative to its owner, so it starts at 102, 53 and covers x 102 to 106 and y 53 to 56: 107
    // is already outside.
    struct Case {
        int x, y;
        bool object, element;
    } cases[] = {
        {100, 50, true, false}, {120, 60, true, false}, {121, 60, false, false}, {99, 55, false, false},
        {102, 53, true, true},  {106, 56, true, true},  {107, 56, true, false},  {106, 57, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(o.check_xy(c.x, c.y), c.object);
        EXPECT_EQ(e->check_xy(c.x, c.y), c.element);
    }
}

TEST(Records, ElementAlignmentWithinItsObject) {
    iScrObject o;
    o.sizeX = 101;
    o.sizeY = 51;
    auto* e = new iScrStringElement;
    e->sizeX = 20;
    e->sizeY = 10;
    o.add_element(e);
    // Codes 2 and 3 place the element at the offset from the near edge. Codes 4 and 5 measure from
    // the far edge, less one: 101 - 20 - 4 - 1 = 76. Code 1 centres and then adds the offset: 40 +
    // 4 = 44, or 40 - 3 = 37. Code 0 leaves the position alone and ignores the offset.
    struct Case {
        int ax, ay, offs, x, y;
    } cases[] = {
        {2, 3, 4, 4, 4}, {4, 5, 4, 76, 36}, {1, 1, 4, 44, 24}, {1, 1, -3, 37, 17}, {0, 0, 9, 7, 7},
    };
    for (const Case& c : cases) {
        // Reset for each case, so that the 7 expected for code 0 shows an untouched position and
        // not a leftover.
        e->x = e->y = 7;
        e->alignX = c.ax;
        e->alignY = c.ay;
        e->alignXOffs = e->alignYOffs = c.offs;
        e->align();
        EXPECT_EQ(e->x, c.x);
        EXPECT_EQ(e->y, c.y);
    }
}

TEST(Records, AddingObjectsRegistersTheirNamesAndRefusesDuplicates) {
    iscreen_dispatcher = new iScreenDispatcher;
    iScrScreen s;
    auto* a = new iScrObject;
    a->name = "A";
    a->id = 7;
    ASSERT_TRUE(s.add_object(a).ok());
    EXPECT_EQ(s.find("A"), a);
    EXPECT_EQ(a->owner, &s);
    auto* other = new iScrObject;
    other->name = "A";
    XLoadStatus dup = s.add_object(other);
    EXPECT_STREQ(dup.message, "Duplicate object ID...");
    EXPECT_EQ(dup.value, 0);
    EXPECT_EQ(dup.subject, "A");
    // A refused object is not taken over by the screen and remains the caller's to delete.
    delete other;
}

TEST(Records, LinkResolvesTargetsThroughTheScreenThenTheGlobalNames) {
    iscreen_dispatcher = new iScreenDispatcher;
    iScrScreen* s = iscreen_create_screen("S", nullptr);
    iScrObject* o = iscreen_create_object("O", nullptr);
    // Pushed straight into the list, past add_object, so the owner and the name are not set up
    // here; link has to do both, as checked below.
    s->objects.push_front(o);
    auto* named = new iScrStringElement;
    named->name = "label";
    o->add_element(named);
    auto* ev = new iScrEvent;
    auto* c1 = new iScrCommand;
    c1->set_target_name("label");
    c1->targetKind = ISCR_TARGET_ELEMENT;
    ev->add_command(c1);
    auto* c2 = new iScrCommand;
    c2->set_target_name("Missing");
    c2->targetKind = ISCR_TARGET_OBJECT;
    o->add_event(ev);
    ASSERT_TRUE(s->link().ok());
    EXPECT_EQ(c1->target, named);
    EXPECT_EQ(o->owner, s);
    EXPECT_TRUE(s->has_id("O"));
    // Added only after the first link has passed. The second link then fails on this target, and
    // it reports the name in its status instead of ending the program.
    ev->add_command(c2);
    XLoadStatus st = s->link();
    EXPECT_STREQ(st.message, "Can't find object...");
    EXPECT_EQ(st.subject, "Missing");
    delete s;
}

}  // namespace

namespace {

TEST(ScreenNamed, TheNewestScreenOfTheNameAndNoneWithoutADispatcherOrAMatch) {
    // The dispatcher is a global and is pointed at a local below, so the old one must be put back
    // before that local goes away.
    iScreenDispatcher* saved = iscreen_dispatcher;
    iscreen_dispatcher = nullptr;
    EXPECT_EQ(iscreen_screen_named("Main screen"), nullptr);
    iScreenDispatcher d;
    iScrScreen older, other, newer;
    older.name = "Main screen";
    other.name = "Options screen";
    newer.name = "Main screen";
    d.push_front(&older);
    d.push_front(&other);
    d.push_front(&newer);
    iscreen_dispatcher = &d;
    EXPECT_EQ(iscreen_screen_named("Main screen"), &newer);
    EXPECT_EQ(iscreen_screen_named("Options screen"), &other);
    // The whole name has to match; a leading part is not enough.
    EXPECT_EQ(iscreen_screen_named("Main"), nullptr);
    // The screens were declared after the dispatcher and so are destroyed before it. Unlinking
    // them first keeps its list from pointing at dead screens.
    d.remove(&newer);
    d.remove(&other);
    d.remove(&older);
    iscreen_dispatcher = saved;
}

}  // namespace

// Object lists and dispatchers: linking, unlinking, the two-pass quant and the all-objects list.
#include "core/object_lists.h"

// Links world objects into doubly linked lists whose links sit in the objects themselves. The
// older and newer links serve the list that owns an object, while allOlder and allNewer serve
// gameObjectDispatcher, so one object can be in both at once. UnitListType runs and deletes its
// objects, and UnitBaseListType adds the second list by overriding Connect and Disconnect.
// UnitList only links and searches.
GameObjectDispatcher gameObjectDispatcher;
int32_t net_world_time = 0;
int32_t view_projected = 0;

// Own-list linking shared by the list classes and the dispatchers.
static void linkAsTail(BaseObject*& tail, int32_t& count, BaseObject* object) {
    object->older = tail;
    object->newer = nullptr;
    if (tail) tail->newer = object;
    tail = object;
    count++;
}

// The object must be a member of this very list, since tail and count are adjusted on that
// assumption.
static void unlinkOwn(BaseObject*& tail, int32_t& count, BaseObject* object) {
    if (object->older) object->older->newer = object->newer;
    if (object->newer) object->newer->older = object->older;
    if (object == tail) tail = object->older;
    count--;
}

void UnitListType::Open() {
    count = 0;
    tail = nullptr;
}

void UnitListType::Close() {
    BaseObject* p = tail;
    while (p) {
        // The older link is read first because FreeUnit deletes the object.
        BaseObject* next = p->older;
        FreeUnit(p);
        p = next;
    }
}

void UnitListType::Quant() {
    if (!tail) return;
    for (BaseObject* p = tail; p;) {
        p->Quant();
        p = p->older;
    }
    // Removal waits for a second pass, after the Quant calls. It starts again from tail, so an
    // object connected during the first pass is checked here although its Quant has not run.
    BaseObject* p = tail;
    while (p) {
        BaseObject* next = p->older;
        if (p->Status & STATUS_REMOVE) FreeUnit(p);
        p = next;
    }
}

void UnitListType::FreeUnit(BaseObject* object) {
    // Disconnect is virtual, so a UnitBaseListType object also leaves the all-objects list before
    // it is deleted.
    Disconnect(object);
    delete object;
}

void UnitListType::Connect(BaseObject* object) { linkAsTail(tail, count, object); }

void UnitListType::Disconnect(BaseObject* object) { unlinkOwn(tail, count, object); }

void UnitBaseListType::Connect(BaseObject* object) {
    linkAsTail(tail, count, object);
    gameObjectDispatcher.connect(object);
}

void UnitBaseListType::Disconnect(BaseObject* object) {
    gameObjectDispatcher.disconnect(object);
    unlinkOwn(tail, count, object);
}

void UnitList::init(Parser*) {
    count = 0;
    tail = nullptr;
    ++changes;
}

void UnitList::open(Parser*) {
    count = 0;
    tail = nullptr;
    ++changes;
}

void UnitList::connect(BaseObject* object) {
    linkAsTail(tail, count, object);
    ++changes;
}

void UnitList::connect_global(BaseObject* object) {
    linkAsTail(tail, count, object);
    ++changes;
    gameObjectDispatcher.connect(object);
}

// An object added by connect_global stays in the all-objects list until
// gameObjectDispatcher.disconnect is called for it.
void UnitList::disconnect(BaseObject* object) {
    unlinkOwn(tail, count, object);
    ++changes;
}

BaseObject* UnitList::find(int32_t netId) const {
    for (BaseObject* p = tail; p; p = p->older)
        if (p->NetID == netId) return p;
    return nullptr;
}

void GameObjectDispatcher::connect(BaseObject* object) {
    object->allOlder = head;
    object->allNewer = nullptr;
    if (head) head->allNewer = object;
    head = object;
    count++;
}

void GameObjectDispatcher::disconnect(BaseObject* object) {
    if (object->allOlder) object->allOlder->allNewer = object->allNewer;
    if (object->allNewer) object->allNewer->allOlder = object->allOlder;
    if (object == head) head = object->allOlder;
    count--;
}

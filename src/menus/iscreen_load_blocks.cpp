// The menu script loader's blocks: the block stack, opening and closing blocks, linking records into their
// enclosing blocks, the ID table and the reading of operands.
#include <string>

#include "menus/iscreen_load.h"
#include "menus/iscreen_load_state.h"

namespace iscreen_loader {

// Tracks which block of the script is open and turns closing braces into links between records.
// openBlock pushes the enclosing block on L->stack, then makes the new record and makes it
// current; closeBlock pops that entry and attaches the finished record to it, or hands a top-level
// one to the dispatcher. All of it works on the Loader behind L, which must be set before a call.
// Failures go into L->status, where the first one stays, so callers test L->ok() after a call.
bool readerOk() {
    if (!L->reader->status().ok()) {
        L->failWith(L->reader->status());
        return false;
    }
    return true;
}

int readInt() { return L->reader->read_value(); }
// A failed read is copied into L->status, yet a string still comes back, so callers check L->ok()
// before relying on it.
std::string readString() {
    L->reader->read_string();
    readerOk();
    return L->reader->string();
}

// Any number outside idKinds gives None, so the -1 of a failed name lookup can be passed in
// directly.
RecordKind recordKindOf(int number) {
    return number >= 0 && static_cast<size_t>(number) < L->idKinds.size() ? L->idKinds[number] : RecordKind::None;
}

// Gives the name the number L->nextId and then advances it. Callers therefore store nextId in the
// record's id before the call. A null record just takes up a number.
void registerId(const std::string& name, iScrListItem* record, RecordKind kind) {
    if (!L->ok())
        return;
    if (iscreen_find_id(name.c_str()) != -1) {
        L->fail("Duplicate object ID", name.c_str());
        return;
    }
    auto* e = new iScrIdEntry;
    e->name = name;
    e->number = L->nextId;
    e->record = record;
    L->ids->push_front(e);
    if (record)
        record->name = name;
    iscreen_id_table[L->nextId] = record;
    L->idKinds[L->nextId] = kind;
    // The entry is stored before this test, so filling the last slot already fails the load, and
    // nextId is a valid index while the load is ok.
    if (++L->nextId > iscreenIdTableSize - 1)
        L->fail("ID table overflow");
}

namespace {

// Holds at most 15 entries with kStackSize at 16: a push at depth 14 succeeds, one at depth 15
// fails.
bool push(int kind, iScrListItem* record) {
    if (L->depth + 1 > kStackSize - 1) {
        L->failWith(XLoadStatus::failure("iStack overflow...", nullptr, 1, -1));
        return false;
    }
    L->stack[L->depth++] = {kind, record};
    return true;
}

// Pushes the enclosing block when a new one opens.
bool pushCurrent() {
    switch (L->block) {
    // Nothing is pushed at top level, so an empty stack tells closeBlock that the closing block
    // has no parent.
    case kTop: return true;
    case kElement: L->fail("Can't nest object"); return false;
    case kEvent: return push(kEvent, L->event);
    case kObject: return push(kObject, L->object);
    case kScreen: return push(kScreen, L->screen);
    default: return push(L->block, nullptr);
    }
}

// Reads the kind keyword of "Element" or "State" and makes the element.
iScrElement* newElement() {
    const int kind = L->reader->read_key();
    if (!readerOk())
        return nullptr;
    iScrElement* e = nullptr;
    switch (kind) {
    case ISCR_KW_KIND_STRING: e = new iScrStringElement; break;
    case ISCR_KW_KIND_BITMAP: e = new iScrBitmapElement; break;
    case ISCR_KW_KIND_S_STRING: e = new iScrSStringElement; break;
    case ISCR_KW_KIND_SCROLLER: e = new iScrScrollerElement; break;
    case ISCR_KW_KIND_AVI: e = new iScrAviElement; break;
    default: L->fail("Unknown keyword"); return nullptr;
    }
    track(e, Made::Element);
    // These two kinds carry a name straight after the kind keyword; the others get a number only
    // from an "id" option.
    if (kind == ISCR_KW_KIND_SCROLLER || kind == ISCR_KW_KIND_AVI) {
        e->id = static_cast<int16_t>(L->nextId);
        std::string name = readString();
        registerId(name, e, RecordKind::Element);
    }
    L->element = e;
    return e;
}

}  // namespace

// The parent is pushed first, while L->block and the record pointers still describe it. After a
// failure L->block stays as it was.
void openBlock(int kind) {
    if (!pushCurrent())
        return;
    switch (kind) {
    case kCommand: L->command = track(new iScrCommand, Made::Command); break;
    case kEvent: L->event = track(new iScrEvent, Made::Event); break;
    case kElement:
        if (!newElement())
            return;
        break;
    case kTerrain: L->element = track(new iScrTerrainElement, Made::Element); break;
    case kObject:
    case kTrigger: {
        iScrObject* o = kind == kTrigger ? new iScrTrigger : new iScrObject;
        track(o, Made::Object);
        o->id = static_cast<int16_t>(L->nextId);
        L->object = o;
        L->trigger = kind == kTrigger ? static_cast<iScrTrigger*>(o) : nullptr;
        // From here a trigger is a plain object block, so closeBlock needs no trigger case;
        // L->trigger alone keeps the difference.
        kind = kObject;
        break;
    }
    case kScreen: {
        auto* s = track(new iScrScreen, Made::Screen);
        s->id = static_cast<int16_t>(L->nextId);
        L->screen = s;
        break;
    }
    default: break;
    }
    L->block = kind;
}

namespace {

// Wraps the terrain element in an object of its own, which takes over position and alignment.
// Terrain at 100,40 gives an object at 100,40 and an element at 0,0 with mapX 100 and mapY 40.
void linkTerrain() {
    auto* t = static_cast<iScrTerrainElement*>(L->element);
    auto* o = track(new iScrObject, Made::Object);
    o->id = t->id ? t->id : 1;
    o->x = t->x;
    o->y = t->y;
    o->alignX = t->alignX;
    o->alignY = t->alignY;
    o->alignXOffs = t->alignXOffs;
    o->alignYOffs = t->alignYOffs;
    t->mapX = t->x;
    t->mapY = t->y;
    t->x = t->y = 0;
    t->alignX = t->alignY = t->alignXOffs = t->alignYOffs = 0;
    o->add_element(t);
    L->screen->add_terrain_object(o);
    L->object = o;
}

}  // namespace

void closeBlock() {
    const int k = L->block;
    if (L->depth > 0) {
        const StackEntry top = L->stack[--L->depth];
        const int p = top.kind;
        // This also catches a command inside a command, which the switch below would let pass.
        if (p == k) {
            L->fail("Bad object link");
            return;
        }
        switch (p) {
        case kObject:
            L->object = static_cast<iScrObject*>(top.record);
            L->trigger = L->object->isTrigger ? static_cast<iScrTrigger*>(L->object) : nullptr;
            if (k == kEvent && L->event)
                L->object->add_event(L->event);
            else if (k == kElement && L->element && !L->object->elements.contains(L->element))
                L->object->add_element(L->element);
            else
                L->fail("Can't link object");
            break;
        case kScreen:
            L->screen = static_cast<iScrScreen*>(top.record);
            if (k == kObject) {
                L->ids = &L->screen->ids;
                L->failWith(L->screen->add_object(L->object));
            } else if (k == kEvent) {
                L->screen->add_event(L->event);
            } else if (k == kTerrain) {
                linkTerrain();
            } else {
                L->fail("Can't link object");
            }
            break;
        case kEvent:
            L->event = static_cast<iScrEvent*>(top.record);
            if (k == kCommand)
                L->event->add_command(L->command);
            else
                L->fail("Can't link object");
            break;
        default: break;  // a command or terrain block links nothing
        }
        L->block = p;
        return;
    }
    if (k == kScreen) {
        iscreen_dispatcher->push_front(L->screen);
        // Names after the screen are global again.
        L->ids = &iscreen_dispatcher->ids;
    } else if (k == kObject) {
        iscreen_dispatcher->globalObjects.push_front(L->object);
    } else {
        L->fail("Can't link object");
    }
    L->block = kTop;
}

}  // namespace iscreen_loader

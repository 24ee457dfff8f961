// The menu script loader: the keyword loop, the block stack, the ID table, text lines and the linking of names.
#include "menus/iscreen_load.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_set>

#include "interface/aci_font.h"
#include "interface/aci_packed_file.h"
#include "interface/aci_picture.h"
#include "menus/hfont.h"
#include "menus/script_file.h"

int iscreen_hfont_count = 1;

namespace {

HFont* ownFonts[iscreenHFontCount] = {};

// Block kinds.
enum : int { kTop = -1, kCommand = 0, kEvent = 1, kElement = 2, kTerrain = 4, kObject = 5, kTrigger = 6,
             kScreen = 7 };

// What a record registered in the ID table is, for the checks of the names that are looked up.
enum class RecordKind : uint8_t { None, Screen, Object, Element };

constexpr int kStackSize = 16;

struct StackEntry {
    int kind = kTop;
    iScrListItem* record = nullptr;
};

// Every record the loader made that may be left unlinked by a failure or an odd stream.
struct Made {
    enum Kind { Screen, Object, Element, Event, Command } kind;
    iScrListItem* record;
};

struct Loader {
    ScriptFile* reader = nullptr;
    XLoadStatus status;
    int block = kTop;
    iScrScreen* screen = nullptr;
    iScrObject* object = nullptr;
    iScrTrigger* trigger = nullptr;
    iScrElement* element = nullptr;
    iScrEvent* event = nullptr;
    iScrCommand* command = nullptr;
    XElementList* ids = nullptr;
    int nextId = 0;
    int defaultFont = 0, defaultSpace = 5, defaultNullLevel = 20;
    StackEntry stack[kStackSize];
    int depth = 0;
    std::vector<Made> made;
    std::vector<RecordKind> idKinds;

    bool ok() const { return status.ok(); }
    void fail(const char* message, const char* subject = nullptr) {
        if (status.ok())
            status = script_failure(message, subject);
    }
    void failWith(const XLoadStatus& s) {
        if (status.ok() && !s.ok())
            status = s;
    }
};

Loader* L = nullptr;

bool readerOk() {
    if (!L->reader->status().ok()) {
        L->failWith(L->reader->status());
        return false;
    }
    return true;
}

int readInt() { return L->reader->read_value(); }
std::string readString() {
    L->reader->read_string();
    readerOk();
    return L->reader->string();
}

RecordKind recordKindOf(int number) {
    return number >= 0 && static_cast<size_t>(number) < L->idKinds.size() ? L->idKinds[number] : RecordKind::None;
}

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
    if (++L->nextId > iscreenIdTableSize - 1)
        L->fail("ID table overflow");
}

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
    case kTop: return true;
    case kElement: L->fail("Can't nest object"); return false;
    case kEvent: return push(kEvent, L->event);
    case kObject: return push(kObject, L->object);
    case kScreen: return push(kScreen, L->screen);
    default: return push(L->block, nullptr);
    }
}

template <typename T>
T* track(T* record, Made::Kind kind) {
    L->made.push_back({kind, record});
    return record;
}

// Reads the kind keyword of "Element" or "State" and makes the element.
iScrElement* newElement() {
    const int kind = L->reader->read_key();
    if (!readerOk())
        return nullptr;
    iScrElement* e = nullptr;
    switch (kind) {
    case 69: e = new iScrStringElement; break;
    case 70: e = new iScrBitmapElement; break;
    case 73: e = new iScrSStringElement; break;
    case 71: e = new iScrScrollerElement; break;
    case 74: e = new iScrAviElement; break;
    default: L->fail("Unknown keyword"); return nullptr;
    }
    track(e, Made::Element);
    if (kind == 71 || kind == 74) {
        e->id = static_cast<int16_t>(L->nextId);
        std::string name = readString();
        registerId(name, e, RecordKind::Element);
    }
    L->element = e;
    return e;
}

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

void closeBlock() {
    const int k = L->block;
    if (L->depth > 0) {
        const StackEntry top = L->stack[--L->depth];
        const int p = top.kind;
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
        L->ids = &iscreen_dispatcher->ids;
    } else if (k == kObject) {
        iscreen_dispatcher->globalObjects.push_front(L->object);
    } else {
        L->fail("Can't link object");
    }
    L->block = kTop;
}

int16_t i16(int v) { return static_cast<int16_t>(v); }

void readCommand() {
    openBlock(kCommand);
    if (!L->ok())
        return;
    const int word = L->reader->read_key();
    if (!readerOk())
        return;
    if (word == -1) {
        L->fail("Bad command code");
        return;
    }
    iScrCommand* c = L->command;
    const int code = word - 12;
    c->code = i16(code);
    const char* group = menuScriptCommandGroup(code);
    int param = 0;
    for (const char* g = group; *g && L->ok(); ++g) {
        switch (*g) {
        case 'i': c->param[param++] = i16(readInt()); break;
        case 'd': readInt(); break;
        case 's':
            c->stringParam = readString();
            c->hasString = true;
            break;
        case 'o': case 'n': case 'e': case 'r': {
            c->set_target_name(readString().c_str());
            c->targetKind = *g == 'o' ? ISCR_TARGET_OBJECT : *g == 'n' ? ISCR_TARGET_SCREEN
                          : *g == 'e' ? ISCR_TARGET_ELEMENT : ISCR_TARGET_SCROLLER;
            break;
        }
        default: break;
        }
    }
}

// Text lines of "text" (relief font) and "s_text" (interface font).
void readTextLines(bool small) {
    const std::string file = readString();
    if (!L->ok())
        return;
    int height = 0;
    if (small) {
        if (L->defaultFont < 0 || L->defaultFont >= ACI_CFONT_COUNT || !aciFntTableC[L->defaultFont]) {
            L->failWith(XLoadStatus::failure("MISSING FONT...", nullptr, 1, -1));
            return;
        }
        height = aciFntTableC[L->defaultFont]->SizeY;
    } else {
        if (L->defaultFont < 0 || L->defaultFont >= iscreenHFontCount || !iscreen_hfonts[L->defaultFont] ||
            !iscreen_hfonts[L->defaultFont]->loaded()) {
            L->failWith(XLoadStatus::failure("MISSING FONT...", nullptr, 1, -1));
            return;
        }
        height = iscreen_hfonts[L->defaultFont]->SizeY;
    }
    std::vector<uint8_t> packed, text;
    if (!xtReadWholeFile(file.c_str(), packed, static_cast<size_t>(aciUnpackedSizeCeiling))) {
        L->failWith(XLoadStatus::failure("CREATE/OPEN FAILURE", ("File name:" + file).c_str(), 1, 0));
        return;
    }
    XLoadStatus s = aciUnPackBytes(packed.data(), packed.size(), text, file.c_str());
    if (!s.ok()) {
        L->failWith(s);
        return;
    }
    for (uint8_t& c : text)
        if (c == '\r' || c == '\n')
            c = 0;
    int y = 0;
    size_t i = 0;
    while (i < text.size()) {
        if (!text[i]) {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < text.size() && text[end])
            ++end;
        const std::string line(reinterpret_cast<const char*>(text.data() + i), end - i);
        iScrElement* e;
        if (small) {
            auto* s2 = new iScrSStringElement;
            s2->set_text(line.c_str());
            s2->font = L->defaultFont;
            s2->space = L->defaultSpace;
            e = s2;
        } else {
            auto* s1 = new iScrStringElement;
            s1->set_text(line.c_str());
            s1->font = L->defaultFont;
            s1->space = L->defaultSpace;
            e = s1;
        }
        e->flags |= ISCR_EL_OBJ_ALIGN;
        e->nullLevel = L->defaultNullLevel;
        e->x = 0;
        e->y = i16(y);
        y += L->defaultSpace + height;
        L->object->add_element(e);
        i = end;
    }
}

bool inElement(int kind = -1) { return L->block == kElement && L->element && (kind < 0 || L->element->kind == kind); }
bool inTrigger() { return L->block == kObject && L->trigger; }

// Whether an option keyword may stand in the current block.
bool allowed(int code) {
    const int b = L->block;
    const bool el = inElement(), obj = b == kObject, ter = b == kTerrain;
    switch (code) {
    case 9: case 10: case 52: case 53: case 54: case 55: return b == kEvent;
    case 11: return b == kEvent || b == kCommand;
    case 12: case 56: return b == kCommand;
    case 57: case 58: case 59: case 60: case 94: case 95: case 96: case 97: return obj || el || ter;
    case 61: case 62: case 63: case 64: case 65: case 66: case 92: case 93: return obj;
    case 67: return inTrigger();
    case 75: return el || ter;
    case 77: case 80: return inElement(ISCR_BITMAP) || inElement(ISCR_SCROLLER);
    case 81: return inElement(ISCR_BITMAP) || b == kScreen;
    case 82: case 83: case 84: case 85: case 86: case 88: return inElement(ISCR_AVI);
    case 87: return inElement(ISCR_AVI) || inElement(ISCR_BITMAP);
    case 91: return inElement(ISCR_STRING) || inElement(ISCR_S_STRING);
    case 98: case 99: case 100: return inElement(ISCR_SCROLLER);
    case 102: return inElement(ISCR_BITMAP);
    case 110: case 111: case 112: case 113: case 114: return el;
    case 115: case 116: case 117: return b == kScreen;
    default: return true;
    }
}

// The position, size and alignment options of objects, elements and terrain elements.
void geometry(int code) {
    const int v = readInt();
    if (L->block == kObject) {
        iScrObject* o = L->object;
        int32_t* f[] = {&o->x, &o->y, &o->sizeX, &o->sizeY};
        if (code >= 57 && code <= 60)
            *f[code - 57] = v;
        else if (code == 94 || code == 95)
            (code == 94 ? o->alignX : o->alignY) = v - 104;
        else
            (code == 96 ? o->alignXOffs : o->alignYOffs) = v;
        return;
    }
    iScrElement* e = L->element;
    int16_t* f[] = {&e->x, &e->y, &e->sizeX, &e->sizeY};
    if (code >= 57 && code <= 60)
        *f[code - 57] = i16(v);
    else if (code == 94 || code == 95)
        (code == 94 ? e->alignX : e->alignY) = v - 104;
    else
        (code == 96 ? e->alignXOffs : e->alignYOffs) = v;
}

void readState() {
    if (L->block == kElement) {
        L->fail("Can't nest object");
        return;
    }
    if (!inTrigger()) {
        L->fail("Misplaced option", menuScriptKeywordName(68));
        return;
    }
    iScrTrigger* t = L->trigger;
    const int n = readInt();
    if (n < 0 || n >= t->numState) {
        L->fail("Trigger state value out of range");
        return;
    }
    openBlock(kElement);
    if (!L->ok())
        return;
    t->alloc_states();
    t->states[n] = L->element;
    if (n != t->state)
        L->element->flags |= ISCR_EL_HIDDEN;
}

void keyword(int code) {
    if (!allowed(code)) {
        L->fail("Misplaced option", menuScriptKeywordName(code));
        return;
    }
    iScrElement* e = L->element;
    switch (code) {
    case 0: closeBlock(); break;
    case 2: readCommand(); break;
    case 3: openBlock(kEvent); break;
    case 4: openBlock(kElement); break;
    case 5: case 6: case 7: {
        openBlock(code == 5 ? kObject : code == 6 ? kTrigger : kScreen);
        if (!L->ok())
            return;
        std::string name = readString();
        iScrListItem* r = code == 7 ? static_cast<iScrListItem*>(L->screen) : L->object;
        registerId(name, r, code == 7 ? RecordKind::Screen : RecordKind::Object);
        // A screen's name is a global one; the names inside it go into its own list.
        if (code == 7)
            L->ids = &L->screen->ids;
        break;
    }
    case 8: {
        iscreen_free_fonts();
        iscreen_hfont_count = readInt();
        L->failWith(iscreen_load_fonts());
        break;
    }
    case 9: case 10: L->event->add_key(readInt()); break;
    case 11:
        if (L->block == kEvent)
            L->event->time = i16(readInt());
        else
            L->command->time = i16(readInt());
        break;
    case 12: L->command->startTime = i16(readInt()); break;
    case 52: L->event->flags |= ISCR_EV_IF_SELECTED; break;
    case 53: L->event->flags |= ISCR_EV_IF_NOT_SELECTED; break;
    case 54: L->event->flags |= ISCR_EV_IF_LOCKED; break;
    case 55: L->event->flags |= ISCR_EV_MULTI; break;
    case 56: L->command->eventLine = readInt(); break;
    case 57: case 58: case 59: case 60: case 94: case 95: case 96: case 97: geometry(code); break;
    case 61: L->object->flags |= ISCR_OBJ_SELECTABLE; break;
    case 62: L->object->flags |= ISCR_OBJ_NOT_UNLOCK; break;
    case 63: L->object->shadowSize = readInt(); break;
    case 64: L->object->promptText = readString(); break;
    case 65: L->object->promptId = readInt(); break;
    case 66: L->object->flags |= ISCR_OBJ_NO_FON; break;
    case 67: {
        const int n = readInt();
        if (L->trigger->flags & ISCR_OBJ_STATES) {
            L->fail("Trigger already inited");
        } else if (n < 1 || n > iscreenMaxTriggerStates) {
            L->fail("Trigger state value out of range");
        } else {
            L->trigger->numState = n;
            L->trigger->alloc_states();
        }
        break;
    }
    case 68: readState(); break;
    case 72: openBlock(kTerrain); break;
    case 75: {
        e->id = i16(L->nextId);
        std::string name = readString();
        registerId(name, e, RecordKind::Element);
        break;
    }
    case 76: {
        const int v = L->reader->read_int();
        if (L->block == kElement || L->block == kTerrain) {
            e->nullLevel = L->reader->last_int();
            if (L->block == kTerrain)
                static_cast<iScrTerrainElement*>(e)->targetNullLevel = v;
        } else {
            L->defaultNullLevel = v;
        }
        break;
    }
    case 77: static_cast<iScrBitmapElement*>(e)->bmpNullLevel = readInt(); break;
    case 78: {
        const int v = readInt();
        if (inElement(ISCR_STRING))
            static_cast<iScrStringElement*>(e)->font = v;
        else if (inElement(ISCR_S_STRING))
            static_cast<iScrSStringElement*>(e)->font = v;
        else
            L->defaultFont = v;
        break;
    }
    case 79: {
        const int v = readInt();
        if (inElement(ISCR_STRING))
            static_cast<iScrStringElement*>(e)->space = v;
        else if (inElement(ISCR_S_STRING))
            static_cast<iScrSStringElement*>(e)->space = v;
        else if (inElement(ISCR_SCROLLER))
            static_cast<iScrScrollerElement*>(e)->space = v;
        else
            L->defaultSpace = v;
        break;
    }
    case 80: static_cast<iScrBitmapElement*>(e)->add_file(readString().c_str()); break;
    case 81:
        if (L->block == kScreen)
            L->screen->palFile = readString();
        else
            static_cast<iScrBitmapElement*>(e)->add_palette(readString().c_str());
        break;
    case 82: static_cast<iScrAviElement*>(e)->add_file(readString().c_str()); break;
    case 83: static_cast<iScrAviElement*>(e)->borderType = L->reader->read_code() - 89; break;
    case 84: static_cast<iScrAviElement*>(e)->borderSize = readInt(); break;
    case 85: static_cast<iScrAviElement*>(e)->borderLevel = readInt(); break;
    case 86: static_cast<iScrAviElement*>(e)->borderNullLevel = readInt(); break;
    case 87: {
        std::string name = readString();
        if (e->kind == ISCR_AVI)
            static_cast<iScrAviElement*>(e)->shapeFile = name;
        else
            static_cast<iScrBitmapElement*>(e)->shapeFile = name;
        break;
    }
    case 88: {
        auto* a = static_cast<iScrAviElement*>(e);
        std::string name = readString();
        delete a->ibs;
        a->ibs = new ibsObject;
        a->ibs->set_name(name.c_str());
        break;
    }
    case 91: {
        std::string s = readString();
        if (e->kind == ISCR_STRING)
            static_cast<iScrStringElement*>(e)->set_text(s.c_str());
        else
            static_cast<iScrSStringElement*>(e)->set_text(s.c_str());
        break;
    }
    case 92: case 93: readTextLines(code == 93); break;
    case 98: {
        const int v = readInt();
        if (v < 0 || v > 3)
            L->fail("Bad scroller direction");
        else
            static_cast<iScrScrollerElement*>(e)->dir = v;
        break;
    }
    case 99: {
        auto* s = static_cast<iScrScrollerElement*>(e);
        s->value = s->shownValue = readInt();
        break;
    }
    case 100: static_cast<iScrScrollerElement*>(e)->maxValue = readInt(); break;
    case 101:
        if (L->block == kTerrain)
            static_cast<iScrTerrainElement*>(e)->scale = readInt();
        break;
    case 102: e->flags |= ISCR_EL_PICTURE; break;
    case 103: if (L->block == kElement) e->flags |= ISCR_EL_HIDDEN_FON; break;
    case 104: if (L->block == kElement) e->flags |= ISCR_EL_NO_SCALE; break;
    case 110: e->flags |= ISCR_EL_SCALE_NULL; break;
    case 111: e->terrainNum = readInt(); break;
    case 112: e->flags |= ISCR_EL_KEY_TEXT; break;
    case 113: e->flags |= ISCR_EL_NUMBER_TEXT; break;
    case 114: e->flags |= ISCR_EL_JOYSTICK_TEXT; break;
    case 115: L->screen->defaultObjName = readString(); break;
    case 116: L->screen->screenOffs = readInt(); break;
    case 117: L->screen->flags |= 1; break;
    case 118: iscreen_dispatcher->defaultScreenName = readString(); break;
    case 119: {
        auto* t = new iScrTextObject;
        t->number = readInt();
        t->title = readString();
        t->fileName = readString();
        iscreen_dispatcher->texts.push_front(t);
        break;
    }
    default: break;  // operand words, command words and the line feed where a keyword is expected
    }
}

// Adds every record held in the lists of `r` (by its kind) to `held`.
void collectHeld(const Made& m, std::unordered_set<const iScrListItem*>& held) {
    auto add = [&](const XElementList& list) {
        for (iScrListItem* p = list.head; p; p = p->next)
            held.insert(p);
    };
    switch (m.kind) {
    case Made::Screen: {
        auto* s = static_cast<iScrScreen*>(m.record);
        add(s->objects);
        add(s->events);
        add(s->terrainObjects);
        break;
    }
    case Made::Object: {
        auto* o = static_cast<iScrObject*>(m.record);
        add(o->events);
        add(o->elements);
        break;
    }
    case Made::Event: add(static_cast<iScrEvent*>(m.record)->commands); break;
    default: break;
    }
}

// Deletes the records that no list holds (blocks left open, or closed where nothing links them); the names
// registered for them stay registered without a record.
void sweepUnlinked() {
    std::unordered_set<const iScrListItem*> held;
    for (const Made& m : L->made)
        collectHeld(m, held);
    if (iscreen_dispatcher) {
        for (iScrListItem* p = iscreen_dispatcher->head; p; p = p->next)
            held.insert(p);
        for (iScrListItem* p = iscreen_dispatcher->globalObjects.head; p; p = p->next)
            held.insert(p);
    }
    std::unordered_set<const iScrListItem*> gone;
    for (const Made& m : L->made)
        if (!held.count(m.record))
            gone.insert(m.record);
    if (!gone.empty() && iscreen_id_table) {
        for (int n = 0; n < iscreenIdTableSize; ++n)
            if (gone.count(iscreen_id_table[n])) {
                iscreen_id_table[n] = nullptr;
                L->idKinds[n] = RecordKind::None;
            }
        auto purge = [&](XElementList& ids) {
            iscreen_each<iScrIdEntry>(ids, [&](iScrIdEntry* e) {
                if (gone.count(e->record))
                    e->record = nullptr;
            });
        };
        if (iscreen_dispatcher) {
            purge(iscreen_dispatcher->ids);
            iscreen_each<iScrScreen>(*iscreen_dispatcher, [&](iScrScreen* sc) { purge(sc->ids); });
        }
    }
    for (const Made& m : L->made) {
        if (held.count(m.record))
            continue;
        switch (m.kind) {
        case Made::Screen: delete static_cast<iScrScreen*>(m.record); break;
        case Made::Object: iscreen_delete_object(static_cast<iScrObject*>(m.record)); break;
        case Made::Element: iscreen_delete_element(static_cast<iScrElement*>(m.record)); break;
        case Made::Event: delete static_cast<iScrEvent*>(m.record); break;
        case Made::Command: delete static_cast<iScrCommand*>(m.record); break;
        }
    }
    L->made.clear();
}

std::unique_ptr<Loader> loaderState;
std::unique_ptr<ScriptFile> loaderReader;

void endLoader() {
    if (L)
        sweepUnlinked();
    if (script_reader == loaderReader.get())
        script_reader = nullptr;
    loaderReader.reset();
    loaderState.reset();
    L = nullptr;
}

XLoadStatus failLoad(XLoadStatus s) {
    endLoader();
    iscreen_free_fonts();
    iscreen_free_script();
    return s;
}

// Whether an element of `kind` can be the target of the command: the video commands need a video, text input a
// STRING or an S_STRING, "change_scroller" a SCROLLER.
bool elementFits(int code, int targetKind, int kind) {
    if (targetKind == ISCR_TARGET_SCROLLER)
        return kind == ISCR_SCROLLER;
    switch (code) {
    case 13: case 15: case 16: case 26: case 27: return kind == ISCR_AVI;
    case 18: return kind == ISCR_STRING || kind == ISCR_S_STRING;
    default: return true;
    }
}

// Resolves the targets of the commands of a list of events through the current ID list.
void resolveTargets(const XElementList& events) {
    iscreen_each<iScrEvent>(events, [](iScrEvent* ev) {
        iscreen_each<iScrCommand>(ev->commands, [](iScrCommand* c) {
            if (!L->ok())
                return;
            if (c->targetKind == ISCR_TARGET_NONE) {
                c->target = nullptr;
                c->targetId = -1;
                return;
            }
            const int n = iscreen_find_id(c->targetName.c_str());
            const RecordKind k = recordKindOf(n);
            bool fits = false;
            if (n == 0 || n == 1)
                fits = c->targetKind == ISCR_TARGET_OBJECT;
            else if (c->targetKind == ISCR_TARGET_OBJECT)
                fits = k == RecordKind::Object;
            else if (c->targetKind == ISCR_TARGET_SCREEN)
                fits = k == RecordKind::Screen;
            else if (k == RecordKind::Element)
                fits = elementFits(c->code, c->targetKind, static_cast<iScrElement*>(iscreen_id_table[n])->kind);
            if (n == -1 || !fits) {
                L->fail("Object not found", c->targetName.c_str());
                return;
            }
            c->target = iscreen_id_table[n];
            c->targetId = i16(n);
        });
    });
}

XLoadStatus readStream(const char* name, std::vector<uint8_t>* bytes) {
    endLoader();
    iscreen_free_script();
    loaderState = std::make_unique<Loader>();
    L = loaderState.get();
    iscreen_dispatcher = new iScreenDispatcher;
    XLoadStatus fonts = iscreen_load_fonts();
    if (!fonts.ok())
        return failLoad(fonts);
    L->ids = &iscreen_dispatcher->ids;
    iscreen_id_table = new iScrListItem*[iscreenIdTableSize]();
    L->idKinds.assign(iscreenIdTableSize, RecordKind::None);
    loaderReader = std::make_unique<ScriptFile>();
    L->reader = loaderReader.get();
    script_reader = L->reader;
    XLoadStatus s = bytes ? L->reader->load_bytes(name, std::move(*bytes)) : L->reader->load(name);
    if (!s.ok())
        return failLoad(s);
    L->reader->prepare(name);
    registerId("SELECTED_OBJ", nullptr, RecordKind::None);
    registerId("TERRAIN_OBJ", nullptr, RecordKind::None);
    while (!L->reader->endFlag && L->ok()) {
        const int code = L->reader->read_key();
        if (!readerOk())
            break;
        if (code == scriptEndCode) {
            L->reader->endFlag = 1;
            break;
        }
        if (code == -1) {
            L->fail("Unknown keyword");
            break;
        }
        if (code < 0 || code >= menuScriptKeywordCount)
            continue;
        keyword(code);
        readerOk();
    }
    if (!L->ok())
        return failLoad(L->status);
    sweepUnlinked();
    return XLoadStatus::success();
}

}  // namespace

XLoadStatus iscreen_load_fonts() {
    const int count = iscreen_hfont_count < iscreenHFontCount ? iscreen_hfont_count : iscreenHFontCount;
    for (int n = 0; n < count; ++n) {
        if (iscreen_hfonts[n])
            continue;
        char name[64];
        std::snprintf(name, sizeof name, "resource/iscreen/fonts/hfont%s%d.fnh", n <= 9 ? "0" : "", n);
        auto* f = new HFont;
        XLoadStatus s = f->load(name);
        if (!s.ok()) {
            delete f;
            return s;
        }
        iscreen_hfonts[n] = ownFonts[n] = f;
    }
    return XLoadStatus::success();
}

void iscreen_free_fonts() {
    for (int n = 0; n < iscreenHFontCount; ++n)
        if (ownFonts[n]) {
            if (iscreen_hfonts[n] == ownFonts[n])
                iscreen_hfonts[n] = nullptr;
            delete ownFonts[n];
            ownFonts[n] = nullptr;
        }
}

int iscreen_find_id(const char* name) {
    if (!name || !iscreen_dispatcher)
        return -1;
    const XElementList* lists[] = {L ? L->ids : nullptr, &iscreen_dispatcher->ids};
    for (const XElementList* list : lists)
        if (list)
            for (iScrListItem* p = list->head; p; p = p->next)
                if (p->name == name)
                    return static_cast<iScrIdEntry*>(p)->number;
    return -1;
}

XLoadStatus iscreen_layout_all() {
    XLoadStatus status;
    auto lay = [&](iScrObject* o) {
        if (status.ok())
            status = o->calc_layout();
    };
    iscreen_each<iScrObject>(iscreen_dispatcher->globalObjects, lay);
    iscreen_each<iScrScreen>(*iscreen_dispatcher, [&](iScrScreen* s) {
        iscreen_each<iScrObject>(s->objects, lay);
        iscreen_each<iScrObject>(s->terrainObjects, lay);
        if (status.ok())
            s->make_prompts();
    });
    return status;
}

XLoadStatus iscreen_link_objects() {
    if (!L || !iscreen_dispatcher)
        return XLoadStatus::failure("Object not found", nullptr, 1, -1);
    L->ids = &iscreen_dispatcher->ids;
    iscreen_each<iScrObject>(iscreen_dispatcher->globalObjects, [](iScrObject* o) { resolveTargets(o->events); });
    iscreen_each<iScrScreen>(*iscreen_dispatcher, [](iScrScreen* s) {
        if (!L->ok())
            return;
        L->ids = &s->ids;
        if (!s->defaultObjName.empty()) {
            const int n = iscreen_find_id(s->defaultObjName.c_str());
            if (recordKindOf(n) != RecordKind::Object) {
                L->fail("Object not found", s->defaultObjName.c_str());
                return;
            }
            auto* o = static_cast<iScrObject*>(iscreen_id_table[n]);
            s->defaultObj = s->selected = o;
            o->flags |= ISCR_OBJ_SELECTED;
        }
        resolveTargets(s->events);
        iscreen_each<iScrObject>(s->objects, [](iScrObject* o) { resolveTargets(o->events); });
    });
    if (!L->ok())
        return L->status;
    const int n = iscreen_find_id(iscreen_dispatcher->defaultScreenName.c_str());
    if (recordKindOf(n) != RecordKind::Screen) {
        L->fail("Object not found", iscreen_dispatcher->defaultScreenName.c_str());
        return L->status;
    }
    L->failWith(iscreen_layout_all());
    if (!L->ok())
        return L->status;
    iscreen_dispatcher->curScreen = static_cast<iScrScreen*>(iscreen_id_table[n]);
    return XLoadStatus::success();
}

XLoadStatus iscreen_read_script_bytes(const char* name, std::vector<uint8_t> bytes) {
    return readStream(name, &bytes);
}

XLoadStatus iscreen_finish_script() {
    XLoadStatus s = iscreen_link_objects();
    if (!s.ok())
        return failLoad(s);
    endLoader();
    iscreen_free_fonts();
    return XLoadStatus::success();
}

XLoadStatus iscreen_load_script_bytes(const char* name, std::vector<uint8_t> bytes) {
    XLoadStatus s = readStream(name, &bytes);
    return s.ok() ? iscreen_finish_script() : s;
}

XLoadStatus iscreen_load_script(const char* name) {
    XLoadStatus s = readStream(name, nullptr);
    return s.ok() ? iscreen_finish_script() : s;
}

void iscreen_free_script() {
    endLoader();
    delete iscreen_dispatcher;
    iscreen_dispatcher = nullptr;
    delete[] iscreen_id_table;
    iscreen_id_table = nullptr;
}

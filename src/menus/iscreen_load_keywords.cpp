// The menu script loader's keywords: where each option may stand and what it sets, the command operand
// groups, trigger states and the lines of text files.
#include <cstring>
#include <string>
#include <vector>

#include "interface/aci_font.h"
#include "interface/aci_packed_file.h"
#include "interface/aci_picture.h"
#include "menus/hfont.h"
#include "menus/iscreen_load.h"
#include "menus/iscreen_load_state.h"

namespace iscreen_loader {

namespace {

// The largest max_value a script may give a scroller: one cell per pixel across the screen.
constexpr int32_t scrollerMaxCells = 800;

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

}  // namespace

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
    case 100: {
        // No screen shows more cells than it has pixels across; more would only cost drawing time.
        const int v = readInt();
        if (v < 0 || v > scrollerMaxCells)
            L->fail("Bad scroller max_value");
        else
            static_cast<iScrScrollerElement*>(e)->maxValue = v;
        break;
    }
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

}  // namespace iscreen_loader

// The menu script loader's keywords: where each option may stand and what it sets, the command operand
// groups, trigger states and the lines of text files.
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "media/aci_font.h"
#include "media/aci_packed_file.h"
#include "media/aci_picture.h"
#include "menus/hfont.h"
#include "menus/iscreen_load.h"
#include "menus/iscreen_load_state.h"

namespace iscreen_loader {

namespace {

// The largest max_value a script may give a scroller: one cell per pixel across the screen.
constexpr int32_t scrollerMaxCells = 800;

// Opens a command block, turns the next keyword into a command code and reads the operands that
// the code's group string lists, one letter each. The block stays open afterwards, so that options
// such as "time" and "start_time" can follow until the closing brace.
void readCommand() {
    openBlock(kCommand);
    if (!L->ok())
        return;
    const int word = L->reader->read_key();
    if (!readerOk())
        return;
    // Caught before the offset is subtracted, which would turn -1 into a meaningless command code.
    if (word == -1) {
        L->fail("Bad command code");
        return;
    }
    iScrCommand* c = L->command;
    const int code = word - iscreenCommandKeywordOffset;
    c->code = i16(code);
    const char* group = menuScriptCommandGroup(code);
    // Counts only the stored numbers. For a group of d, i and s, the first number is dropped, the
    // second lands in param[0] and the string goes to stringParam.
    int param = 0;
    for (const char* g = group; *g && L->ok(); ++g) {
        switch (*g) {
        case 'i': c->param[param++] = i16(readInt()); break;
        // Read and dropped, to keep the reader in step with the operands that follow.
        case 'd': readInt(); break;
        case 's':
            c->stringParam = readString();
            c->hasString = true;
            break;
        // The target is kept as a name together with the type the letter calls for. Nothing here
        // checks that the name is registered.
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
    // The font is checked before the file is opened, because the line height comes from it. The
    // index range is tested before the table is read, and a missing font ends the load.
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
    // Line ends become zero bytes, so a line is simply a run of nonzero bytes. A carriage return
    // with a line feed leaves two zeros in a row.
    for (uint8_t& c : text)
        if (c == '\r' || c == '\n')
            c = 0;
    // Offset of the next line, growing by font height plus spacing. With a height of 16 and the
    // initial spacing of 5, lines stand at 0, 21 and 42.
    int y = 0;
    size_t i = 0;
    while (i < text.size()) {
        // Zeros are stepped over one at a time, so blank lines make no element and take up no
        // height.
        if (!text[i]) {
            ++i;
            continue;
        }
        size_t end = i;
        // The size test lets the last line end with the text, without a line end of its own.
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
        // The defaults are copied into the element, so a later "font", "space" or "null_level"
        // leaves the lines already made as they are.
        e->nullLevel = L->defaultNullLevel;
        e->x = 0;
        e->y = i16(y);
        y += L->defaultSpace + height;
        // Linked to the object at once, so these elements are not entered in L->made as those of
        // openBlock are.
        L->object->add_element(e);
        i = end;
    }
}

// A negative kind accepts any element. Terrain does not count, although L->element is set there
// too, because its block is kTerrain.
bool inElement(int kind = -1) { return L->block == kElement && L->element && (kind < 0 || L->element->kind == kind); }
// False inside an event or state of the trigger, as L->block then names the inner block.
bool inTrigger() { return L->block == kObject && L->trigger; }

// Whether an option keyword may stand in the current block.
bool allowed(int code) {
    const int b = L->block;
    const bool el = inElement(), obj = b == kObject, ter = b == kTerrain;
    // Handlers use L->event, L->command and L->element, and cast the element, relying on these
    // cases instead of testing again. Widening a case means checking that its handler copes with
    // the added block or element kind.
    switch (code) {
    case ISCR_KW_SCANCODE: case ISCR_KW_KEY: case ISCR_KW_IF_SELECTED: case ISCR_KW_IF_NOT_SELECTED:
    case ISCR_KW_IF_LOCKED: case ISCR_KW_MULTI_EVENT: return b == kEvent;
    case ISCR_KW_TIME: return b == kEvent || b == kCommand;
    case ISCR_KW_START_TIME: case ISCR_KW_EVENT_LINE: return b == kCommand;
    case ISCR_KW_X: case ISCR_KW_Y: case ISCR_KW_SIZE_X: case ISCR_KW_SIZE_Y: case ISCR_KW_ALIGN_X:
    case ISCR_KW_ALIGN_Y: case ISCR_KW_ALIGN_X_OFFS: case ISCR_KW_ALIGN_Y_OFFS: return obj || el || ter;
    case ISCR_KW_SELECTABLE_OBJ: case ISCR_KW_NOT_UNLOCK: case ISCR_KW_SHADOW_SIZE: case ISCR_KW_PROMPT_TEXT:
    case ISCR_KW_PROMPT_ID: case ISCR_KW_NO_FON: case ISCR_KW_TEXT: case ISCR_KW_S_TEXT: return obj;
    case ISCR_KW_NUM_STATE: return inTrigger();
    case ISCR_KW_ID: return el || ter;
    // The handlers treat both kinds as iScrBitmapElement, so a scroller has to remain derived from
    // that type.
    case ISCR_KW_BMP_NULL_LEVEL: case ISCR_KW_BMP_FILE: return inElement(ISCR_BITMAP) || inElement(ISCR_SCROLLER);
    case ISCR_KW_PAL_FILE: return inElement(ISCR_BITMAP) || b == kScreen;
    case ISCR_KW_AVI_FILE: case ISCR_KW_BORDER_TYPE: case ISCR_KW_BORDER_SIZE: case ISCR_KW_BORDER_LEVEL:
    case ISCR_KW_BORDER_NULL_LEVEL: case ISCR_KW_IBS_FILE: return inElement(ISCR_AVI);
    case ISCR_KW_SHAPE_FILE: return inElement(ISCR_AVI) || inElement(ISCR_BITMAP);
    case ISCR_KW_STRING: return inElement(ISCR_STRING) || inElement(ISCR_S_STRING);
    case ISCR_KW_DIR: case ISCR_KW_VALUE: case ISCR_KW_MAX_VALUE: return inElement(ISCR_SCROLLER);
    case ISCR_KW_PICTURE: return inElement(ISCR_BITMAP);
    case ISCR_KW_SCALE_NULL: case ISCR_KW_TERRAIN_NUM: case ISCR_KW_KEY_TEXT: case ISCR_KW_NUMBER_TEXT:
    case ISCR_KW_JOYSTICK_TEXT: return el;
    case ISCR_KW_DEFAULT_OBJ: case ISCR_KW_SCREEN_OFFS: case ISCR_KW_BLOCK_GLOBAL_OBJ: return b == kScreen;
    // Keywords without a case pass here. "font", "space" and "null_level" set loader defaults
    // outside an element, and block keywords are checked by openBlock, readState and closeBlock. A
    // new option that is tied to one block needs a case above.
    default: return true;
    }
}

// The position, size and alignment options of objects, elements and terrain elements.
void geometry(int code) {
    const int v = readInt();
    if (L->block == kObject) {
        iScrObject* o = L->object;
        // The order has to follow the keyword codes, which are used as an index: ISCR_KW_X + 2
        // picks f[2], the width.
        int32_t* f[] = {&o->x, &o->y, &o->sizeX, &o->sizeY};
        // An alignment operand arrives as a code counted from iscreenAlignKeywordBase, so base + 2
        // is stored as 2. Offsets are stored as read.
        if (code >= ISCR_KW_X && code <= ISCR_KW_SIZE_Y)
            *f[code - ISCR_KW_X] = v;
        else if (code == ISCR_KW_ALIGN_X || code == ISCR_KW_ALIGN_Y)
            (code == ISCR_KW_ALIGN_X ? o->alignX : o->alignY) = v - iscreenAlignKeywordBase;
        else
            (code == ISCR_KW_ALIGN_X_OFFS ? o->alignXOffs : o->alignYOffs) = v;
        return;
    }
    iScrElement* e = L->element;
    // Elements and terrain hold position and size in 16 bits, where objects have 32. A value of
    // 70000 would be stored as 4464.
    int16_t* f[] = {&e->x, &e->y, &e->sizeX, &e->sizeY};
    if (code >= ISCR_KW_X && code <= ISCR_KW_SIZE_Y)
        *f[code - ISCR_KW_X] = i16(v);
    else if (code == ISCR_KW_ALIGN_X || code == ISCR_KW_ALIGN_Y)
        (code == ISCR_KW_ALIGN_X ? e->alignX : e->alignY) = v - iscreenAlignKeywordBase;
    else
        (code == ISCR_KW_ALIGN_X_OFFS ? e->alignXOffs : e->alignYOffs) = v;
}

// Reads a state number and opens an element block for it, whose kind keyword comes next. All
// checks run before openBlock, so a refused state makes no element.
void readState() {
    // Tested ahead of inTrigger, which is false inside an element as well, so that nesting gets
    // its own message.
    if (L->block == kElement) {
        L->fail("Can't nest object");
        return;
    }
    if (!inTrigger()) {
        L->fail("Misplaced option", menuScriptKeywordName(ISCR_KW_STATE));
        return;
    }
    iScrTrigger* t = L->trigger;
    const int n = readInt();
    // States count from 0: with numState at 3, the numbers 0 to 2 are accepted.
    if (n < 0 || n >= t->numState) {
        L->fail("Trigger state value out of range");
        return;
    }
    openBlock(kElement);
    if (!L->ok())
        return;
    // Runs for each state and also after "num_state", so alloc_states has to tolerate repeated
    // calls. It must come before states is indexed.
    t->alloc_states();
    t->states[n] = L->element;
    // Only the element of the trigger's current state starts out visible.
    if (n != t->state)
        L->element->flags |= ISCR_EL_HIDDEN;
}

void onClose(int) { closeBlock(); }  // "}"
void onEvComm(int) { readCommand(); }  // "EvComm"
void onEvent(int) { openBlock(kEvent); }  // "Event"
void onElement(int) { openBlock(kElement); }  // "Element"

// "Object", "Trigger", "Screen"
void onNamedBlock(int code) {
    // The block is opened before the name is read: openBlock stores L->nextId as the record's id,
    // and registerId below files the name under that same number.
    openBlock(code == ISCR_KW_OBJECT ? kObject : code == ISCR_KW_TRIGGER ? kTrigger : kScreen);
    if (!L->ok())
        return;
    std::string name = readString();
    // L->object serves for triggers too, since openBlock sets it for both.
    iScrListItem* r = code == ISCR_KW_SCREEN ? static_cast<iScrListItem*>(L->screen) : L->object;
    registerId(name, r, code == ISCR_KW_SCREEN ? RecordKind::Screen : RecordKind::Object);
    // A screen's name is a global one; the names inside it go into its own list.
    if (code == ISCR_KW_SCREEN)
        L->ids = &L->screen->ids;
}

// "num_fonts"
void onNumFonts(int) {
    // The old fonts are released while iscreen_hfont_count still holds their number; only then is
    // the new count read and loaded.
    iscreen_free_fonts();
    iscreen_hfont_count = readInt();
    L->failWith(iscreen_load_fonts());
}

void onKey(int) { L->event->add_key(readInt()); }  // "scancode", "key"

// "time"
void onTime(int) {
    // allowed() admits "time" only in events and commands, so the other branch has a current
    // command.
    if (L->block == kEvent)
        L->event->time = i16(readInt());
    else
        L->command->time = i16(readInt());
}

void onStartTime(int) { L->command->startTime = i16(readInt()); }  // "start_time"
void onIfSelected(int) { L->event->flags |= ISCR_EV_IF_SELECTED; }  // "if_selected"
void onIfNotSelected(int) { L->event->flags |= ISCR_EV_IF_NOT_SELECTED; }  // "if_not_selected"
void onIfLocked(int) { L->event->flags |= ISCR_EV_IF_LOCKED; }  // "if_locked"
void onMultiEvent(int) { L->event->flags |= ISCR_EV_MULTI; }  // "multi_event"
void onEventLine(int) { L->command->eventLine = readInt(); }  // "event_line"

// "x", "y", "size_x", "size_y", "align_x", "align_y", "align_x_offs", "align_y_offs"
void onGeometry(int code) { geometry(code); }
void onSelectableObj(int) { L->object->flags |= ISCR_OBJ_SELECTABLE; }  // "selectable_obj"
void onNotUnlock(int) { L->object->flags |= ISCR_OBJ_NOT_UNLOCK; }  // "not_unlock"
void onShadowSize(int) { L->object->shadowSize = readInt(); }  // "shadow_size"
void onPromptText(int) { L->object->promptText = readString(); }  // "prompt_text"
void onPromptId(int) { L->object->promptId = readInt(); }  // "prompt_id"
void onNoFon(int) { L->object->flags |= ISCR_OBJ_NO_FON; }  // "no_fon"

// "num_state"
void onNumState(int) {
    const int n = readInt();
    // Once a trigger's states are set up their count is fixed, so "num_state" has to come before
    // the first "State" of the trigger.
    if (L->trigger->flags & ISCR_OBJ_STATES) {
        L->fail("Trigger already inited");
    } else if (n < 1 || n > iscreenMaxTriggerStates) {
        L->fail("Trigger state value out of range");
    } else {
        // Set before alloc_states, which takes no count of its own. The range check above keeps it
        // between 1 and iscreenMaxTriggerStates.
        L->trigger->numState = n;
        L->trigger->alloc_states();
    }
}

void onState(int) { readState(); }  // "State"
void onScaledTerrain(int) { openBlock(kTerrain); }  // "ScaledTerrain"

// "id"
void onId(int) {
    iScrElement* e = L->element;
    // Stored first, because registerId moves nextId on to the next record.
    e->id = i16(L->nextId);
    std::string name = readString();
    registerId(name, e, RecordKind::Element);
}

// "null_level"
void onNullLevel(int) {
    // Outside an element or terrain block this may be null or left from a closed block, so it is
    // used only after the block test.
    iScrElement* e = L->element;
    const int v = L->reader->read_int();
    if (L->block == kElement || L->block == kTerrain) {
        // The element takes last_int(), while targetNullLevel and the loader's default take the
        // value that read_int returned.
        e->nullLevel = L->reader->last_int();
        if (L->block == kTerrain)
            static_cast<iScrTerrainElement*>(e)->targetNullLevel = v;
    } else {
        L->defaultNullLevel = v;
    }
}

// "bmp_null_level"
void onBmpNullLevel(int) {
    iScrElement* e = L->element;
    static_cast<iScrBitmapElement*>(e)->bmpNullLevel = readInt();
}

// "font"
void onFont(int) {
    iScrElement* e = L->element;
    const int v = readInt();
    // Only the two string kinds have a font of their own. Anywhere else, other element kinds
    // included, the option changes the default that readTextLines uses for later "text" and
    // "s_text" lines.
    if (inElement(ISCR_STRING))
        static_cast<iScrStringElement*>(e)->font = v;
    else if (inElement(ISCR_S_STRING))
        static_cast<iScrSStringElement*>(e)->font = v;
    else
        L->defaultFont = v;
}

// "space"
void onSpace(int) {
    iScrElement* e = L->element;
    const int v = readInt();
    // Strings and scrollers keep their own spacing. Elsewhere the default changes, which in
    // readTextLines sets both the spacing inside later lines and the distance between them.
    if (inElement(ISCR_STRING))
        static_cast<iScrStringElement*>(e)->space = v;
    else if (inElement(ISCR_S_STRING))
        static_cast<iScrSStringElement*>(e)->space = v;
    else if (inElement(ISCR_SCROLLER))
        static_cast<iScrScrollerElement*>(e)->space = v;
    else
        L->defaultSpace = v;
}

// "bmp_file"
void onBmpFile(int) {
    iScrElement* e = L->element;
    static_cast<iScrBitmapElement*>(e)->add_file(readString().c_str());
}

// "pal_file"
void onPalFile(int) {
    iScrElement* e = L->element;
    // allowed() leaves only screens and bitmap elements, so the cast in the other branch meets a
    // bitmap.
    if (L->block == kScreen)
        L->screen->palFile = readString();
    else
        static_cast<iScrBitmapElement*>(e)->add_palette(readString().c_str());
}

// "avi_file"
void onAviFile(int) {
    iScrElement* e = L->element;
    static_cast<iScrAviElement*>(e)->add_file(readString().c_str());
}

// "border_type"
void onBorderType(int) {
    iScrElement* e = L->element;
    // The operand is a keyword whose code is made relative to the flat border: flat gives 0, the
    // next code 1.
    static_cast<iScrAviElement*>(e)->borderType = L->reader->read_code() - ISCR_KW_BORDER_FLAT;
}

// "border_size"
void onBorderSize(int) {
    iScrElement* e = L->element;
    static_cast<iScrAviElement*>(e)->borderSize = readInt();
}

// "border_level"
void onBorderLevel(int) {
    iScrElement* e = L->element;
    static_cast<iScrAviElement*>(e)->borderLevel = readInt();
}

// "border_null_level"
void onBorderNullLevel(int) {
    iScrElement* e = L->element;
    static_cast<iScrAviElement*>(e)->borderNullLevel = readInt();
}

// "shape_file"
void onShapeFile(int) {
    iScrElement* e = L->element;
    std::string name = readString();
    if (e->kind == ISCR_AVI)
        static_cast<iScrAviElement*>(e)->shapeFile = name;
    else
        static_cast<iScrBitmapElement*>(e)->shapeFile = name;
}

// "ibs_file"
void onIbsFile(int) {
    iScrElement* e = L->element;
    auto* a = static_cast<iScrAviElement*>(e);
    std::string name = readString();
    // The element holds one ibsObject, so a second "ibs_file" replaces the first. Deleting a null
    // pointer does nothing.
    delete a->ibs;
    a->ibs = new ibsObject;
    a->ibs->set_name(name.c_str());
}

// "string"
void onString(int) {
    iScrElement* e = L->element;
    std::string s = readString();
    // The other branch can only be an interface-font string, as allowed() admits no third kind.
    if (e->kind == ISCR_STRING)
        static_cast<iScrStringElement*>(e)->set_text(s.c_str());
    else
        static_cast<iScrSStringElement*>(e)->set_text(s.c_str());
}

void onText(int code) { readTextLines(code == ISCR_KW_S_TEXT); }  // "text", "s_text"

// "dir"
void onDir(int) {
    iScrElement* e = L->element;
    const int v = readInt();
    // A value outside 0 to 3 ends the load and leaves dir unchanged.
    if (v < 0 || v > 3)
        L->fail("Bad scroller direction");
    else
        static_cast<iScrScrollerElement*>(e)->dir = v;
}

// "value"
void onValue(int) {
    iScrElement* e = L->element;
    auto* s = static_cast<iScrScrollerElement*>(e);
    // Both are set together, so the scroller starts with the shown value equal to the real one.
    s->value = s->shownValue = readInt();
}

// "max_value"
void onMaxValue(int) {
    iScrElement* e = L->element;
    // No screen shows more cells than it has pixels across; more would only cost drawing time.
    const int v = readInt();
    // Both ends are accepted: 0 and 800 pass, while -1 and 801 end the load.
    if (v < 0 || v > scrollerMaxCells)
        L->fail("Bad scroller max_value");
    else
        static_cast<iScrScrollerElement*>(e)->maxValue = v;
}

// "scale"
void onScale(int) {
    iScrElement* e = L->element;
    if (L->block == kTerrain)
        static_cast<iScrTerrainElement*>(e)->scale = readInt();
}

// "picture"
void onPicture(int) {
    iScrElement* e = L->element;
    e->flags |= ISCR_EL_PICTURE;
}

// "hidden_fon"
void onHiddenFon(int) {
    iScrElement* e = L->element;
    // "hidden_fon" has no case in allowed(), so the block is tested here; outside an element the
    // option is ignored rather than failing the load. "no_scale" works the same way.
    if (L->block == kElement) e->flags |= ISCR_EL_HIDDEN_FON;
}

// "no_scale"
void onNoScale(int) {
    iScrElement* e = L->element;
    if (L->block == kElement) e->flags |= ISCR_EL_NO_SCALE;
}

// "scale_null"
void onScaleNull(int) {
    iScrElement* e = L->element;
    e->flags |= ISCR_EL_SCALE_NULL;
}

// "terrain_num"
void onTerrainNum(int) {
    iScrElement* e = L->element;
    e->terrainNum = readInt();
}

// "key_text"
void onKeyText(int) {
    iScrElement* e = L->element;
    e->flags |= ISCR_EL_KEY_TEXT;
}

// "number_text"
void onNumberText(int) {
    iScrElement* e = L->element;
    e->flags |= ISCR_EL_NUMBER_TEXT;
}

// "joystick_text"
void onJoystickText(int) {
    iScrElement* e = L->element;
    e->flags |= ISCR_EL_JOYSTICK_TEXT;
}

// Kept as a name and not looked up here, so the object may come later in the screen.
void onDefaultObj(int) { L->screen->defaultObjName = readString(); }  // "default_obj"
void onScreenOffs(int) { L->screen->screenOffs = readInt(); }  // "screen_offs"
void onBlockGlobalObj(int) { L->screen->flags |= 1; }  // "block_global_obj"
void onDefaultScr(int) { iscreen_dispatcher->defaultScreenName = readString(); }  // "default_scr"

// "text_object"
void onTextObject(int) {
    // The operands come in fixed order: number, title, file name. The record joins the
    // dispatcher's list even after a failed read, as L->made does not hold it.
    auto* t = new iScrTextObject;
    t->number = readInt();
    t->title = readString();
    t->fileName = readString();
    iscreen_dispatcher->texts.push_front(t);
}

// The handlers of the option and block keywords by code; the others (operand and command words, the line feed)
// have none and are passed over.
using KeywordHandler = void (*)(int code);
// Codes must lie from 0 to menuScriptKeywordCount - 1, since handlerTable uses them as indexes.
// The order of entries is free, but for a repeated code the later entry wins.
constexpr struct {
    int code;
    KeywordHandler handler;
} keywordHandlers[] = {
    {ISCR_KW_CLOSE, onClose},
    {ISCR_KW_EV_COMM, onEvComm},
    {ISCR_KW_EVENT, onEvent},
    {ISCR_KW_ELEMENT, onElement},
    {ISCR_KW_OBJECT, onNamedBlock},
    {ISCR_KW_TRIGGER, onNamedBlock},
    {ISCR_KW_SCREEN, onNamedBlock},
    {ISCR_KW_NUM_FONTS, onNumFonts},
    {ISCR_KW_SCANCODE, onKey},
    {ISCR_KW_KEY, onKey},
    {ISCR_KW_TIME, onTime},
    {ISCR_KW_START_TIME, onStartTime},
    {ISCR_KW_IF_SELECTED, onIfSelected},
    {ISCR_KW_IF_NOT_SELECTED, onIfNotSelected},
    {ISCR_KW_IF_LOCKED, onIfLocked},
    {ISCR_KW_MULTI_EVENT, onMultiEvent},
    {ISCR_KW_EVENT_LINE, onEventLine},
    {ISCR_KW_X, onGeometry},
    {ISCR_KW_Y, onGeometry},
    {ISCR_KW_SIZE_X, onGeometry},
    {ISCR_KW_SIZE_Y, onGeometry},
    {ISCR_KW_SELECTABLE_OBJ, onSelectableObj},
    {ISCR_KW_NOT_UNLOCK, onNotUnlock},
    {ISCR_KW_SHADOW_SIZE, onShadowSize},
    {ISCR_KW_PROMPT_TEXT, onPromptText},
    {ISCR_KW_PROMPT_ID, onPromptId},
    {ISCR_KW_NO_FON, onNoFon},
    {ISCR_KW_NUM_STATE, onNumState},
    {ISCR_KW_STATE, onState},
    {ISCR_KW_SCALED_TERRAIN, onScaledTerrain},
    {ISCR_KW_ID, onId},
    {ISCR_KW_NULL_LEVEL, onNullLevel},
    {ISCR_KW_BMP_NULL_LEVEL, onBmpNullLevel},
    {ISCR_KW_FONT, onFont},
    {ISCR_KW_SPACE, onSpace},
    {ISCR_KW_BMP_FILE, onBmpFile},
    {ISCR_KW_PAL_FILE, onPalFile},
    {ISCR_KW_AVI_FILE, onAviFile},
    {ISCR_KW_BORDER_TYPE, onBorderType},
    {ISCR_KW_BORDER_SIZE, onBorderSize},
    {ISCR_KW_BORDER_LEVEL, onBorderLevel},
    {ISCR_KW_BORDER_NULL_LEVEL, onBorderNullLevel},
    {ISCR_KW_SHAPE_FILE, onShapeFile},
    {ISCR_KW_IBS_FILE, onIbsFile},
    {ISCR_KW_STRING, onString},
    {ISCR_KW_TEXT, onText},
    {ISCR_KW_S_TEXT, onText},
    {ISCR_KW_ALIGN_X, onGeometry},
    {ISCR_KW_ALIGN_Y, onGeometry},
    {ISCR_KW_ALIGN_X_OFFS, onGeometry},
    {ISCR_KW_ALIGN_Y_OFFS, onGeometry},
    {ISCR_KW_DIR, onDir},
    {ISCR_KW_VALUE, onValue},
    {ISCR_KW_MAX_VALUE, onMaxValue},
    {ISCR_KW_SCALE, onScale},
    {ISCR_KW_PICTURE, onPicture},
    {ISCR_KW_HIDDEN_FON, onHiddenFon},
    {ISCR_KW_NO_SCALE, onNoScale},
    {ISCR_KW_SCALE_NULL, onScaleNull},
    {ISCR_KW_TERRAIN_NUM, onTerrainNum},
    {ISCR_KW_KEY_TEXT, onKeyText},
    {ISCR_KW_NUMBER_TEXT, onNumberText},
    {ISCR_KW_JOYSTICK_TEXT, onJoystickText},
    {ISCR_KW_DEFAULT_OBJ, onDefaultObj},
    {ISCR_KW_SCREEN_OFFS, onScreenOffs},
    {ISCR_KW_BLOCK_GLOBAL_OBJ, onBlockGlobalObj},
    {ISCR_KW_DEFAULT_SCR, onDefaultScr},
    {ISCR_KW_TEXT_OBJECT, onTextObject},
};

// The handler of each keyword code (none for the codes without one).
const std::array<KeywordHandler, menuScriptKeywordCount>& handlerTable() {
    // Built once, on the first call. The empty braces start every slot at null, which keyword()
    // takes as having no handler.
    static const std::array<KeywordHandler, menuScriptKeywordCount> table = [] {
        std::array<KeywordHandler, menuScriptKeywordCount> t{};
        for (const auto& entry : keywordHandlers) t[static_cast<size_t>(entry.code)] = entry.handler;
        return t;
    }();
    return table;
}

}  // namespace

// Checks the place first, so a misplaced option fails before its handler can touch a record that
// is not there. The handler then reads its own operands.
void keyword(int code) {
    if (!allowed(code)) {
        L->fail("Misplaced option", menuScriptKeywordName(code));
        return;
    }
    // A code outside the table, such as -1, is passed over without failing the load.
    if (code < 0 || code >= menuScriptKeywordCount)
        return;
    if (KeywordHandler handle = handlerTable()[static_cast<size_t>(code)])
        handle(code);
}

}  // namespace iscreen_loader

// The menu records: building, copies, factories, lookups by name, trigger states, alignment and hit tests.
#include "menus/iscreen_records.h"

#include <cstring>

#include "media/aci_picture.h"
#include "lib/video/aviplayer.h"
#include "lib/zurur/xerrh.h"
#include "menus/imap_draw.h"

// Builds, copies, finds and frees the tree of menu records: the dispatcher holds screens, screens
// hold objects, and objects hold elements and events. Parents delete their children, while the id
// entries only point at records and give them names and numbers. Copies are made by the factories,
// which create a record, name it and let the template's copy_to() fill it, going down through the
// children. A screen's link() has to run once its objects are in place, because it enters their
// names and then turns the target names of commands into pointers. Triggers add a table of states
// over elements that they also hold as ordinary children.
iScreenDispatcher* iscreen_dispatcher = nullptr;

iScrScreen* iscreen_screen_named(const std::string& name) {
    iScrScreen* found = nullptr;
    if (iscreen_dispatcher)
        iscreen_each<iScrScreen>(*iscreen_dispatcher, [&](iScrScreen* s) {
            // The first match is kept if several screens share the name.
            if (!found && s->name == name)
                found = s;
        });
    return found;
}
iScrListItem** iscreen_id_table = nullptr;

namespace {

// Cuts text that is too long and closes it with a zero: "abcdef" into 4 bytes gives "abc". A null
// source gives an empty string. The capacity must be at least 1, because the zero takes one byte.
void copyText(char* dst, size_t capacity, const char* src) {
    size_t n = src ? std::strlen(src) : 0;
    if (n >= capacity)
        n = capacity - 1;
    if (n)
        std::memcpy(dst, src, n);
    dst[n] = '\0';
}

void deleteNames(XElementList& list) {
    iscreen_each<iScrName>(list, [](iScrName* n) { delete n; });
    // The nodes are gone by now, so the list is reset to empty before it can be walked or filled
    // again.
    list.init();
}

// Appends a name at the head (the list is walked newest first; the first name added is the tail).
void addName(XElementList& list, const char* name) {
    auto* n = new iScrName;
    n->name = name ? name : "";
    list.push_front(n);
}

void copyNames(const XElementList& from, XElementList& to) {
    // Oldest first, so that the copy keeps the script order.
    int n = 0;
    // With a, b, c added in that order the head is c. Walking from the tail pushes a, b, c again
    // and leaves c at the head; walking from the head would turn the list round. Names already in
    // the target stay there.
    for (iScrListItem* p = from.tail; p && n < from.count; p = p->prev, ++n)
        addName(to, p->name.c_str());
}

// Compares whole names from the head, so the newest entry wins when a name was entered twice. A
// null name finds nothing.
iScrIdEntry* findEntry(const XElementList& ids, const char* name) {
    if (!name)
        return nullptr;
    for (iScrListItem* p = ids.head; p; p = p->next)
        if (p->name == name)
            return static_cast<iScrIdEntry*>(p);
    return nullptr;
}

// Doesn't look for an existing entry of that name; the callers do so first. The entry only refers
// to the record, and deleting it leaves the record alone.
void addEntry(XElementList& ids, const std::string& name, int number, iScrListItem* record) {
    auto* e = new iScrIdEntry;
    e->name = name;
    e->number = number;
    e->record = record;
    ids.push_front(e);
}

void deleteEvents(XElementList& list) {
    iscreen_each<iScrEvent>(list, [](iScrEvent* e) { delete e; });
    list.init();
}

void deleteObjects(XElementList& list) {
    // Goes through iscreen_delete_object() so that triggers are deleted as triggers.
    iscreen_each<iScrObject>(list, [](iScrObject* o) { iscreen_delete_object(o); });
    list.init();
}

void deleteEntries(XElementList& list) {
    iscreen_each<iScrIdEntry>(list, [](iScrIdEntry* e) { delete e; });
    list.init();
}

XLoadStatus duplicate(const std::string& name) {
    return XLoadStatus::failure("Duplicate object ID...", name.c_str(), 1, 0);
}

// Fills in the target of each command that names one. The first name not found is kept in the
// status, and the commands after it are left unresolved.
void resolveEvents(const XElementList& events, const iScrScreen* screen, XLoadStatus& status) {
    iscreen_each<iScrEvent>(events, [&](iScrEvent* ev) {
        iscreen_each<iScrCommand>(ev->commands, [&](iScrCommand* c) {
            if (!status.ok() || c->targetKind == ISCR_TARGET_NONE)
                return;
            // The screen's own names come before the dispatcher's, so a command reaches a global
            // record only when the screen has none of that name.
            iScrIdEntry* e = findEntry(screen->ids, c->targetName.c_str());
            if (!e && iscreen_dispatcher)
                e = findEntry(iscreen_dispatcher->ids, c->targetName.c_str());
            if (!e) {
                status = XLoadStatus::failure("Can't find object...", c->targetName.c_str(), 1, 0);
                return;
            }
            c->target = e->record;
            c->targetId = static_cast<int16_t>(e->number);
        });
    });
}

}  // namespace

// ---- elements

void iScrStringElement::set_text(const char* s) { copyText(text, sizeof text, s); }

const char* iScrStringElement::shown_text(char (&buffer)[iscreenStringSize]) const {
    // Only the element with this name is masked. The others return their own text and leave the
    // buffer untouched, so the caller must use the returned pointer and not the buffer.
    if (name != "PasswordString")
        return text;
    size_t n = 0;
    // One star per character, so "abc" shows as "***"; the loop stops one short of the buffer's
    // end to leave room for the zero.
    for (; n + 1 < sizeof buffer && text[n]; ++n)
        buffer[n] = '*';
    buffer[n] = 0;
    return buffer;
}
void iScrSStringElement::set_text(const char* s) { copyText(text, sizeof text, s); }

iScrBitmapElement::~iScrBitmapElement() { release(); }

void iScrBitmapElement::add_file(const char* name) {
    // The first file added becomes the current one; later files only join the list.
    if (!files.count)
        copyText(curName, sizeof curName, name);
    addName(files, name);
}

void iScrBitmapElement::add_palette(const char* name) { addName(palettes, name); }

void iScrBitmapElement::alloc() {
    if (flags & ISCR_EL_LOADED)
        return;
    // Negative sizes count as 0, as they would turn into huge numbers in the cast to size_t. The
    // flag is set even for an empty picture, so a second call does nothing until free_data().
    const int w = picSizeX > 0 ? picSizeX : 0, h = picSizeY > 0 ? picSizeY : 0;
    pixels.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
    flags |= ISCR_EL_LOADED;
}

void iScrBitmapElement::free_data() {
    // Swapping with an empty vector gives the memory back, which clear() would not do.
    std::vector<uint8_t>().swap(pixels);
    flags &= ~ISCR_EL_LOADED;
}

// Goes further than free_data(): the shape and the lists of file and palette names go as well, so
// the element can't be loaded again from its lists. curName keeps its text.
void iScrBitmapElement::release() {
    free_data();
    std::vector<uint8_t>().swap(shape);
    flags &= ~ISCR_EL_SHAPE;
    deleteNames(files);
    deleteNames(palettes);
}

iScrAviElement::~iScrAviElement() { free_all(); }

void iScrAviElement::add_file(const char* name) {
    if (!files.count)
        copyText(curName, sizeof curName, name);
    addName(files, name);
}

void iScrAviElement::free_all() {
    // The pointers are set to null once freed, because the destructor calls this again after an
    // explicit call.
    if (player) {
        avi_close(player);
        player = nullptr;
    }
    flags &= ~ISCR_EL_LOADED;
    std::vector<uint8_t>().swap(shape);
    flags &= ~ISCR_EL_SHAPE;
    delete ibs;
    ibs = nullptr;
    deleteNames(files);
}

// Works out the position inside the owner from both sizes, so it has to be called again when
// either changes. In an owner 200 wide, an element 50 wide with offset 10 gets x = 10 for
// alignment 2, 200 - 50 - 10 - 1 = 139 for 4, and 75 + 10 = 85 for 1. Other alignment values keep
// the coordinate, and so does an element without an owner.
void iScrElement::align() {
    if (!owner)
        return;
    const iScrObject& o = *owner;
    switch (alignX) {
    case 2: x = static_cast<int16_t>(alignXOffs); break;
    case 4: x = static_cast<int16_t>(o.sizeX - sizeX - alignXOffs - 1); break;
    case 1: x = static_cast<int16_t>((o.sizeX - sizeX) / 2 + alignXOffs); break;
    default: break;
    }
    switch (alignY) {
    case 3: y = static_cast<int16_t>(alignYOffs); break;
    case 5: y = static_cast<int16_t>(o.sizeY - sizeY - alignYOffs - 1); break;
    case 1: y = static_cast<int16_t>((o.sizeY - sizeY) / 2 + alignYOffs); break;
    default: break;
    }
}

bool iScrElement::check_xy(int px, int py) const {
    // Element coordinates are relative to the owner, so its position is added. The right and
    // bottom edges are outside: an element at 5 with size 10 takes 5 to 14.
    const int ox = (owner ? owner->x : 0) + x, oy = (owner ? owner->y : 0) + y;
    return px >= ox && px < ox + sizeX && py >= oy && py < oy + sizeY;
}

void iScrElement::set_terrain_num(int number) {
    // Recolouring needs both the old and the new number, so it runs before terrainNum is
    // overwritten. When either is -1, or there is no owner to give the place on the screen, the
    // number is only stored.
    if (terrainNum != -1 && number != -1 && owner)
        imap_recolour(owner->x + x, owner->y + y, sizeX, sizeY, terrainNum, number);
    terrainNum = number;
}

// Copies the placing and the settings of the kind, but not the name, which the factory sets, nor
// the owner, which add_element() sets.
void iScrElement::copy_to(iScrElement* t) const {
    t->x = x;
    t->y = y;
    t->placedX = placedX;
    t->placedY = placedY;
    t->sizeX = sizeX;
    t->sizeY = sizeY;
    t->level = level;
    t->levelStep = levelStep;
    t->terrainNum = terrainNum;
    t->alignX = alignX;
    t->alignY = alignY;
    t->alignXOffs = alignXOffs;
    t->alignYOffs = alignYOffs;
    // The copy holds no picture, shape or video yet: it loads its own.
    t->flags = flags & ~(ISCR_EL_LOADED | ISCR_EL_SHAPE | ISCR_EL_DIMMED);
    t->nullLevel = nullLevel;
    // The casts below need both elements to be of one kind; a target of another kind gets the
    // common fields only.
    if (t->kind != kind)
        return;
    switch (kind) {
    case ISCR_STRING: {
        auto* s = static_cast<const iScrStringElement*>(this);
        auto* d = static_cast<iScrStringElement*>(t);
        d->font = s->font;
        d->space = s->space;
        d->set_text(s->text);
        break;
    }
    case ISCR_S_STRING: {
        auto* s = static_cast<const iScrSStringElement*>(this);
        auto* d = static_cast<iScrSStringElement*>(t);
        d->font = s->font;
        d->space = s->space;
        d->set_text(s->text);
        break;
    }
    case ISCR_BITMAP:
    // A scroller is also a bitmap element, so it takes the bitmap's fields here and then its own.
    case ISCR_SCROLLER: {
        auto* s = static_cast<const iScrBitmapElement*>(this);
        auto* d = static_cast<iScrBitmapElement*>(t);
        d->picSizeX = s->picSizeX;
        d->picSizeY = s->picSizeY;
        d->bmpNullLevel = s->bmpNullLevel;
        copyText(d->curName, sizeof d->curName, s->curName);
        copyNames(s->files, d->files);
        copyNames(s->palettes, d->palettes);
        if (kind == ISCR_SCROLLER) {
            auto* ss = static_cast<const iScrScrollerElement*>(this);
            auto* ds = static_cast<iScrScrollerElement*>(t);
            ds->dir = ss->dir;
            ds->value = ss->value;
            ds->maxValue = ss->maxValue;
            ds->shownValue = ss->shownValue;
            ds->phase = ss->phase;
            ds->step = ss->step;
            ds->space = ss->space;
        }
        break;
    }
    case ISCR_TERRAIN: {
        auto* s = static_cast<const iScrTerrainElement*>(this);
        auto* d = static_cast<iScrTerrainElement*>(t);
        d->scale = s->scale;
        d->targetNullLevel = s->targetNullLevel;
        d->nullLevelStep = s->nullLevelStep;
        d->mapX = s->mapX;
        d->mapY = s->mapY;
        break;
    }
    // The list of files isn't copied, only the current name. The copy's list is empty, so the
    // first add_file() on it replaces that name.
    case ISCR_AVI: {
        auto* s = static_cast<const iScrAviElement*>(this);
        auto* d = static_cast<iScrAviElement*>(t);
        d->borderType = s->borderType;
        d->borderLevel = s->borderLevel;
        d->borderNullLevel = s->borderNullLevel;
        d->borderSize = s->borderSize;
        copyText(d->curName, sizeof d->curName, s->curName);
        if (s->borderType == 1)
            d->shapeFile = s->shapeFile;
        break;
    }
    case ISCR_BORDER: {
        auto* s = static_cast<const iScrBorderElement*>(this);
        auto* d = static_cast<iScrBorderElement*>(t);
        d->borderType = s->borderType;
        d->borderLevel = s->borderLevel;
        d->borderNullLevel = s->borderNullLevel;
        d->borderSize = s->borderSize;
        if (s->borderType == 1)
            d->shapeFile = s->shapeFile;
        break;
    }
    default: break;
    }
}

// A new kind has to be added here, in iscreen_delete_element() and in copy_to(). An unknown kind
// gives null, which iscreen_create_element() turns into an abort.
iScrElement* iscreen_new_element_of_kind(int kind) {
    switch (kind) {
    case ISCR_STRING: return new iScrStringElement;
    case ISCR_BITMAP: return new iScrBitmapElement;
    case ISCR_SCROLLER: return new iScrScrollerElement;
    case ISCR_TERRAIN: return new iScrTerrainElement;
    case ISCR_S_STRING: return new iScrSStringElement;
    case ISCR_AVI: return new iScrAviElement;
    case ISCR_BORDER: return new iScrBorderElement;
    default: return nullptr;
    }
}

void iscreen_delete_element(iScrElement* e) {
    if (!e)
        return;
    // The kind chooses the type that is deleted, so it must still be the one the element was
    // created with.
    switch (e->kind) {
    case ISCR_STRING: delete static_cast<iScrStringElement*>(e); break;
    case ISCR_BITMAP: delete static_cast<iScrBitmapElement*>(e); break;
    case ISCR_SCROLLER: delete static_cast<iScrScrollerElement*>(e); break;
    case ISCR_TERRAIN: delete static_cast<iScrTerrainElement*>(e); break;
    case ISCR_S_STRING: delete static_cast<iScrSStringElement*>(e); break;
    case ISCR_AVI: delete static_cast<iScrAviElement*>(e); break;
    case ISCR_BORDER: delete static_cast<iScrBorderElement*>(e); break;
    default: delete e; break;
    }
}

// ---- commands and events

void iScrCommand::set_target_name(const char* s) {
    targetName = s ? s : "";
    // Null and "" both leave an empty name; the flag keeps the two apart.
    hasTargetName = s != nullptr;
}

// The target pointer isn't copied, since it would lead to the template's records. link() on the
// screen that receives the copy finds it again by name.
void iScrCommand::copy_to(iScrCommand* t) const {
    t->targetId = targetId;
    t->targetName = targetName;
    t->hasTargetName = hasTargetName;
    t->targetKind = targetKind;
    t->code = code;
    t->param[0] = param[0];
    t->stringParam = stringParam;
    t->hasString = hasString;
    t->time = time;
    t->startTime = startTime;
}

iScrEvent::~iScrEvent() {
    // The event owns its keys and commands, which is why copy_to() makes new ones instead of
    // sharing them.
    iscreen_each<iScrKey>(keys, [](iScrKey* k) { delete k; });
    iscreen_each<iScrCommand>(commands, [](iScrCommand* c) { delete c; });
}

void iScrEvent::add_key(int code) {
    auto* k = new iScrKey;
    k->code = code;
    keys.push_front(k);
}

void iScrEvent::copy_to(iScrEvent* t) const {
    iscreen_each<iScrKey>(keys, [&](iScrKey* k) { t->add_key(k->code); });
    iscreen_each<iScrCommand>(commands, [&](iScrCommand* c) { t->add_command(iscreen_create_command(c)); });
    t->flags = flags;
    t->time = time;
    t->counter = counter;
}

// ---- objects

iScrObject::~iScrObject() {
    // This also frees a trigger's states, as they are in the element list too; the state table
    // itself owns nothing.
    iscreen_each<iScrElement>(elements, [](iScrElement* e) { iscreen_delete_element(e); });
    deleteEvents(events);
}

void iScrObject::add_element(iScrElement* e) {
    // The object takes the element over and deletes it with itself. An element must therefore be
    // in one object at a time.
    elements.push_front(e);
    e->owner = this;
}

void iScrObject::remove_element(iScrElement* e) {
    // The element isn't deleted: from here it belongs to the caller. One that isn't in this object
    // keeps its owner.
    if (elements.remove(e))
        e->owner = nullptr;
}

bool iScrObject::check_xy(int px, int py) const {
    // The right and bottom edges count as inside, unlike in the element's test: an object at 10
    // with size 100 takes 10 to 110.
    return px >= x && px <= x + sizeX && py >= y && py <= y + sizeY;
}

// Makes new copies of the events and elements, so the two objects share no children. The name and
// the owner are left to the caller.
void iScrObject::copy_to(iScrObject* t) const {
    t->x = x;
    t->y = y;
    t->sizeX = sizeX;
    t->sizeY = sizeY;
    t->alignX = alignX;
    t->alignY = alignY;
    t->alignXOffs = alignXOffs;
    t->alignYOffs = alignYOffs;
    // The copy keeps its own kind (trigger or not) and holds no saved background or state table yet.
    const int32_t own = ISCR_OBJ_TRIGGER | ISCR_OBJ_STATES | ISCR_OBJ_FON_SAVED | ISCR_OBJ_QUEUED;
    t->flags = (flags & ~own) | (t->flags & (ISCR_OBJ_TRIGGER | ISCR_OBJ_STATES));
    t->level = level;
    t->levelStep = levelStep;
    t->blur = blur;
    t->blurDir = blurDir;
    t->blurPeriod = blurPeriod;
    t->blurCounter = blurCounter;
    iscreen_each<iScrEvent>(events, [&](iScrEvent* e) { t->add_event(iscreen_create_event(e)); });
    if (isTrigger && t->isTrigger) {
        auto* s = static_cast<const iScrTrigger*>(this);
        auto* d = static_cast<iScrTrigger*>(t);
        d->state = s->state;
        d->numState = s->numState;
        d->states.clear();
        // alloc_states() returns at once while this flag is set; clearing it makes the table get
        // the size of the new numState.
        d->flags &= ~ISCR_OBJ_STATES;
        d->alloc_states();
        // Stops at the shorter table. With numState 4 and two states in the template, states 0 and
        // 1 are copied and 2 and 3 stay null.
        for (size_t n = 0; n < s->states.size() && n < d->states.size(); ++n)
            if (const iScrElement* e = s->states[n]) {
                iScrElement* c = iscreen_create_element(e->kind, e->name.c_str(), e);
                d->states[n] = c;
                // The table only points at the element; adding it to the object gives it an owner
                // and gets it deleted.
                d->add_element(c);
            }
        // The states have already been copied as elements, so going on to the loop below would add
        // them a second time.
        return;
    }
    iscreen_each<iScrElement>(elements, [&](iScrElement* e) {
        t->add_element(iscreen_create_element(e->kind, e->name.c_str(), e));
    });
}

void iscreen_delete_object(iScrObject* o) {
    // The type is chosen by isTrigger, so that a trigger is deleted with its own fields. A null
    // pointer ends in a delete that does nothing.
    if (o && o->isTrigger)
        delete static_cast<iScrTrigger*>(o);
    else
        delete o;
}

// ---- triggers

void iScrTrigger::alloc_states() {
    // An existing table is kept even if numState has changed since; clearing the flag first makes
    // a new one.
    if (flags & ISCR_OBJ_STATES)
        return;
    states.assign(static_cast<size_t>(numState > 0 ? numState : 0), nullptr);
    flags |= ISCR_OBJ_STATES;
}

// Starts a fade from the current state to another: -1 means the next state, -2 the previous one,
// and other values are the state itself. It only sets levels, steps and flags; the levels don't
// move here.
void iScrTrigger::start_state_change(int steps, int newState) {
    // The steps divide below, so 0 or less counts as 1.
    if (steps < 1)
        steps = 1;
    auto at = [&](int n) -> iScrElement* {
        return n >= 0 && static_cast<size_t>(n) < states.size() ? states[n] : nullptr;
    };
    if (iScrElement* cur = at(state)) {
        // With 8 steps, a state at full level 256 gets -32 for each step and the new one gets +32.
        cur->levelStep = -cur->level / steps;
        cur->flags |= ISCR_EL_STATE_CHANGE;
    }
    prevState = state;
    int next;
    // With 3 states, -1 from state 2 goes round to 0, and -2 from state 0 goes to 2. A state given
    // directly that is out of range becomes 0.
    if (newState == -1) {
        next = state + 1;
        if (next >= numState)
            next = 0;
    } else if (newState == -2) {
        next = state - 1;
        if (next < 0)
            next = numState - 1;
    } else {
        next = newState;
        if (next >= numState || next < 0)
            next = 0;
    }
    state = next;
    // Done after the old state's part: with a single state both are the same element, and it has
    // to end up fading in.
    if (iScrElement* e = at(state)) {
        e->level = 0;
        e->levelStep = 256 / steps;
        e->flags &= ~ISCR_EL_HIDDEN;
        e->flags |= ISCR_EL_STATE_CHANGE;
    }
    // The callback gets the new state at once, before any step of the fade.
    if (callback)
        callback(state);
}

// Shows the current state at once, without a fade. It does nothing until the state table has been
// made.
void iScrTrigger::show_state() {
    if (!(flags & ISCR_OBJ_STATES))
        return;
    // All states are hidden first, the current one too, so that just one is visible afterwards. If
    // the current number is outside the table, none is.
    for (iScrElement* e : states) {
        if (!e)
            continue;
        e->flags |= ISCR_EL_HIDDEN;
        e->level = 0;
        // The video is marked as held as soon as one state is a video; the mark is taken off below
        // when that is the state shown.
        if (e->kind == ISCR_AVI)
            flags |= ISCR_OBJ_VIDEO_HELD;
    }
    if (state >= 0 && static_cast<size_t>(state) < states.size())
        if (iScrElement* e = states[state]) {
            e->flags &= ~ISCR_EL_HIDDEN;
            e->level = 256;
            if (e->kind == ISCR_AVI)
                flags &= ~ISCR_OBJ_VIDEO_HELD;
        }
}

void iscreen_show_trigger_state(iScrTrigger* t) { t->show_state(); }

// ---- screens

iScrScreen::~iScrScreen() {
    // The id entries only point at these objects and their elements, and deleting the entries
    // doesn't follow the pointers.
    deleteObjects(objects);
    deleteObjects(terrainObjects);
    deleteEvents(events);
    deleteEntries(ids);
}

// Terrain objects get no id entry and register_ids() passes them by, so find() and command targets
// don't reach them through this screen.
void iScrScreen::add_terrain_object(iScrObject* o) {
    terrainObjects.push_front(o);
    o->owner = this;
}

// Enters the name and takes the object over. On a duplicate name nothing is added, and the object
// stays with the caller.
XLoadStatus iScrScreen::add_object(iScrObject* o) {
    if (iscreen_dispatcher && findEntry(iscreen_dispatcher->ids, o->name.c_str()))
        return duplicate(o->name);
    int number = o->id;
    if (iScrIdEntry* e = findEntry(ids, o->name.c_str())) {
        // The same object may have been entered already; it then keeps the number it got there.
        // Empty names are checked too, so a second unnamed object is refused as a duplicate.
        if (e->record != o)
            return duplicate(o->name);
        number = e->number;
    }
    addEntry(ids, o->name, number, o);
    o->owner = this;
    objects.push_front(o);
    return XLoadStatus::success();
}

// Enters the objects and their elements into one table, so an element can't share a name with an
// object of the screen. Records without a name are skipped. A name already entered for the same
// record is accepted, so this can run again after more objects are added.
XLoadStatus iScrScreen::register_ids() {
    XLoadStatus status;
    auto enter = [&](iScrListItem* record, const std::string& name, int number) {
        if (!status.ok() || name.empty())
            return;
        if (iScrIdEntry* e = findEntry(ids, name.c_str())) {
            if (e->record != record)
                status = duplicate(name);
            return;
        }
        addEntry(ids, name, number, record);
    };
    iscreen_each<iScrObject>(objects, [&](iScrObject* o) {
        enter(o, o->name, o->id);
        iscreen_each<iScrElement>(o->elements, [&](iScrElement* e) { enter(e, e->name, e->id); });
        // Only a missing owner is filled in; objects copied or added earlier have theirs.
        if (!o->owner)
            o->owner = this;
    });
    return status;
}

XLoadStatus iScrScreen::link() {
    // All names go in before any command is resolved, because a command may name an object that
    // comes later in the screen.
    XLoadStatus status = register_ids();
    if (!status.ok())
        return status;
    resolveEvents(events, this, status);
    iscreen_each<iScrObject>(objects, [&](iScrObject* o) { resolveEvents(o->events, this, status); });
    return status;
}

// Searches this screen's names only; the dispatcher's global ones have their own find().
iScrListItem* iScrScreen::find(const char* name) const {
    iScrIdEntry* e = findEntry(ids, name);
    return e ? e->record : nullptr;
}

void iScrScreen::copy_to(iScrScreen* t) const {
    iscreen_each<iScrObject>(objects, [&](iScrObject* o) {
        iScrObject* c = iscreen_create_object(o->name.c_str(), o);
        c->owner = t;
        // The copies go straight into the list, without add_object(), so the new screen has no id
        // entries yet. Its link() enters them and points the copied commands at the new objects.
        t->objects.push_front(c);
    });
    iscreen_each<iScrObject>(terrainObjects, [&](iScrObject* o) {
        t->add_terrain_object(iscreen_create_object(o->name.c_str(), o));
    });
    iscreen_each<iScrEvent>(events, [&](iScrEvent* e) { t->add_event(iscreen_create_event(e)); });
    t->screenOffs = screenOffs;
}

// ---- dispatcher

iScreenDispatcher::~iScreenDispatcher() {
    // The dispatcher is itself the list of its screens; the extra screens, global objects and
    // texts are lists of their own and are freed one by one.
    iscreen_each<iScrScreen>(*this, [](iScrScreen* s) { delete s; });
    iscreen_each<iScrScreen>(extScreens, [](iScrScreen* s) { delete s; });
    deleteObjects(globalObjects);
    deleteEntries(ids);
    iscreen_each<iScrTextObject>(texts, [](iScrTextObject* t) { delete t; });
}

iScrListItem* iScreenDispatcher::find(const char* name) const {
    iScrIdEntry* e = findEntry(ids, name);
    return e ? e->record : nullptr;
}

iScrScreen* iScreenDispatcher::find_ext_screen(const char* name) const {
    // Extra screens are looked up by name in their list and not through the ids. A null name finds
    // nothing.
    for (iScrListItem* p = extScreens.head; p; p = p->next)
        if (name && p->name == name)
            return static_cast<iScrScreen*>(p);
    return nullptr;
}

// ---- factories

iScrScreen* iscreen_create_screen(const char* name, const iScrScreen* templ) {
    auto* s = new iScrScreen;
    s->name = name ? name : "";
    if (templ)
        templ->copy_to(s);
    return s;
}

iScrObject* iscreen_create_object(const char* name, const iScrObject* templ) {
    // A trigger template gives a trigger, so its states are copied as states and not just as
    // elements.
    iScrObject* o = templ && templ->isTrigger ? new iScrTrigger : new iScrObject;
    o->name = name ? name : "";
    if (templ)
        templ->copy_to(o);
    return o;
}

// The template may be a plain object: the trigger then takes its elements and events but gets no
// state table from it.
iScrTrigger* iscreen_create_trigger(const char* name, const iScrObject* templ) {
    auto* t = new iScrTrigger;
    t->name = name ? name : "";
    if (templ)
        templ->copy_to(t);
    return t;
}

// The kind comes from the argument and not from the template; when they differ, only the common
// fields are copied.
iScrElement* iscreen_create_element(int kind, const char* name, const iScrElement* templ) {
    iScrElement* e = iscreen_new_element_of_kind(kind);
    if (!e)
        xtErrorLog.abort("Error creating element...", 1, -1);
    e->name = name ? name : "";
    if (templ)
        templ->copy_to(e);
    return e;
}

iScrEvent* iscreen_create_event(const iScrEvent* templ) {
    auto* e = new iScrEvent;
    if (templ)
        templ->copy_to(e);
    return e;
}

iScrCommand* iscreen_create_command(const iScrCommand* templ) {
    auto* c = new iScrCommand;
    if (templ)
        templ->copy_to(c);
    return c;
}

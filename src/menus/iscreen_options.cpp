// The option table: the 46 numbered settings bound to the menu script's objects, their links and values.
#include "menus/iscreen_options.h"

#include <cstdio>

#include "lib/dozuve/xgraph.h"
#include "menus/iscreen_events.h"
#include "menus/iscreen_input.h"

// Gives the rest of the program its settings by number, while each value lives in a menu record: a
// scroller, a trigger or a text field. iScreenOptionTable looks up those records once, so the
// dispatcher's screens must exist before it runs, and the options then hold plain pointers to
// them. Getters read straight from the record. Setters write the record, refresh its display and
// repeat this for the options linked to it, which keeps fields for the same setting on several
// screens equal. An option whose record was not found stays in the table without a target.
iScreenOption** iscreen_option_table = nullptr;

namespace {

// The screen of that name among the dispatcher's screens.
iScrScreen* screenOf(iScrListItem* item) {
    // The dispatcher's name lookup can also give a record that is not a screen. Only an item found
    // in its own list of screens is cast to one.
    if (!item || !iscreen_dispatcher)
        return nullptr;
    for (iScrListItem* p = iscreen_dispatcher->head; p; p = p->next)
        if (p == item)
            return static_cast<iScrScreen*>(p);
    return nullptr;
}

// The item as an object of the screen, or null.
iScrObject* objectOn(const iScrScreen* s, const iScrListItem* item) {
    iScrObject* found = nullptr;
    // Compares addresses, so the item is never treated as an object before it is known to be one.
    iscreen_each<iScrObject>(s->objects, [&](iScrObject* o) {
        if (o == item)
            found = o;
    });
    return found;
}

// The item as an element of one of the screen's objects, or null.
iScrElement* elementOn(const iScrScreen* s, const iScrListItem* item) {
    iScrElement* found = nullptr;
    iscreen_each<iScrObject>(s->objects, [&](iScrObject* o) {
        iscreen_each<iScrElement>(o->elements, [&](iScrElement* e) {
            if (e == item)
                found = e;
        });
    });
    return found;
}

// The record named `object` on `screen` when it is of the kind the option binds.
iScrListItem* bind(int kind, const char* screen, const char* object) {
    // The result depends on kind as well as name: a record of another kind counts as missing. The
    // casts in triggerOf, scrollerOf and textOf rely on this.
    iScrScreen* s = screenOf(iscreen_dispatcher ? iscreen_dispatcher->find(screen) : nullptr);
    if (!s)
        return nullptr;
    iScrListItem* item = s->find(object);
    if (!item)
        return nullptr;
    // Triggers are objects of the screen itself, while the other three kinds are elements inside
    // an object, hence the two searches.
    if (kind == ISCR_OPT_TRIGGER) {
        iScrObject* o = objectOn(s, item);
        return o && o->isTrigger ? o : nullptr;
    }
    iScrElement* e = elementOn(s, item);
    if (!e)
        return nullptr;
    const int want = kind == ISCR_OPT_SCROLLER ? ISCR_SCROLLER : kind == ISCR_OPT_STRING ? ISCR_STRING : ISCR_S_STRING;
    return e->kind == want ? e : nullptr;
}

iScreenOption* entry(int n) {
    // Covers a table not built yet and any number outside 0..45, so the public functions can take
    // unchecked numbers.
    if (!iscreen_option_table || n < 0 || n >= iscreenOptionCount)
        return nullptr;
    return iscreen_option_table[n];
}

// Neither this cast nor the next checks anything: the caller must have tested the kind and that
// there is a target.
iScrTrigger* triggerOf(const iScreenOption* o) { return static_cast<iScrTrigger*>(o->target); }
iScrScrollerElement* scrollerOf(const iScreenOption* o) { return static_cast<iScrScrollerElement*>(o->target); }

// Returns the element's own buffer, not a copy. Null also tells the callers that the option holds
// no text.
char* textOf(const iScreenOption* o) {
    if (!o->target || o->part != 0)
        return nullptr;
    if (o->kind == ISCR_OPT_STRING)
        return static_cast<iScrStringElement*>(o->target)->text;
    if (o->kind == ISCR_OPT_S_STRING)
        return static_cast<iScrSStringElement*>(o->target)->text;
    return nullptr;
}

// A value stored into one option's object (part 0 of a scroller or a trigger).
void storeValue(const iScreenOption* o, int value) {
    // Part 1 stands for the maximum or the number of states, which can be read through an option
    // but not set.
    if (!o->target || o->part != 0)
        return;
    if (o->kind == ISCR_OPT_SCROLLER) {
        // The value is stored as given, with no check against the scroller's range at this point.
        scrollerOf(o)->value = value;
        scrollerOf(o)->show_value();
    } else if (o->kind == ISCR_OPT_TRIGGER) {
        triggerOf(o)->state = value;
        iscreen_show_trigger_state(triggerOf(o));
    }
}

// A text copied into one option's element, which is measured and aligned again; its object is laid out and
// drawn again.
void storeText(const iScreenOption* o, const char* text) {
    // An option that is no text or has no target is passed over here, so iscreen_option_set_text
    // can hand over linked options without checking them.
    if (!textOf(o))
        return;
    auto* e = static_cast<iScrElement*>(o->target);
    if (o->kind == ISCR_OPT_STRING) {
        auto* s = static_cast<iScrStringElement*>(e);
        s->set_text(text);
        (void)s->measure();  // without the font the element keeps its size
    } else {
        auto* s = static_cast<iScrSStringElement*>(e);
        s->set_text(text);
        (void)s->measure();
    }
    e->align();
    if (e->owner)
        e->owner->flags |= ISCR_OBJ_RELAYOUT | ISCR_OBJ_REDRAW_NEXT;
}

// One line of the table below. A null screen marks a switch that gets a trigger of its own; part 1
// names the secondary value of a record; saved = false becomes ISCR_OPT_NOT_SAVED.
struct Row {
    const char* screen;
    const char* object;
    int kind, part;
    bool saved;
};

constexpr int S = ISCR_OPT_SCROLLER, T = ISCR_OPT_TRIGGER, STR = ISCR_OPT_STRING;

// The position is the option number, and the link pairs count on it, so a row put in the middle
// would shift all that follow. Two rows may share a record: 4 is the value of MusVolumeScroller
// and 5 its maximum.
const Row rows[iscreenOptionCount] = {
    {"Sound screen", "SoundTrig", T, 0, true},
    {"Sound screen", "SndVolumeScroller", S, 0, true},
    {"Sound screen", "SndVolumeScroller", S, 1, true},
    {"Sound screen", "MusicTrig", T, 0, true},
    {"Sound screen", "MusVolumeScroller", S, 0, true},
    {"Sound screen", "MusVolumeScroller", S, 1, true},
    {"Graphics screen", "TutorialTrig", T, 0, true},
    {"Graphics screen", "DetailTrig", T, 0, true},
    {"Identification screen2", "ColorTrig", T, 0, true},
    {"Identification screen", "ColorTrig", T, 0, true},
    {"Server Config screen", "ServerName", STR, 0, true},
    {"Server Info screen", "ServerName", STR, 0, true},
    {"Identification screen", "PasswordString", STR, 0, true},
    {"Select Game", "GameStr0", STR, 0, false},
    {"Select Game", "GameStr1", STR, 0, false},
    {"Select Game", "GameStr2", STR, 0, false},
    {"Select Game", "GameStr3", STR, 0, false},
    {"Select Game", "GameStr4", STR, 0, false},
    {"Server Config screen", "GameNameStr", STR, 0, false},
    {"Server Info screen", "GameNameStr", STR, 0, false},
    {"Identification screen", "PlayerName", STR, 0, true},
    {"Graphics screen", "ResTrig", T, 0, true},
    {"INet Host screen", "HostName", STR, 0, true},
    {"Graphics screen", "InUseStr", STR, 0, false},
    {"Graphics screen", "CleanUpStr", STR, 0, false},
    {"Graphics screen", "KeepTrig", T, 0, true},
    {"Sound screen", "PanningTrig", T, 0, true},
    {"Graphics screen", "DestrTrig", T, 0, true},
    {"Configuration screen 2", "ColorTrig", T, 0, true},
    {"Configuration screen 2", "PlayerName", STR, 0, true},
    {"Sound screen", "MechSndTrig", T, 0, true},
    {"Sound screen", "BackSndTrig", T, 0, true},
    {"Joystick screen", "JoyTypeID", T, 0, true},
    {"INet Host screen", "ProxyTrg", T, 0, true},
    {"INet Host screen", "ProxyServerName", STR, 0, true},
    {"INet Host screen", "ProxyPortNum", STR, 0, true},
    {"INet Host screen", "ProxyServerStrID", STR, 0, false},
    {"INet Host screen", "ProxyPortStrID", STR, 0, false},
    {"Port screen", "PortStrID", STR, 0, true},
    {"Identification screen2", "PlayerName", STR, 0, true},
    {"Identification screen2", "PasswordString", STR, 0, true},
    {"INet Host screen", "IP_AddrID", STR, 0, false},
    {nullptr, "CameraTurn", T, 0, true},
    {nullptr, "CameraSlope", T, 0, true},
    {nullptr, "CameraScale", T, 0, true},
    {"Graphics screen", "FullScreenTrig", T, 0, true},
};

// The links, in the order they are made: {from, to}.
const int linkPairs[][2] = {{12, 40}, {40, 12}, {29, 20}, {20, 29}, {39, 20}, {39, 29}, {20, 39}, {29, 39}, {9, 28},
                            {9, 8},   {28, 9},  {28, 8},  {8, 9},   {8, 28},  {11, 10}, {10, 11}, {18, 19}, {19, 18}};

}  // namespace

// A null screen leaves the target empty; iScreenOptionTable then supplies one.
iScreenOption::iScreenOption(int k, int p, const char* screen, const char* object) : kind(k), part(p) {
    if (screen)
        target = bind(k, screen, object);
}

// Bound records belong to the script's screens and must outlive this. Only the trigger made for a
// camera switch is deleted here.
iScreenOption::~iScreenOption() {
    if (ownsTarget)
        iscreen_delete_object(static_cast<iScrObject*>(target));
}

iScrListItem* iscreen_find_object(const char* screen, const char* object) {
    if (!iscreen_dispatcher || !object)
        return nullptr;
    // Without a screen the result may be of any record type, so the caller has to know what it
    // asked for.
    if (!screen)
        return iscreen_dispatcher->find(object);
    iScrScreen* s = screenOf(iscreen_dispatcher->find(screen));
    return s ? s->find(object) : nullptr;
}

void iScreenOptionTable() {
    // A second call changes nothing, so the current settings are not overwritten by the defaults.
    if (iscreen_option_table)
        return;
    // The parentheses set all entries to null, so entry() gives null for an option not made yet.
    iscreen_option_table = new iScreenOption*[iscreenOptionCount]();
    for (int n = 0; n < iscreenOptionCount; ++n) {
        const Row& r = rows[n];
        auto* o = new iScreenOption(r.kind, r.part, r.screen, r.object);
        if (!r.saved)
            o->flags |= ISCR_OPT_NOT_SAVED;
        if (!r.screen) {
            // The camera switches belong to no screen: a trigger of their own, two states, state 0.
            iScrTrigger* t = iscreen_create_trigger(r.object, nullptr);
            // Two states make it an on/off switch; state 0 is its start value.
            t->numState = 2;
            t->state = 0;
            o->target = t;
            o->ownsTarget = true;
        }
        iscreen_option_table[n] = o;
    }
    // A link works in one direction and the setters follow just one step, so each member of a
    // group lists all the others: 20, 29 and 39 need six pairs. This waits until every entry
    // exists.
    for (const auto& l : linkPairs)
        iscreen_option_table[l[0]]->link(l[1]);
    // The target is null when the script has no such trigger. The state is written directly
    // because the window is already in that mode; a trigger with a single state stays at 0.
    if (iScreenOption* full = iscreen_option_table[OPTION_FULL_SCREEN_TRIG]; full->target) {
        iScrTrigger* t = triggerOf(full);
        t->callback = iscreen_fullscreen_changed;
        // The mode the program was started in, until options.dat says otherwise.
        t->state = XGR_FullScreen && t->numState > 1 ? 1 : 0;
        iscreen_show_trigger_state(t);
    }
    // The program's defaults of the text options.
    iscreen_option_set_text(OPTION_SERVER_NAME, interfaceLanguage ? "\x8d\x85\x92" : "NONE");
    iscreen_option_set_text(OPTION_PASSWORD, "ANY TEXT GOES HERE");
    iscreen_option_set_text(OPTION_PLAYER_NAME, interfaceLanguage ? "\x92\xae\xa2\xe0\xa5\xab" : "Tovrel");
    iscreen_option_set_text(OPTION_HOST_NAME, "localhost");
    iscreen_option_set_text(OPTION_PROXY_SERVER_NAME, "");
    iscreen_option_set_text(OPTION_PROXY_PORT_NUM, "1080");
    iscreen_option_set_text(OPTION_PORT_STR, "2197");
    iscreen_make_key_objects();
}

void iscreen_free_option_table() {
    if (!iscreen_option_table)
        return;
    // Deletes the options but not the script's records, apart from the camera switches' own
    // triggers.
    for (int n = 0; n < iscreenOptionCount; ++n)
        delete iscreen_option_table[n];
    delete[] iscreen_option_table;
    // With the pointer back at null the getters answer as before the build, and the table can be
    // built again.
    iscreen_option_table = nullptr;
}

int iscreen_option_value(int n) {
    const iScreenOption* o = entry(n);
    if (!o)
        return 1;
    if (!o->target)
        return 0;
    // Options 1 and 2 share one scroller: 1 reads its value, 2 its maximum, so a caller can relate
    // the two.
    if (o->kind == ISCR_OPT_SCROLLER)
        return o->part ? scrollerOf(o)->maxValue : scrollerOf(o)->value;
    if (o->kind == ISCR_OPT_TRIGGER)
        return o->part ? triggerOf(o)->numState : triggerOf(o)->state;
    return 0;
}

iScrListItem* iscreen_option_object(int n) {
    const iScreenOption* o = entry(n);
    return o ? o->target : nullptr;
}

void iscreen_option_set_value(int n, int value) {
    const iScreenOption* o = entry(n);
    if (!o || !o->target || o->part != 0 || (o->kind != ISCR_OPT_SCROLLER && o->kind != ISCR_OPT_TRIGGER))
        return;
    storeValue(o, value);
    // Links are followed one step, through storeValue and not through this function; otherwise two
    // options linked to each other would call back and forth without end.
    for (int l : o->links)
        if (const iScreenOption* linked = entry(l))
            if (linked->kind == ISCR_OPT_SCROLLER || linked->kind == ISCR_OPT_TRIGGER)
                storeValue(linked, value);
}

const char* iscreen_option_text(int n) {
    // The pointer leads into the live element, so the next change of the text shows through it.
    // Copy the text to keep it.
    const iScreenOption* o = entry(n);
    return o ? textOf(o) : nullptr;
}

void iscreen_option_set_text(int n, const char* text) {
    const iScreenOption* o = entry(n);
    // A null text is ignored and the old one stays.
    if (!o || !textOf(o) || !text)
        return;
    storeText(o, text);
    for (int l : o->links)
        if (const iScreenOption* linked = entry(l))
            storeText(linked, text);
}

void iscreen_option_refresh(int n) {
    const iScreenOption* o = entry(n);
    if (!o)
        return;
    // Writing the value back over itself looks pointless, but it updates the display and brings
    // the linked options into line. For part 1 the setter returns at once.
    if (o->kind == ISCR_OPT_SCROLLER || o->kind == ISCR_OPT_TRIGGER) {
        iscreen_option_set_value(n, iscreen_option_value(n));
    } else if (const char* t = textOf(o)) {
        // The text lives in the very buffer the setter writes to, so it is copied out first.
        // snprintf ends the copy in any case and cuts it to iscreenSStringSize - 1 characters.
        char copy[iscreenSStringSize];
        std::snprintf(copy, sizeof copy, "%s", t);
        iscreen_option_set_text(n, copy);
    }
}

// Any state other than 0 means full screen.
void iscreen_fullscreen_changed(int state) { xgrScreen.set_fullscreen(state != 0); }

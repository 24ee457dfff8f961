// The parameter screens of the network game types and the game-parameter record.
#include "menus/iscreen_params.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "menus/iscreen_options.h"
#include "network/net_game_params.h"

// Binds the parameters of five network game types to named menu objects and moves their values to
// and from net_game_params. iscreen_make_game_param_tables() has to run first: it looks the names
// up in the menu screens and fills one table per type with pointers to objects that the screens
// keep owning. Reading then copies the current type's slots into the record, and showing copies
// the record back and makes its type the current one. Locking works on the tables of all types at
// once. While the tables are empty, these loops do nothing.
iScreenParamScreen iscreen_param_screens[iscreenGameTypes];
int32_t iscreen_game_type = 0;

namespace {

// One parameter may be shown by up to three objects; the unused places are null, and the first
// null ends the list when the tables are built.
struct SlotSpec {
    int kind;
    const char* names[3];
};

// Field of net_game_params that each slot feeds, by type; -1: shown nowhere (locking only).
struct ScreenSpec {
    const char* screen;
    int count;
    SlotSpec slots[8];
    int fields[8];
};

// The position of a slot matters as well as its name: other functions treat slot 4 of type 0 and
// slot 7 of type 1 specially, and read slot 2 as "TimeTrig" in every type. Moving a slot means
// changing them too, and keeping the fields in the same order.
const ScreenSpec specs[iscreenGameTypes] = {
    {"Game Params 0", 8,
     {{0, {"BeebosNumberID"}}, {1, {"ArtefactsTrig"}}, {1, {"TimeTrig"}}, {1, {"TeamTrig"}}, {1, {"BirthTrig"}},
      {1, {"AccessTrig"}}, {0, {"MaxKillsID"}}, {0, {"MaxTimeID"}}},
     {2, 3, 4, 7, 6, 8, 9, 10}},
    {"Game Params 1", 8,
     {{0, {"BeebosNumberID"}}, {1, {"ArtefactsTrig"}}, {1, {"TimeTrig"}}, {1, {"TeamTrig"}},
      {1, {"WorldTrig", "ItemStrTrig1", "ItemStrTrig2"}}, {0, {"ItemsNumberID1"}}, {0, {"ItemsNumberID2"}},
      {0, {"OneTimeNumID"}}},
     {2, 3, 4, 10, 6, 7, 8, 9}},
    {"Game Params 2", 4,
     {{0, {"BeebosNumberID"}}, {1, {"ArtefactsTrig"}}, {1, {"TimeTrig"}}, {0, {"ChecksInputStrID"}}},
     {2, 3, 4, 6}},
    {"Game Params 3", 3, {{0, {"BeebosNumberID"}}, {1, {"ArtefactsTrig"}}, {1, {"TimeTrig"}}}, {2, 3, 4}},
    {"Game Params 4", 5,
     {{0, {"BeebosNumberID"}}, {1, {"ArtefactsTrig"}}, {1, {"TimeTrig"}}, {1, {"TeamTrig"}}, {1, {"MechosTrig"}}},
     {2, 3, 4, 7, -1}},
};

iScrObject* ownerOf(iScrListItem* p, int kind) {
    return kind == 0 ? static_cast<iScrElement*>(p)->owner : static_cast<iScrObject*>(p);
}

// The screen's record of that name when it is a STRING element (kind 0) or a trigger (kind 1), else null.
iScrListItem* bound(const iScrScreen* s, const char* name, int kind) {
    // find() returns a plain list item. Meeting the same pointer again among the screen's objects
    // or elements proves its type, which the casts in value() and set_value() depend on.
    const iScrListItem* item = s->find(name);
    if (!item)
        return nullptr;
    iScrListItem* found = nullptr;
    iscreen_each<iScrObject>(s->objects, [&](iScrObject* o) {
        if (kind == 1 && o == item && o->isTrigger)
            found = o;
        if (kind == 0)
            iscreen_each<iScrElement>(o->elements, [&](iScrElement* e) {
                if (e == item && e->kind == ISCR_STRING)
                    found = e;
            });
    });
    return found;
}

}  // namespace

int iScreenParamSlot::value() const {
    // Only the first object is read, since set_value() writes the same value to all of them. An
    // unbound slot counts as 0.
    if (objects.empty())
        return 0;
    if (kind == 0)
        return std::atoi(static_cast<iScrStringElement*>(objects[0])->text);
    if (kind == 1)
        return static_cast<iScrTrigger*>(objects[0])->state;
    return 0;
}

void iScreenParamSlot::set_value(int v) {
    if (kind == 0) {
        // Sixteen characters hold any 32-bit number: "-2147483648" takes 11 and the closing zero.
        char text[16];
        std::snprintf(text, sizeof text, "%d", v);
        for (iScrListItem* p : objects) {
            auto* e = static_cast<iScrStringElement*>(p);
            e->set_text(text);
            // The measuring comes before align(), which works out the position from the element's
            // size.
            xtAbortOnFailure(e->measure());
            e->align();
            if (e->owner)
                e->owner->flags |= ISCR_OBJ_RELAYOUT | ISCR_OBJ_REDRAW_NEXT;
        }
    } else if (kind == 1) {
        for (iScrListItem* p : objects) {
            auto* t = static_cast<iScrTrigger*>(p);
            // The state is stored as given; one outside the trigger's table leaves all its states
            // hidden. The trigger's callback isn't called here, unlike in start_state_change().
            t->state = v;
            iscreen_show_trigger_state(t);
        }
    }
}

void iScreenParamSlot::lock() {
    for (iScrListItem* p : objects)
        if (iScrObject* o = ownerOf(p, kind))
            o->flags |= ISCR_OBJ_LOCKED;
}

void iScreenParamSlot::unlock() {
    for (iScrListItem* p : objects)
        if (iScrObject* o = ownerOf(p, kind))
            o->flags &= ~ISCR_OBJ_LOCKED;
}

XLoadStatus iscreen_make_game_param_tables() {
    // Starting from empty tables, and emptying them again at each failure, means the tables are
    // either all complete or all empty. It also sets the current type back to 0.
    iscreen_free_game_param_tables();
    for (int type = 0; type < iscreenGameTypes; ++type) {
        const ScreenSpec& spec = specs[type];
        iScrScreen* screen = iscreen_screen_named(spec.screen);
        if (!screen) {
            iscreen_free_game_param_tables();
            return XLoadStatus::failure("iMP_Screen not found...");
        }
        iScreenParamScreen& table = iscreen_param_screens[type];
        table.slots.resize(spec.count);
        for (int s = 0; s < spec.count; ++s) {
            table.slots[s].kind = spec.slots[s].kind;
            for (const char* name : spec.slots[s].names) {
                if (!name)
                    break;
                iScrListItem* p = bound(screen, name, spec.slots[s].kind);
                const bool fits = p != nullptr;
                if (!fits) {
                    iscreen_free_game_param_tables();
                    return XLoadStatus::failure("iObject not found...");
                }
                table.slots[s].objects.push_back(p);
            }
        }
    }
    return XLoadStatus::success();
}

void iscreen_free_game_param_tables() {
    for (iScreenParamScreen& s : iscreen_param_screens)
        s.slots.clear();
    iscreen_game_type = 0;
}

void iscreen_read_game_params() {
    const int type = iscreen_game_type;
    net_game_params.gameType = type;
    const iScreenParamScreen& table = iscreen_param_screens[type];
    for (int s = 0; s < static_cast<int>(table.slots.size()); ++s) {
        const int field = specs[type].fields[s];
        if (field < 0)
            continue;
        // The trigger's states 0 to 3 are stored as -1 to 2; iscreen_show_game_params() turns them
        // back.
        int v = table.slots[s].value();
        if (type == 0 && s == 4)
            v -= 1;  // "BirthTrig": state 0 is -1
        net_game_params.field(field) = v;
    }
    // Type 2 has no slot for field 7: it takes 0, 1 or 2 from the clock each time the screen is
    // read.
    if (type == 2)
        net_game_params.field(7) = static_cast<int32_t>(std::time(nullptr) % 3);
}

void iscreen_show_game_params() {
    const int type = net_game_params.gameType;
    // The type comes from the record, so it is checked before it is used as an index; a bad one
    // leaves the menus as they were.
    if (type < 0 || type >= iscreenGameTypes)
        return;
    iscreen_game_type = type;
    iScreenParamScreen& table = iscreen_param_screens[type];
    for (int s = 0; s < static_cast<int>(table.slots.size()); ++s) {
        const int field = specs[type].fields[s];
        // Slot 7 of type 1 is only read into the record: showing leaves its typed text alone.
        if (field < 0 || (type == 1 && s == 7))
            continue;
        int v = net_game_params.field(field);
        // A stored -1 gives state 0 and 2 gives state 3; 3 or more would pass the last state and
        // gives 0.
        if (type == 0 && s == 4)
            v = v + 1 < 4 ? v + 1 : 0;
        table.slots[s].set_value(v);
    }
}

void iscreen_show_game_name() {
    if (iscreen_game_type < NET_GAME_KILLS || iscreen_game_type >= iscreenGameTypes)
        return;
    if (const char* name = iscreen_option_text(OPTION_GAME_STR_0 + iscreen_game_type))
        iscreen_option_set_text(OPTION_GAME_NAME_STR, name);
}

void iscreen_lock_game_params() {
    // All types are locked, not just the current one, and so are slots with field -1, which
    // reading and showing skip.
    for (iScreenParamScreen& s : iscreen_param_screens)
        for (iScreenParamSlot& slot : s.slots)
            slot.lock();
}

void iscreen_unlock_game_params() {
    for (iScreenParamScreen& s : iscreen_param_screens)
        for (iScreenParamSlot& slot : s.slots)
            slot.unlock();
}

int iscreen_town_time_limit() {
    const iScreenParamScreen& table = iscreen_param_screens[iscreen_game_type];
    // State 0 gives 1200 quants and state 2 gives 3600; a table that isn't built counts as state
    // 0.
    const int state = table.slots.size() > 2 ? table.slots[2].value() : 0;
    return state * 1200 + 1200;
}

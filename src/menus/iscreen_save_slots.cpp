// The main menu's save-slot list, filled from the plain heads of the saved-game files.
#include "menus/iscreen_save_slots.h"

#include <string>

#include "menus/aci_slot_header.h"
#include "menus/iscreen_game.h"
#include "menus/iscreen_records.h"

namespace {

const char* emptySlotText() {
    const char* t = iscreen_ui_texts[ISCR_TXT_EMPTY_SLOT];
    return t ? t : "EMPTY SLOT";
}

// The STRING element of that name on the screen, or null.
iScrStringElement* stringNamed(const iScrScreen* s, const std::string& name) {
    iScrStringElement* found = nullptr;
    iscreen_each<iScrObject>(s->objects, [&](iScrObject* o) {
        iscreen_each<iScrElement>(o->elements, [&](iScrElement* e) {
            if (!found && e->kind == ISCR_STRING && e->name == name) found = static_cast<iScrStringElement*>(e);
        });
    });
    return found;
}

void lock(iScrElement* e, bool locked) {
    if (!e->owner) return;
    if (locked)
        e->owner->flags |= ISCR_OBJ_LOCKED;
    else
        e->owner->flags &= ~ISCR_OBJ_LOCKED;
}

void place(iScrStringElement* e) {
    xtAbortOnFailure(e->measure());
    e->align();
    if (e->owner) e->owner->flags |= ISCR_OBJ_RELAYOUT;
}

}  // namespace

void iscreen_fill_save_slots() {
    const iScrScreen* s = iscreen_screen_named("Loading screen");
    if (!s) return;
    for (int i = 0; i < aciSaveSlotCount; ++i) {
        iScrStringElement* name = stringNamed(s, "SlotStr" + std::to_string(i));
        if (!name) continue;
        iScrStringElement* info = stringNamed(s, "SlotStrTime" + std::to_string(i));
        aciSlotHeader h;
        // A file that does not open, or is shorter than its header word says, is an empty slot; the texts are
        // cut to the elements' 49 characters.
        if (aciReadSlotFile(i, h)) {
            name->set_text(h.name.c_str());
            if (info) {
                info->set_text(h.info.c_str());
                lock(info, h.info_length() == 0);
            }
            lock(name, false);
        } else {
            name->set_text(emptySlotText());
            lock(name, true);
            if (info) {
                info->set_text("");
                lock(info, true);
            }
        }
        place(name);
        if (info) place(info);
    }
}

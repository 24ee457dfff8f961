// The interface's operations on its panel for the game: the message panel, the key intake, redraw requests, the
// target and network-players menus, a chosen menu entry, and the camera options.
#include <cstring>

#include "interface/aci_notice.h"
#include "interface/aci_bitmap_menu.h"
#include "interface/aci_dispatcher.h"
#include "interface/aci_events.h"
#include "interface/aci_operations.h"
#include "interface/aci_scheme.h"
#include "interface/info_panel.h"
#include "interface/aci_texts.h"
#include "interface/fnc_menu.h"
#include "interface/inv_matrix.h"
#include "menus/iscreen_input.h"
#include "menus/iscreen_options.h"
#include "units/camera_state.h"
#include "units/compas.h"
#include "universe/ekt_setup.h"

// Carries the game's requests to the current interface dispatcher and the player's menu choices
// back to the game. Most calls find their menu or panel through aciCurrentDispatcher and do
// nothing when it is absent. Target entries follow the compass by name, while network player
// entries are found by their code. Camera settings are held in the camera modes, the option values
// and the bitmap menu's states, and two functions here copy them in opposite directions.
int32_t aciKeysEnabled = 0;
int32_t aciRanInDriving = 0;

namespace {

// Options of the camera items.
constexpr int optionCameraTurn = 42, optionCameraSlope = 43, optionCameraScale = 44;
constexpr int cameraBitmapMenu = 1;

fncMenu* menuOfType(int type) { return aciCurrentDispatcher ? aciCurrentDispatcher->get_menu(type) : nullptr; }

// Redraws a driving menu when it is shown on the info panel.
void redrawShown(fncMenu& m) {
    // The dispatcher is used without a test because callers pass a menu that menuOfType got from
    // it.
    if ((m.flags & FM_OPEN) && aciCurrentDispatcher->mode == ACI_INFO_MODE)
        m.mark_redraw();
}

// The caller owns the new entry until it is added to a menu; a null text becomes an empty one.
fncMenuItem* newEntry(const char* text, int code) {
    auto* it = new fncMenuItem;
    it->set_text(text ? text : "");
    it->font = 1;
    it->space = 1;
    it->function = code;
    return it;
}

// The entry of the compass target's name (of "OFF" without a target) becomes current and first shown.
void reselectTarget(fncMenu& m) {
    const char* name = compas_target_name();
    // The match is by text, so the menu needs an entry with the OFF text for the case without a
    // target. If nothing matches, both the current and the first item become null.
    fncMenuItem* it = m.find_text(name ? name : aciText(ACI_TEXT_OFF));
    m.curItem = m.firstItem = it;
    m.layout();
    redrawShown(m);
}

}  // namespace

void aciShowMessage(const char* text) {
    actIntDispatcher* d = aciCurrentDispatcher;
    if (!d)
        return;
    // The text is set before the event that shows the panel is sent; a null text goes in with
    // length 0.
    d->textPanel.set_text(text, text ? std::strlen(text) : 0);
    d->send_event(ACI_EVENT_SHOW_TEXT_PANEL, 0, nullptr);
}

void aciShowInfoLine(const char* text) {
    actIntDispatcher* d = aciCurrentDispatcher;
    // Nothing is shown in a town or while there is no main info panel.
    if (!d || !d->mainInfo || !text || (d->flags & ACI_TOWN))
        return;
    aciShowNotice(text, nullptr);
}

void aciKeyPush(int code) {
    // Keys are dropped, not kept for later, while the intake is off or there is no buffer.
    if (aciKeysEnabled && iscreen_key_buffer)
        iscreen_key_buffer->put(code, 1);
}

void aciRequestRedraw() {
    if (!aciCurrentDispatcher)
        return;
    // Clearing the flag asks for a new drawing; the world map keeps a redraw mark of its own, so
    // it is set separately.
    aciCurrentDispatcher->flags &= ~ACI_DRAWN;
    if (aciCurrentDispatcher->worldMap)
        aciCurrentDispatcher->worldMap->mark_redraw();
}

// ---- targets and network players ----

void aciAddTarget(const char* name) {
    fncMenu* m = menuOfType(ACI_TARGET_MENU);
    if (!m)
        return;
    m->add(newEntry(name, 0));
    reselectTarget(*m);
}

void aciUpdateTargetMenu() {
    if (fncMenu* m = menuOfType(ACI_TARGET_MENU))
        reselectTarget(*m);
}

void aciRemoveTarget(const char* name) {
    fncMenu* m = menuOfType(ACI_TARGET_MENU);
    if (!m)
        return;
    fncMenuItem* it = m->find_text(name);
    if (!it)
        return;
    // The compass lets go of the target before its entry is deleted, so the reselection below
    // lands on OFF and not on the removed name.
    if (m->curItem == it)
        compas_select(nullptr);
    m->remove(it);
    delete it;
    reselectTarget(*m);
}

void aciAddNetPlayerItem(int vehicleType, int code) {
    fncMenu* m = menuOfType(ACI_NET_PLAYERS_MENU);
    if (!m)
        return;
    const char* name = "";
    // Type -1 stands for the current place and shows its name; a type without a matrix gets an
    // empty name.
    if (vehicleType == -1) {
        name = ektPlaceName.c_str();
    } else if (const invMatrix* t = aciCurrentDispatcher->get_matrix(vehicleType)) {
        name = t->name.c_str();
    }
    fncMenuItem* it = newEntry(name, code);
    it->flags |= ACI_NET_PLAYER_ENTRY_FLAG;
    m->add(it);
    m->layout();
    redrawShown(*m);
}

void aciRemoveNetPlayerItem(int code) {
    fncMenu* m = menuOfType(ACI_NET_PLAYERS_MENU);
    if (!m)
        return;
    if (fncMenuItem* it = m->find_code(code)) {
        m->remove(it);
        // The entry is not deleted but parked in the inactive list, with its old links cleared
        // first. aciClearNetPlayersMenu later frees it from there.
        it->next = it->prev = nullptr;
        m->inactive.link(it);
    }
    redrawShown(*m);
}

void aciClearNetPlayersMenu() {
    fncMenu* m = menuOfType(ACI_NET_PLAYERS_MENU);
    if (!m)
        return;
    // Both lists are emptied, since removed players wait in the inactive one. Entries with
    // function 0 stay in place.
    for (aciElementList* list : {&m->items, &m->inactive})
        for (aciElement* e = list->head; e;) {
            // Taken before the entry can be deleted, so the walk goes on from a live element.
            aciElement* next = e->next;
            auto* it = static_cast<fncMenuItem*>(e);
            if (it->function != 0) {
                // Shown entries leave through the menu's own remove; inactive ones are only
                // unlinked from their list.
                if (list == &m->items)
                    m->remove(it);
                else
                    list->unlink(it);
                delete it;
            }
            e = next;
        }
    m->caption1.clear();
    m->caption2.clear();
}

void aciMenuItemAction(int menuType, const fncMenuItem* entry) {
    if (!entry)
        return;
    // An event attached to the entry takes precedence over the menu type's own action, and the
    // function returns after sending it.
    if (entry->event) {
        aciSendEventValue(static_cast<aciEventCode>(entry->event->code), entry->event->value);  // the script's code
        return;
    }
    if (menuType == ACI_TARGET_MENU) {
        const char* text = entry->str();
        // The OFF entry clears the compass target; any other text is passed on as the target's
        // name.
        compas_select(std::strcmp(text, aciText(ACI_TEXT_OFF)) == 0 ? nullptr : text);
    } else if (menuType == ACI_NET_PLAYERS_MENU) {
        // Only the entry's code is left here as a request; nothing is switched in this call.
        aciVehicleRequest = entry->function;
    }
}

// ---- options ----

void aciCameraOptionChanged(int kind, int value) {
    switch (kind) {
    case BMI_CAMERA_TURN:
        cameraTurnMode = value;
        iscreen_option_set_value(optionCameraTurn, value);
        break;
    case BMI_CAMERA_SCALE:
        // Both scale modes take the value together, while aciSyncOptionMenu reads back only the
        // first.
        cameraScaleMode = cameraScaleMode2 = value;
        iscreen_option_set_value(optionCameraScale, value);
        break;
    case BMI_CAMERA_SLOPE:
        cameraSlopeMode = value;
        iscreen_option_set_value(optionCameraSlope, value);
        break;
    default:
        break;
    }
    // Reached for an unknown kind too, which then saves the options unchanged.
    iscreen_save_options();
}

// Works the other way from aciCameraOptionChanged: the camera modes are the source, and the menu
// states and option values are overwritten from them.
void aciSyncOptionMenu() {
    aciBitmapMenu* m = aciCurrentDispatcher ? aciCurrentDispatcher->get_bitmap_menu(cameraBitmapMenu) : nullptr;
    if (!m)
        return;
    for (aciElement* e = m->items.head; e; e = e->next) {
        // Items with other ids keep their state.
        auto* it = static_cast<aciBitmapMenuItem*>(e);
        switch (it->id) {
        case BMI_CAMERA_TURN:
            it->state = cameraTurnMode;
            iscreen_option_set_value(optionCameraTurn, it->state);
            break;
        case BMI_CAMERA_SCALE:
            it->state = cameraScaleMode;
            iscreen_option_set_value(optionCameraScale, it->state);
            break;
        case BMI_CAMERA_SLOPE:
            it->state = cameraSlopeMode;
            iscreen_option_set_value(optionCameraSlope, it->state);
            break;
        default:
            break;
        }
    }
    // Set after the states have changed, so that the menu picture is composed from the new ones.
    m->flags |= BM_COMPOSE;
    iscreen_save_options();
}

const char* aciOptionText20() { return iscreen_option_text(OPTION_PLAYER_NAME); }
const char* aciOptionText12() { return iscreen_option_text(OPTION_PASSWORD); }
int aciOptionValue9() { return iscreen_option_value(OPTION_COLOR_TRIG); }

// The in-game menu's step and commands: opening and closing around the game, the option switches and volumes,
// the save slots' names and selection, saving and quitting.
#include "interface/acs_menu.h"

#include <cstring>
#include <string>

#include "core/language_flags.h"
#include "core/game_switch.h"
#include "core/sound_effects.h"
#include "interface/aci_cursors.h"
#include "interface/aci_dispatcher.h"
#include "interface/aci_save_game.h"
#include "menus/aci_slot_header.h"
#include "interface/aci_texts.h"
#include "menus/aci_turbo.h"
#include "interface/acs_engine.h"
#include "lib/dozuve/xgraph.h"
#include "lib/dozuve/xmouse.h"
#include "lib/zurur/xerrh.h"
#include "menus/iscreen_game.h"
#include "menus/iscreen_game_commands.h"
#include "menus/iscreen_input.h"
#include "menus/iscreen_mouse.h"
#include "menus/iscreen_options.h"
#include "menus/iscreen_records.h"
#include "interface/iscreen_town.h"
#include "network/net_connect.h"

int32_t acsMenuActive = 0;
int32_t acsEntryScreen = 1;
int32_t acsSaveSlot = 0;
int32_t acsSaveNameField = ACS_FIRST_NAME_FIELD;
int32_t keyboardTaken = 0;

namespace {

constexpr int wideScreenX = 800;
constexpr int screenShiftX = 80, screenShiftY = 60;

aciScreenDispatcher* D() { return aciScreenDispatcherPtr; }

bool townMode() { return aciCurrentDispatcher && (aciCurrentDispatcher->flags & ACI_TOWN); }
bool shifted() { return XGR_ScreenWidth == wideScreenX && !townMode(); }

void callIf(void (*f)()) {
    if (f) f();
}

void emptyKeyRing() {
    if (iscreen_key_buffer) iscreen_key_buffer->clear();
}

aciScreenInputField* field(int objId) {
    aciScreenObject* o = D() ? D()->find_object(objId) : nullptr;
    return o && o->type == ACS_INPUT_FIELD ? static_cast<aciScreenInputField*>(o) : nullptr;
}

// The scrollers and switches of codes 3, 4, 8 and 9 must be on the current screen.
aciScreenScroller& requiredScroller(int objId) {
    aciScreenObject* o = D() ? D()->find_object(objId) : nullptr;
    if (!o || o->type != ACS_SCROLLER) xtErrorLog.abort("Missing menu scroller...", 1, objId);
    return *static_cast<aciScreenScroller*>(o);
}

// Option = 1 when the switch shows "OFF", else 0; then the game command that applies it.
void switchToOption(int objId, int option, int command) {
    iscreen_option_set_value(option, acsGetToggle(objId) ? 0 : 1);
    iscreen_game_command(command, 0);
}

void optionToSwitch(int objId, int option) { acsSetToggle(objId, iscreen_option_value(option) == 0); }

void volumeToOption(int objId, int option, int rangeOption, int command) {
    const aciScreenScroller& s = requiredScroller(objId);
    const int range = s.maxValue != 0 ? s.maxValue : 1;
    iscreen_option_set_value(option,
                             static_cast<int>(static_cast<long long>(s.value) * iscreen_option_value(rangeOption) / range));
    iscreen_game_command(command, 0);
}

void optionToVolume(int objId, int option, int rangeOption) {
    requiredScroller(objId);
    D()->set_scroller_value(objId, iscreen_option_value(option), iscreen_option_value(rangeOption));
}

void quit() {
    if (townMode()) {
        if (iscreen_dispatcher) {
            iscreen_dispatcher->flags |= ISCR_D_EXIT;
            iscreen_dispatcher->exitCode = 1;
        }
        townLeaveRequest = 1;
    } else {
        pendingRTOID = RTO_LOADING3_ID;
    }
    if (net_game_on) iscreen_results_pending = 1;
    if (D()) {
        D()->exitCode = 1;
        D()->flags |= ACS_EXIT_SET;
    }
    if (!gameEndType) gameEndType = 7;
}

void firstStep() {
    acsMenuActive = 1;
    if (net_game_on) keyboardTaken = 1;
    D()->screenId = acsEntryScreen;
    D()->exitCode = 0;
    xgrMouse.flags |= XGR_MOUSE_PROMPT_OFF;
    xgrMouse.show();
    D()->open_screen();
    if (shifted()) D()->move_screen(screenShiftX, screenShiftY);
    soundOff();
    if (D()->screenId > 2) {
        callIf(iscreen_game_calls.closeGate);
        D()->quant(0);
        callIf(iscreen_game_calls.openGate);
    }
    emptyKeyRing();
}

void mouseCodes() {
    actIntDispatcher* a = aciCurrentDispatcher;
    if (!a) return;
    if (a->flags & ACI_MOUSE_MOVED) {
        D()->key(-3);
        a->flags &= ~ACI_MOUSE_MOVED;
        if (aciButton1Held) D()->key(-4);
        if (aciButton2Held) D()->key(-5);
    }
    if (a->flags & ACI_LEFT_PRESS) {
        D()->key(-1);
        a->flags &= ~ACI_LEFT_PRESS;
    }
    if (a->flags & ACI_RIGHT_PRESS) {
        D()->key(-2);
        a->flags &= ~ACI_RIGHT_PRESS;
    }
}

// The button whose click saved the game reads "SAVED" until the menu closes or a slot is chosen again (the
// script's own text comes back).
int savedButton = -1;
std::string savedButtonText;

void restoreSavedButton() {
    if (savedButton >= 0)
        if (aciScreenInputField* f = field(savedButton)) {
            f->set_text(savedButtonText.c_str());
            f->flags |= ACS_OBJ_REDRAW;
        }
    savedButton = -1;
    savedButtonText.clear();
}

void sayGameSaved() {
    if (!D() || !D()->current) return;
    for (aciScreenObject* o : D()->current->objects) {
        if (o->type != ACS_INPUT_FIELD || o->id == acsSaveNameField || !o->check_xy(iscreen_mouse_x, iscreen_mouse_y))
            continue;
        auto* f = static_cast<aciScreenInputField*>(o);
        if (savedButton != f->id) {
            restoreSavedButton();
            savedButton = f->id;
            savedButtonText = f->str();
        }
        // "SAVED"; in the Russian set "ЗАПИСАНО" (code page 866).
        f->set_text(russianTexts ? "\x87\x80\x8F\x88\x91\x80\x8D\x8E" : "SAVED");
        f->flags |= ACS_OBJ_REDRAW;
        return;
    }
}

int closeStep() {
    acsMenuActive = 0;
    restoreSavedButton();
    if (shifted()) D()->move_screen(-screenShiftX, -screenShiftY);
    D()->close_screen();
    if (actIntDispatcher* a = aciCurrentDispatcher) {
        if ((a->flags & ACI_OVERLAY) && !(a->flags & ACI_TOWN))
            xgrMouse.hide();
        else
            a->flags &= ~ACI_DRAWN;
    }
    if (iscreen_dispatcher) iscreen_dispatcher->flags &= ~(ISCR_D_LEFT | ISCR_D_RIGHT | ISCR_D_MOVED);
    iscreen_game_command(ISCR_GAME_TIPS, 0);
    iscreen_game_command(ISCR_GAME_SOUND_SWITCH, 0);
    iscreen_game_command(ISCR_GAME_EFFECTS_VOLUME, 0);
    if (net_game_on) keyboardTaken = 0;
    acsEntryScreen = 1;
    iscreen_save_options();
    emptyKeyRing();
    return 1;
}

// The chosen slot's field says why nothing was written (the edit it was under ends); the game goes on.
void sayInSaveField(const char* text) {
    aciScreenInputField* f = field(acsSaveNameField);
    if (!f) return;
    if (D()->input == f) {
        for (acsEvent& e : f->events) e.stop();
        D()->cancel_input();
    }
    f->set_text(text);
    f->flags |= ACS_OBJ_REDRAW;
}

// SAVE during the driving pause: "ONLY IN TOWNS" in the Russian set (code page 866).
void refuseSave() {
    sayInSaveField(russianTexts ? "\x92\x8e\x8b\x9c\x8a\x8e \x82 \x83\x8e\x90\x8e\x84\x80\x95" : "SAVE IN TOWNS ONLY");
}

// A save that could not be written: the SAVE button reads SAVE again.
void sayNotSaved() {
    restoreSavedButton();
    sayInSaveField(aciNotSavedText());
}

}  // namespace

int acsQuant() {
    if (!D()) return 1;
    const bool first = !acsMenuActive;
    if (first) {
        firstStep();
        // A script without the entry screen would hold the game paused for good: the menu closes at once.
        if (!D()->current) return closeStep();
    }
    if (iscreen_key_buffer)
        while (iscreen_key_buffer->count > 0) D()->key(iscreen_key_buffer->pop());
    mouseCodes();
    int exitCode;
    if (net_game_on) {
        D()->flags |= ACS_FULL_REDRAW;
        exitCode = D()->quant(townMode() ? 1 : 0);
    } else {
        exitCode = D()->quant(1);
    }
    if (first) {
        // The chosen slot's name is read afresh before its edit starts; the refreshes of the opening leave the
        // field alone from then on.
        acsShowSlotName(acsSaveNameField, acsSaveSlot);
        acsSelectSlot(acsSaveNameField, acsSaveSlot);
        D()->start_input(acsSaveNameField);
    }
    if (!exitCode) return 0;
    return closeStep();
}

int acsCommand(int code, int a, int b, int) {
    if (!D()) return 0;
    switch (code) {
    case ACS_COMMAND_QUIT: quit(); break;
    case ACS_COMMAND_SOUND_FROM_SWITCH:
        switchToOption(ACS_SOUND_TRIG, OPTION_SOUND_TRIG, ISCR_GAME_SOUND_SWITCH);
        break;
    case ACS_COMMAND_MUSIC_FROM_SWITCH:
        switchToOption(ACS_MUSIC_TRIG, OPTION_MUSIC_TRIG, ISCR_GAME_MUSIC_SWITCH);
        break;
    case ACS_COMMAND_SOUND_VOLUME_FROM_SCROLLER:
        volumeToOption(ACS_SOUND_VOLUME, OPTION_SND_VOLUME, OPTION_SND_VOLUME_MAX, ISCR_GAME_EFFECTS_VOLUME);
        break;
    case ACS_COMMAND_MUSIC_VOLUME_FROM_SCROLLER:
        volumeToOption(ACS_MUSIC_VOLUME, OPTION_MUS_VOLUME, OPTION_MUS_VOLUME_MAX, ISCR_GAME_MUSIC_VOLUME);
        break;
    case ACS_COMMAND_TUTORIAL_FROM_SWITCH:
        switchToOption(ACS_TUTORIAL_TRIG, OPTION_TUTORIAL_TRIG, ISCR_GAME_TIPS);
        break;
    case ACS_COMMAND_SOUND_TO_SWITCH: optionToSwitch(ACS_SOUND_TRIG, OPTION_SOUND_TRIG); break;
    case ACS_COMMAND_MUSIC_TO_SWITCH: optionToSwitch(ACS_MUSIC_TRIG, OPTION_MUSIC_TRIG); break;
    case ACS_COMMAND_SOUND_VOLUME_TO_SCROLLER:
        optionToVolume(ACS_SOUND_VOLUME, OPTION_SND_VOLUME, OPTION_SND_VOLUME_MAX);
        break;
    case ACS_COMMAND_MUSIC_VOLUME_TO_SCROLLER:
        optionToVolume(ACS_MUSIC_VOLUME, OPTION_MUS_VOLUME, OPTION_MUS_VOLUME_MAX);
        break;
    case ACS_COMMAND_TUTORIAL_TO_SWITCH: optionToSwitch(ACS_TUTORIAL_TRIG, OPTION_TUTORIAL_TRIG); break;
    case ACS_COMMAND_FLIP_SOUND:
        acsToggle(ACS_SOUND_TRIG);
        switchToOption(ACS_SOUND_TRIG, OPTION_SOUND_TRIG, ISCR_GAME_SOUND_SWITCH);
        break;
    case ACS_COMMAND_FLIP_MUSIC:
        acsToggle(ACS_MUSIC_TRIG);
        switchToOption(ACS_MUSIC_TRIG, OPTION_MUSIC_TRIG, ISCR_GAME_MUSIC_SWITCH);
        break;
    case ACS_COMMAND_FLIP_TUTORIAL:
        acsToggle(ACS_TUTORIAL_TRIG);
        switchToOption(ACS_TUTORIAL_TRIG, OPTION_TUTORIAL_TRIG, ISCR_GAME_TIPS);
        break;
    case ACS_COMMAND_SHOW_SLOT_NAME: acsShowSlotName(a, b); break;
    case ACS_COMMAND_SELECT_SLOT:
        // Another slot chosen to be named: SAVE reads its own word again (it said "SAVED" of the last save).
        restoreSavedButton();
        return acsSelectSlot(a, b);
    case ACS_COMMAND_SAVE_GAME:
        // A saved game holds the town state: a game saved on the road could not be resumed (its hold would not
        // match the town lists), so the driving pause's SAVE does nothing.
        if (townMode()) {
            if (aciSaveGame())
                sayGameSaved();
            else
                sayNotSaved();
        } else
            refuseSave();
        break;
    case ACS_COMMAND_TURBO_FROM_SWITCH: turboInverted = acsGetToggle(ACS_TURBO_TRIG); break;
    case ACS_COMMAND_TURBO_TO_SWITCH: acsSetToggle(ACS_TURBO_TRIG, turboInverted != 0); break;
    case ACS_COMMAND_FLIP_TURBO:
        acsToggle(ACS_TURBO_TRIG);
        turboInverted = acsGetToggle(ACS_TURBO_TRIG);
        break;
    default: break;
    }
    return 0;
}

void acsShowSlotName(int objId, int slot) {
    aciScreenInputField* f = field(objId);
    // The field being edited keeps what the player types.
    if (!f || f == D()->input) return;
    aciSlotHeader h;
    // A file that does not open, or is shorter than its header word says, is an empty slot.
    if (aciReadSlotFile(slot, h))
        f->set_text(h.name.c_str());
    else
        f->set_text(aciText(ACI_TEXT_EMPTY_SLOT));
    f->flags |= ACS_OBJ_REDRAW;
}

int acsSelectSlot(int objId, int slot) {
    aciScreenDispatcher* d = D();
    aciScreenObject* o = d ? d->find_object(objId) : nullptr;
    if (!o) return slot;
    if (d->input) {
        for (acsEvent& e : d->input->events) e.stop();
        d->cancel_input();
    }
    if (o->type == ACS_INPUT_FIELD) {
        auto* f = static_cast<aciScreenInputField*>(o);
        if (std::strcmp(f->str(), aciText(ACI_TEXT_EMPTY_SLOT)) == 0 ||
            std::strcmp(f->str(), aciText(ACI_TEXT_UNNAMED)) == 0) {
            d->savedText = f->str();
            d->hasSavedText = true;
            f->set_text("");
            f->flags |= ACS_OBJ_REDRAW;
        }
    }
    acsSaveNameField = objId;
    acsSaveSlot = slot;
    return slot;
}

void acsInstallCalls() {
    acsCommandHandler = acsCommand;
    iscreen_game_calls.acsQuant = acsQuant;
    iscreen_game_calls.acsQuit = [] { acsCommand(ACS_COMMAND_QUIT, 0, 0, 0); };
    iscreen_game_calls.acsEntryScreen = [] { return static_cast<int>(acsEntryScreen); };
    iscreen_game_calls.setAcsEntryScreen = [](int id) { acsEntryScreen = id; };
    // The automatic save of every town entry.
    iscreen_town_autosave = aciAutoSave;
}

void acsMenuReset() {
    acsMenuActive = 0;
    acsEntryScreen = 1;
    acsSaveSlot = 0;
    acsSaveNameField = ACS_FIRST_NAME_FIELD;
    keyboardTaken = 0;
    savedButton = -1;
    savedButtonText.clear();
}

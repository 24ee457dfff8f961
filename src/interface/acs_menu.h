// The in-game menu joined to the game: its step (acsQuant), its commands (sound and music switches and volumes,
// tutorial and turbo switches, save slots, saving, quitting) and the save slot it has selected.
#pragma once

#include <cstdint>

// The fixed object ids of the menu's screens.
enum : int {
    ACS_TUTORIAL_TRIG = 8, ACS_MUSIC_TRIG = 9, ACS_SOUND_TRIG = 10, ACS_MUSIC_VOLUME = 11, ACS_SOUND_VOLUME = 12,
    ACS_FIRST_NAME_FIELD = 16, ACS_TURBO_TRIG = 27,
};

// The menu's commands (the first value of a command of kind ACS_CMD_MENU_COMMAND).
enum acsMenuCommand : int {
    ACS_COMMAND_QUIT = 0,
    ACS_COMMAND_SOUND_FROM_SWITCH = 1,     // switches and scrollers into the options, each with its game command
    ACS_COMMAND_MUSIC_FROM_SWITCH = 2,
    ACS_COMMAND_SOUND_VOLUME_FROM_SCROLLER = 3,
    ACS_COMMAND_MUSIC_VOLUME_FROM_SCROLLER = 4,
    ACS_COMMAND_TUTORIAL_FROM_SWITCH = 5,
    ACS_COMMAND_SOUND_TO_SWITCH = 6,       // the options shown on the switches and scrollers
    ACS_COMMAND_MUSIC_TO_SWITCH = 7,
    ACS_COMMAND_SOUND_VOLUME_TO_SCROLLER = 8,
    ACS_COMMAND_MUSIC_VOLUME_TO_SCROLLER = 9,
    ACS_COMMAND_TUTORIAL_TO_SWITCH = 10,
    ACS_COMMAND_FLIP_SOUND = 11,           // flip the switch, then as from the switch
    ACS_COMMAND_FLIP_MUSIC = 12,
    ACS_COMMAND_FLIP_TUTORIAL = 13,
    ACS_COMMAND_SHOW_SLOT_NAME = 14,
    ACS_COMMAND_SELECT_SLOT = 15,
    ACS_COMMAND_SAVE_GAME = 16,
    ACS_COMMAND_TURBO_FROM_SWITCH = 17,
    ACS_COMMAND_TURBO_TO_SWITCH = 18,
    ACS_COMMAND_FLIP_TURBO = 19,
};

// Set from the menu's first step to its closing step.
extern int32_t acsMenuActive;
// The screen the next opening shows: 1 paused while driving, 2 Escape in a town, or a town's save screen.
extern int32_t acsEntryScreen;
// The slot the next save writes (-1 none) and the id of its name field.
extern int32_t acsSaveSlot;
extern int32_t acsSaveNameField;
// 1 while the in-game menu over a network game or the chat window owns the keyboard.
extern int32_t keyboardTaken;

// One step of the menu: 0 while it runs, 1 in the step it closes.
int acsQuant();
// One menu command (codes 0 to 19; others do nothing); 15 returns the slot, the others 0.
int acsCommand(int code, int a, int b, int c);
// The slot's name into the text of that object of the current screen ("EMPTY SLOT" without a readable file); the
// field being edited is left alone.
void acsShowSlotName(int objId, int slot);
// Selects the slot and its name field for the next save; an "EMPTY SLOT" or "UNNAMED" field is emptied for a
// new name (Escape brings the text back). Returns the slot.
int acsSelectSlot(int objId, int slot);
// The menu's calls for the menus' town mode and the command handler of the engine.
void acsInstallCalls();
// Everything above back to program start (the tests' reset).
void acsMenuReset();

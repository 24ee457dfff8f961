// The main menu's save-slot list: the names and info lines of the nine saved games on "Loading screen".
#pragma once

// Fills "SlotStr0".."SlotStr8" (and "SlotStrTime0".."SlotStrTime8" where they exist) of "Loading screen" from the
// heads of the saved-game files; a slot without a readable file shows "EMPTY SLOT" and is locked. Nothing without
// that screen.
void iscreen_fill_save_slots();

// The shared state of src/menus put back to its values at program start, in one call (the test fixtures use it).
#pragma once

// The menus' flags in the game's cycle, their palette, bitmap font, parameter tables and game-command state,
// the script reader in use, the menu map (released), its window, the town's map description, its shading tables
// and palettes, the scratch buffer (released), the animated map objects (freed) and the brush's state, the font
// tables, the mouse positions and held buttons return to what they are when the program starts; the menu
// script's records, the option table and the relief fonts its loader made are freed. The reader and other fonts
// are forgotten, not released: they belong to whoever put them there.
void menusStateReset();

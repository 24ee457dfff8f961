// The shared state of src/menus put back to its values at program start, in one call (the test fixtures use it).
#pragma once

// The stand-in screens' result, town flag and palette, and the script reader in use, return to what they are
// when the program starts (the reader itself belongs to the loader that made it); the menu script's records
// and the relief fonts the loader made are freed.
void menusStateReset();

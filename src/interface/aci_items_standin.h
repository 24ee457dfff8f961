// Stand-in: the interface's change of a shown cargo item to a new code, until the cargo matrices are built.
#pragma once

// Changes the interface item of `code` at cell (x, y) to `newCode`; 1 when one was changed.
int aciChangeItemAt(int code, int newCode, int x, int y);

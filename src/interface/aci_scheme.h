// The interface's colour schemes, hexagonal cell sizes, the hexagon cell mask and the town drawing switch.
#pragma once

#include <cstdint>
#include <vector>

// The colour schemes the script defines: each null (empty) or `aciColSchemeLen` bytes; the current one is the
// one every element draws with (0 while driving, 1 in towns).
extern std::vector<std::vector<uint8_t>> aciColorSchemes;
extern int aciCurColorScheme;
// Byte `role` of the current scheme; 0 when the scheme or the byte does not exist.
int aciSchemeByte(int role);

// The cell sizes of the hexagonal matrices, driving and town (both 20 until the script sets them), and the size in
// use now.
extern int aciDrivingCellSize;
extern int aciTownCellSize;
extern int aciCellSize;

// Set while the interface draws its town screens into the menu map (x + 800) rather than onto the screen.
extern int aciTownMode;

// The hexagon mask of one cell of the current size: (size + 1) x (size + 1) bytes, empty until built.
extern std::vector<uint8_t> aciCellMask;
extern int aciCellMaskSize;
void aciBuildCellMask();
void aciFreeCellMask();

// Everything above back to its start values.
void aciSchemeStateReset();

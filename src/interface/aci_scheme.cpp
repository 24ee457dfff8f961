// The interface's colour schemes, cell sizes, hexagon cell mask and town drawing switch.
#include "interface/aci_scheme.h"

#include "media/aci_buffer_draw.h"

// Keeps the interface's drawing state in plain globals that other code reads and sets directly;
// the cell mask is built from aciCellSize on request, so a change of size needs another
// aciBuildCellMask call before the mask fits.
std::vector<std::vector<uint8_t>> aciColorSchemes;
int aciCurColorScheme = 0;
int aciDrivingCellSize = 20;
int aciTownCellSize = 20;
int aciCellSize = 20;
int aciTownMode = 0;
std::vector<uint8_t> aciCellMask;
int aciCellMaskSize = 0;

int aciSchemeByte(int role) {
    if (aciCurColorScheme < 0 || static_cast<size_t>(aciCurColorScheme) >= aciColorSchemes.size() || role < 0)
        return 0;
    const std::vector<uint8_t>& s = aciColorSchemes[static_cast<size_t>(aciCurColorScheme)];
    return static_cast<size_t>(role) < s.size() ? s[static_cast<size_t>(role)] : 0;
}

void aciBuildCellMask() {
    aciCellMask = aciMakeHexMask(aciCellSize);
    // The recorded size follows the mask really made: an empty result gives 0, so both globals
    // agree on whether a mask exists.
    aciCellMaskSize = aciCellMask.empty() ? 0 : aciCellSize;
}

void aciFreeCellMask() {
    aciCellMask.clear();
    aciCellMask.shrink_to_fit();
    aciCellMaskSize = 0;
}

void aciSchemeStateReset() {
    aciColorSchemes.clear();
    aciCurColorScheme = 0;
    aciDrivingCellSize = aciTownCellSize = aciCellSize = 20;
    aciTownMode = 0;
    aciFreeCellMask();
}

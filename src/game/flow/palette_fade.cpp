// The run-time object that runs the palette-fade object's current transformation to its end.
#include "game/flow/palette_fade.h"

#include "terrain/palette.h"

void PaletteTransformRTO::Init(int previousId) {
    XRuntimeObject::Init(previousId);
    traceRtoInit(ID, previousId);
}

int PaletteTransformRTO::Quant() {
    if (paletteTransform && paletteTransform->step())
        return 0;
    return NextID;
}

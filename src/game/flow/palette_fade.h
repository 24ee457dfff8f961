// The run-time object that runs the palette-fade object's current transformation to its end.
#pragma once

#include "game/flow/game_rto.h"

class PaletteTransformRTO : public BaseRTO {
public:
    PaletteTransformRTO() : BaseRTO(RTO_PALETTE_TRANSFORM_ID, 50) {}
    // The loop's default Init (it prints its line); Finit is the default too.
    void Init(int previousId) override;
    // One step of the palette-fade object: 0 while a transformation is active, then NextID.
    int Quant() override;
};

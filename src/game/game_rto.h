// The game's run-time objects: their base with flags and next identifier, the identifiers, the game frame object
// and the shared variables through which the game asks for a switch.
#pragma once

#include <cstdint>

#include "lib/zurur/xrto.h"

enum RTOID : int {
    RTO_GAME_QUANT_ID = 1,
    RTO_LOADING1_ID = 2,
    RTO_LOADING2_ID = 3,
    RTO_LOADING3_ID = 4,
    RTO_MAIN_MENU_ID = 5,
    RTO_FIRST_ESCAVE_ID = 6,
    RTO_FIRST_ESCAVE_OUT_ID = 7,
    RTO_ESCAVE_ID = 8,
    RTO_ESCAVE_OUT_ID = 9,
    RTO_PALETTE_TRANSFORM_ID = 10,
    RTO_SHOW_IMAGE_ID = 11,
};

class BaseRTO : public XRuntimeObject {
public:
    int32_t Flags = 0;    // bit 1 set-up done, bit 2 first Quant run, bit 4 next Finit is a real one
    int32_t NextID = -1;  // the identifier Quant returns when done

    BaseRTO(int id, int timer) : XRuntimeObject(id, timer) {}
};

// One game frame per Quant (every 50 ms).
class GameQuantRTO : public BaseRTO {
public:
    GameQuantRTO() : BaseRTO(RTO_GAME_QUANT_ID, 50) {}
    void Init(int) override {}
    int Quant() override;
};

// 0, or the identifier the game frame switches to at the end of the current frame (4, 8 or 11).
extern int32_t pendingRTOID;
// Why the game is being left, set together with pendingRTOID = 4.
extern int32_t gameEndType;

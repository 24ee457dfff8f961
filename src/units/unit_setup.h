// The choices of a new unit's set-up that do not depend on the unit itself.
#pragma once

class TovrelUnit;

// The AI of a new unit: its mode, the first wanted item kind (-1 none) and the four "jungle.lst" records
// applied in order.
struct AiSetupChoice {
    int mode;
    int wanted;
    int records[4];
};

// By the driver's kind and status, the car's flags, the current world and its main town's cycle (rows tested
// in order; the row of world 1 draws one game random value below 3 when it is reached).
AiSetupChoice ai_setup_choice(int kind, int status, int carFlags, int world, int cycle);

// The body colour and colour class of car colour 0..3 (21, 7, 8, 9; class 0, 1, 2, 2); other values change
// nothing.
void unit_body_colour(TovrelUnit& unit, int colour);

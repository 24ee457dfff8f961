// The kind codes of items (the universe's code letters) that the world and the units treat apart.
#pragma once

#include <cstdint>

enum ItemKindCode : int32_t {
    // The rigs the vehicle step looks at; each one's uncharged form is the next code (the refill and the body
    // colours treat the two alike).
    ITEM_COPTER_RIG = 14,
    ITEM_COPTER_RIG_UNCHARGED = 15,
    ITEM_CUTTER_RIG = 16,
    ITEM_CUTTER_RIG_UNCHARGED = 17,
    ITEM_CROT_RIG = 18,
    ITEM_CROT_RIG_UNCHARGED = 19,
    ITEM_SPY = 22,                 // marks the units in view one after another
    ITEM_DOLLY_RADAR_READ = 23,    // the dolly radar holding a reading; its use clears it
    ITEM_DOLLY_RADAR = 24,         // the dolly radar without a reading; its use reads the ground
    ITEM_DOLLY_CAUGHT = 25,        // a bait holding a caught dolly
    ITEM_DOLLY_BAIT = 26,          // a bait the dollies go for
    ITEM_ESCAVE_HINTED = 27,       // what the hints after leaving an escave ask for
    ITEM_RACE_2_KEEPER = 28,       // four keep world 2's race items; also what the hints after leaving a spot ask for
    ITEM_RACE_0_KEEPER = 32,       // four keep world 0's race items
    ITEM_RACE_0 = 33,              // the race items of worlds 0, 1 and 2
    ITEM_RACE_1A = 34,
    ITEM_RACE_1B = 35,
    ITEM_RACE_2 = 36,
    ITEM_PROTRACTOR = 37,
    ITEM_VIVOVOZ = 38,             // "Ziru. Vivovoz"
    ITEM_CONTINUATION = 40,        // the player destroyed with it goes on in world 0
    ITEM_AUTOPILOT = 42,           // its use switches the automatic driving
    ITEM_VANISHING_44 = 44,        // vanish when they come to rest unseen
    ITEM_ACID = 56,                // used up: acid spots around the vehicle
    ITEM_HYPNOTISE_RUDDER = 57,    // the three devices that hypnotise, active: the rudder held
    ITEM_HYPNOTISE_SHRINK = 58,    // the vehicle at half its size
    ITEM_HYPNOTISE_EXCHANGE = 59,  // the cars exchanged
    ITEM_REPAIR = 60,              // used up: armour mended
    ITEM_TASK_LETTER_FAILED = 71,  // 'G'
    ITEM_TASK_LETTER_DONE = 72,    // 'H'
    ITEM_VANISHING_76 = 76,
    ITEM_VANISHING_77 = 77,
    ITEM_VANISHING_78 = 78,
};

// The game events that advance the tasks, as the world's objects name them when they report one.
#pragma once

// The game events that advance the tasks, by their senders (a, b and c as the sender gives them).
enum ektTaskEvent : int {
    EKT_TASK_EVENT_BEEB_CRUSHED = 0,        // the player's vehicle crushed a beeb (a 1)
    EKT_TASK_EVENT_GRIB_HIT = 1,            // a grib hit by the player (a 1)
    EKT_TASK_EVENT_HIVE_DESTROYED = 2,      // a hive destroyed by the player (a 1)
    EKT_TASK_EVENT_CRYPT = 3,               // the door logic of the player's vehicle, for the crypt tasks (a 1)
    EKT_TASK_EVENT_DAMAGE = 4,              // the player's vehicle took damage (a 1)
    EKT_TASK_EVENT_FLY = 5,                 // the player's vehicle step, for the flight tasks (a 0)
    EKT_TASK_EVENT_CYCLE_CIRT = 6,          // a cycle reached its cirt count through a delivery (a the cycle + 1)
    EKT_TASK_EVENT_VEHICLE_HIT = 7,         // the player's shot hit a vehicle (a the hit's mask)
    EKT_TASK_EVENT_WEAPON_MOUNTED = 8,      // the player's vehicle has a weapon in a slot (a 1)
    EKT_TASK_EVENT_CYCLE_RESULT = 9,        // the Gamer's result in a cycle game (result, place, goods type)
    EKT_TASK_EVENT_DOLLY_FREED = 10,        // a caught dolly released above world 3 (a the dolly's bios index)
    EKT_TASK_EVENT_GOLDEN_BEEB_CRUSHED = 11,  // the player's vehicle crushed a golden beeb (a 1)
    EKT_TASK_EVENT_WHIRLPOOL = 12,          // the player's vehicle in a whirlpool (a 1)
    EKT_TASK_EVENT_SWAMP = 13,              // the player's vehicle in a swamp (a 1)
    EKT_TASK_EVENT_ENERGY_RESTORED = 14,    // the random station restored the player's energy (a 1)
    EKT_TASK_EVENT_FOREIGN_CIRT = 15,       // cirt delivered to a bunch that does not own the dolly (a the level)
    EKT_TASK_EVENT_WORLD9_PASSAGE = 16,     // the player's vehicle went through a passage of world 9 (a 0)
};

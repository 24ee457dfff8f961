// The shared state of src/units put back to its values at program start, in one call (the test fixtures use it).
#pragma once

#include <cstdint>

#include "universe/player_words.h"  // furyLevel, the rivals' fury, is the universe's

// The action dispatcher's list, player, counters, flags and touch queues' counts, the camera state and modes,
// the words kept in saves, the unit view size, the vehicle choice, the door rides and calls, the next world and
// the compass (its targets deleted) return to what they are when the program starts; the shuffled letters are
// freed. The steering tables, the unit pool and the AI factors are made and freed by the dispatcher's own init
// and free.
void unitsStateReset();
// The switches and clock tests replace, as at program start: the contact index on, the calendar for the network
// statistics. Apart from the state above, since a test sets its own before it resets the state.
void unitsHooksReset();

// Stand-in: the universe items of each world and the call that makes them.
#pragma once

#include "universe/ekt_items.h"

// Per world 0..9 the head of its universe item list.
extern ektItem* ektWorldItems[10];

// A new universe item of the type at (x, y) with the placement word, appended to the world's item list.
void ektCreateItem(int x, int y, int placement, int type, int world);

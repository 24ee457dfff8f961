// Stand-in: the universe items of each world and the calls that make and free them.
#pragma once

#include <cstdint>

struct ektItem {
    int32_t x = 0, y = 0, z = 0;
    int32_t type = 0;
    int32_t param1 = 0, param2 = 0;
    ektItem* next = nullptr;
};

// Per world 0..9 the head of its universe item list.
extern ektItem* ektWorldItems[10];

// A new universe item of the type at the position, appended to the world's item list.
void ektCreateItem(int x, int y, int z, int type, int world);
// Deletes every item of the list and clears the head.
void ektFreeItemList(ektItem*& head);

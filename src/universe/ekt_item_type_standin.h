// Stand-in: an item takes the code of its universe type for its current parameters.
#pragma once

class StuffObject;

// Leaves the item as it is until the shops' item types are built.
void ektSetItemType(StuffObject* item);

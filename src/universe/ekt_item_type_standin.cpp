// Stand-in: an item takes the code of its universe type for its current parameters (nothing changes yet).
#include "universe/ekt_item_type_standin.h"

void ektSetItemType(StuffObject*) {}

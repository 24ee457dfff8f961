// Stand-in: the answer to a task letter's outcome (nothing changes yet).
#include "universe/ekt_item_return_standin.h"

int ektCheckTaskItem(int&, int, int) { return 0; }

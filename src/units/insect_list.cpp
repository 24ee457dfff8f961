// Stand-in: the insects of a world (none yet).
#include "units/insect_list.h"

void InsectList::Open() {}
void InsectList::Close() {}

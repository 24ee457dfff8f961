// Stand-in: the universe's returned items, freed dollies and task letters (nothing happens yet).
#include "universe/ekt_item_return_standin.h"

void ektReturnItem(int, int, int) {}
void ektFreeDolly(int, int, int) {}
int ektCheckTaskItem(int&, int, int) { return 0; }

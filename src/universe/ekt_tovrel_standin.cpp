// Stand-in: the universe's driver record queries (replaced by the universe's own code).
#include "universe/ekt_tovrel_standin.h"

int ektMechosModel(int) { return 0; }
void ektCheckTabuTasks(int, int, int, int) {}

// Stand-in: the in-game interface's game load of the run-time objects (the saved game comes later).
#include "interface/aci_rto_standin.h"

void aciLoadGame() {}

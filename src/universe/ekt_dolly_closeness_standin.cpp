// Stand-in: the closeness code a cirt item records of a dolly (always 0 until the dollies' own code is built).
#include "universe/ekt_dolly_closeness_standin.h"

int ektDollyCloseness(ektDolly*, int, int) { return 0; }

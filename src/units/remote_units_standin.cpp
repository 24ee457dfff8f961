// Stand-in: the remote units of a network game (they do nothing yet).
#include "units/remote_units_standin.h"

void create_remote_units() {}

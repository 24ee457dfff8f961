// Stand-in: the remote units of a network game and the compass's task targets (they do nothing yet).
#include "units/remote_units_standin.h"

void create_remote_units() {}
void compas_remove_tasks() {}

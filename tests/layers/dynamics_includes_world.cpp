// The dynamics reaching up into the world's hazard table: must not compile.
#include "world/danger_data.h"

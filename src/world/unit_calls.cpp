// The table of calls by which the world reaches the vehicles, filled by the vehicles' code at start.
#include "world/unit_calls.h"

WorldUnitCalls worldUnitCalls;

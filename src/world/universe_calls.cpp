// The table of calls by which the world reaches the universe, filled by the universe's files at start.
#include "world/universe_calls.h"

WorldUniverseCalls worldUniverseCalls;

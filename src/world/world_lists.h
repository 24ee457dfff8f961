// Stand-in: the per-world lists of subsystem five's creatures and shots and the glory places (with the enter centres).
#pragma once

#include "world/creature_lists_standin.h"  // the creature lists and their global objects
#include "world/glory_place.h"            // GloryPlace

// The bullets, debris and jump balls: emptied at world open, every member freed at world close.
struct ShotLists { static void Open(); static void Close(); };
#include "world/enter_center.h"  // EnterCenter

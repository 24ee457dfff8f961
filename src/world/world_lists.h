// Stand-in: the per-world lists of subsystem five's creatures and shots, the glory places and the enter centres.
#pragma once

#include "world/glory_place_standin.h"  // GloryPlace

struct FishWarriorList { static void Open(); static void Close(); };
struct HordeSourceList { static void Open(); static void Close(); };
struct HordeList { static void Open(); static void Close(); };
struct SkyFarmerList { static void Open(); static void Close(); };
struct ClefList { static void Open(); static void Close(); };
// The bullets, debris and jump balls: emptied at world open, every member freed at world close.
struct ShotLists { static void Open(); static void Close(); };
struct EnterCenter { static void shuffle_all(); };

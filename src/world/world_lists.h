// The per-world lists of subsystem five: the creatures, the shots and the glory places (with the enter centres),
// what opens and closes with a world, and the references the creatures keep to vehicles.
#pragma once

#include "world/bullet_object.h"  // BulletList
#include "world/debris.h"         // DebrisList
#include "world/fish_warrior.h"   // FishWarriorList
#include "world/glory_place.h"    // GloryPlace
#include "world/horde.h"          // HordeList, HordeSourceList
#include "world/jump_ball.h"      // JumpBallList
#include "world/sky_farmer.h"     // SkyFarmerList
#include "world/world_locker.h"   // ClefList

class GeneralObject;

// The bullets, debris and jump balls: emptied at world open, every member freed at world close.
struct ShotLists { static void Open(); static void Close(); };

// A vehicle that leaves the map (or can no longer be targeted) is no longer chased by hordes or fish warriors.
void release_creature_targets(const GeneralObject* unit);
#include "world/enter_center.h"  // EnterCenter

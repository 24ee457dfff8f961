// Stand-in: the creature and debris lists (the base list's quant does their work until their own classes exist)
// and the glory place class.
#pragma once

#include "game/objects/object_lists.h"
#include "game/objects/world_object.h"
#include "world/debris_standin.h"
#include "world/glory_place_standin.h"
#include "world/bullet_object.h"  // BulletList
#include "world/jump_ball.h"      // JumpBallList

class FishWarriorList : public UnitBaseListType {};
class HordeSourceList : public UnitBaseListType {};
class HordeList : public UnitBaseListType {};
class SkyFarmerList : public UnitBaseListType {};
class ClefList : public UnitBaseListType {};

extern FishWarriorList fishWarriorList;
extern HordeSourceList hordeSourceList;
extern HordeList hordeList;
extern SkyFarmerList skyFarmerList;
extern ClefList clefList;
extern DebrisList debrisList;

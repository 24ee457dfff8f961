// Stand-in: the creature, debris and jump-ball lists (the base list's quant does their work until their
// own classes exist) and the glory place class.
#pragma once

#include "game/objects/object_lists.h"
#include "game/objects/world_object.h"
#include "world/debris_standin.h"
#include "world/glory_place_standin.h"
#include "world/bullet_object.h"  // BulletList

class FishWarriorList : public UnitBaseListType {};
class HordeSourceList : public UnitBaseListType {};
class HordeList : public UnitBaseListType {};
class SkyFarmerList : public UnitBaseListType {};
class ClefList : public UnitBaseListType {};
class JumpBallList : public UnitBaseListType {};

extern FishWarriorList fishWarriorList;
extern HordeSourceList hordeSourceList;
extern HordeList hordeList;
extern SkyFarmerList skyFarmerList;
extern ClefList clefList;
extern DebrisList debrisList;
extern JumpBallList jumpBallList;


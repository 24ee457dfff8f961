// Stand-in: the horde and fish warrior lists (the base list's quant does their work until their own classes exist).
#pragma once

#include "game/objects/object_lists.h"
#include "game/objects/world_object.h"
#include "world/bullet_object.h"  // BulletList
#include "world/jump_ball.h"      // JumpBallList

class FishWarriorList : public UnitBaseListType {};
class HordeSourceList : public UnitBaseListType {};
class HordeList : public UnitBaseListType {};

extern FishWarriorList fishWarriorList;
extern HordeSourceList hordeSourceList;
extern HordeList hordeList;

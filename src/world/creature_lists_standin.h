// Stand-in: the sky farmer, clef and debris lists (the base list's quant does their work until their own classes
// exist) and the glory place class.
#pragma once

#include "game/objects/object_lists.h"
#include "game/objects/world_object.h"
#include "world/debris_standin.h"
#include "world/glory_place_standin.h"
#include "world/bullet_object.h"  // BulletList
#include "world/jump_ball.h"      // JumpBallList

class SkyFarmerList : public UnitBaseListType {};
class ClefList : public UnitBaseListType {};

extern SkyFarmerList skyFarmerList;
extern ClefList clefList;
extern DebrisList debrisList;

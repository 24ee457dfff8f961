// Stand-in: the insect list that the world quant and the draw pass step.
#pragma once

#include "game/objects/object_lists.h"

class InsectList : public UnitBaseListType {};
extern InsectList insectList;

// Stand-in: the compass and the insects that the world quant and the draw pass step.
#pragma once

#include "game/objects/object_lists.h"
#include "units/compas.h"  // Compas, compas, compas_check_point, compas_tasks

class InsectList : public UnitBaseListType {};
extern InsectList insectList;

// Stand-in: the compass and the insects that the world quant and the draw pass step.
#pragma once

#include "game/object_lists.h"

class Compas {
public:
    void quant() {}  // draws the compass arrow
};
extern Compas compas;
void compas_check_point();
void compas_tasks();

class InsectList : public UnitBaseListType {};
extern InsectList insectList;

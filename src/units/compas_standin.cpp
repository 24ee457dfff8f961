// Stand-in: the compass and the insect list (replaced by the vehicles' own code).
#include "units/compas_standin.h"

Compas compas;
InsectList insectList;
void compas_check_point() {}
void compas_tasks() {}

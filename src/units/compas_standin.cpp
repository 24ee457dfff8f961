// Stand-in: the insect list (replaced by the vehicles' own code).
#include "units/compas_standin.h"

InsectList insectList;

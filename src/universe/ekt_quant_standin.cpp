// Stand-in: the universe step (replaced by the universe's own code).
#include "universe/ekt_quant_standin.h"

void ektQuant() {}

// Stand-in: the interface's jump indicator values, until the in-game interface is built.
#include "interface/driving_indicators_standin.h"

int32_t jumpIndicatorValue = 0;
int32_t jumpIndicatorMax = 0;

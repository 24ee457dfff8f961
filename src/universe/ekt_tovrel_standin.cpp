// Stand-in: the universe's dolly list.
#include "universe/ekt_tovrel_standin.h"

ektDolly* DollyList = nullptr;

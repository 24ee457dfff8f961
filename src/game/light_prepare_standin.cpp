// Stand-in: the light tables of a world load (only the line is printed yet).
#include "game/light_prepare_standin.h"

#include <cstdio>

void PrepareLight() { std::printf("PrepareLight\n"); }

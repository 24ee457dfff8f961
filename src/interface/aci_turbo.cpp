// The interface's turbo setting, kept as the last word of "options.dat".
#include "interface/aci_turbo.h"

int32_t turboInverted = 0;

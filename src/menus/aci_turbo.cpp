// The turbo setting of the in-game menu's switch, kept as the last word of "options.dat".
#include "menus/aci_turbo.h"

int32_t turboInverted = 0;

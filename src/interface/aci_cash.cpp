// Stand-in: the player's cash, one plain integer that the interface owns.
#include "interface/aci_cash.h"

int aciCash = 0;

// Stand-in: the shop calls of the town screens (they change nothing yet).
#include "interface/aci_trade_standin.h"

void aciTakeFreeCar() {}
void aciReturnAllItems() {}
void aciPutItem45() {}
void aciTakeOfferedItem(int) {}

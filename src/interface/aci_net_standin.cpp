// Stand-in: the interface's option texts and world-map calls (replaced by the interface's own code).
#include "interface/aci_net_standin.h"

const char* aciStandinOptionText20 = nullptr;
const char* aciStandinOptionText12 = nullptr;
int aciStandinOptionValue9 = 0;

const char* aciOptionText20() { return aciStandinOptionText20; }
const char* aciOptionText12() { return aciStandinOptionText12; }
int aciOptionValue9() { return aciStandinOptionValue9; }
void aciOpenWorldLink(int, int) {}
void aciPrepareWorldsMenu() {}

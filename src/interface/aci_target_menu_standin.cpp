// Stand-in: the interface's target menu (it shows nothing yet).
#include "interface/aci_target_menu_standin.h"

void aciAddTarget(const char*) {}
void aciRemoveTarget(const char*) {}
void aciUpdateTargetMenu() {}

// Stand-in: the interface's message panel (nothing shown yet).
#include "interface/aci_message_standin.h"

void aciShowMessage(const char*) {}

// Stand-in: the interface's command entry (the commands change nothing yet).
#include "interface/aci_command_standin.h"

void aciML_Command(int) {}

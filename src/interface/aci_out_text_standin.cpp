// Stand-in: the interface's text output over the game view; draws nothing.
#include "interface/aci_out_text_standin.h"

void aciOutText(int, int, int, const char*, int, int, int) {}

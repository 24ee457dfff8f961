// Stand-in: the interface's small text output; measures nothing and draws nothing.
#include "interface/aci_text_standin.h"

int aciTextWidthS(const char*, int, int) { return 0; }
void aciOutTextS(int, int, int, int, const char*, int) {}

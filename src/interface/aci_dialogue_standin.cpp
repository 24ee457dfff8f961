// Stand-in: the town dialogue's calls of the animation layer (the bar and the panel stay as they are).
#include "interface/aci_dialogue_standin.h"

int32_t aciDialogueStartFlag = 0;

void aciDialogueBarClear() {}
void aciDialogueOutText() {}

// Stand-in: the text panel's request for the next phrase (nothing sets it yet).
#include "interface/aci_text_panel_standin.h"

int32_t aciTextPanelDone = 0;

// Stand-in: the saved-game file's save entry, until the saved-game file is built.
#include "interface/aci_save_standin.h"

void aciSaveGame() {}

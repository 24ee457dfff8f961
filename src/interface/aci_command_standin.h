// Stand-in: the interface's command entry that the dialogue's commands call, until the town screen is built.
#pragma once

// Takes an interface command by its number (nothing is done yet).
void aciML_Command(int command);

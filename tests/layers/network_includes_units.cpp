// The network client reaching up into the game: must not compile.
#include "units/action_dispatcher.h"

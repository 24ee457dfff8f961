// The dispatcher of the driving units.
#include "units/action_dispatcher.h"

ActionDispatcher actionDispatcher;

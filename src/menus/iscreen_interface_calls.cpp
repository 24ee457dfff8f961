// The interface's operations that the menus call, filled by the interface.
#include "menus/iscreen_interface_calls.h"

iScreenInterfaceCalls iscreen_interface_calls;

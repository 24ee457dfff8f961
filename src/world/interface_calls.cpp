// The interface's operations that the world, the vehicles and the universe call, filled by the interface.
#include "world/interface_calls.h"

InterfaceCalls interfaceCalls;

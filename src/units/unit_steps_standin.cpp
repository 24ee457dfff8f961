// Stand-in: the vehicle step's calls into the network (the interface requests are unit_requests.cpp, the car
// exchange car_exchange.cpp).
#include "units/unit_steps_standin.h"

void tovrel_send_state(TovrelUnit&) {}
void tovrel_leave_burst(TovrelUnit&) {}

// Stand-in: the vehicle step's calls into the car exchange and the network (the interface requests are
// unit_requests.cpp).
#include "units/unit_steps_standin.h"

void tovrel_exchange_step(TovrelUnit&) {}
void tovrel_send_state(TovrelUnit&) {}
void tovrel_exchange_start(TovrelUnit&) {}
void tovrel_leave_burst(TovrelUnit&) {}

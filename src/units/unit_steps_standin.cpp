// Stand-in: the vehicle step's calls into items and the network.
#include "units/unit_steps_standin.h"

void tovrel_pending_requests(TovrelUnit&) {}
void tovrel_exchange_step(TovrelUnit&) {}
void tovrel_send_state(TovrelUnit&) {}
void tovrel_exchange_start(TovrelUnit&) {}
void tovrel_leave_burst(TovrelUnit&) {}

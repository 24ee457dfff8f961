// Stand-in: the vehicle step's calls into the network, until their own code is built (tovrel_pending_requests,
// the interface requests, is unit_requests.cpp; the car exchange is car_exchange.h).
#pragma once

class TovrelUnit;

void tovrel_send_state(TovrelUnit& unit);       // the state record of a network unit
void tovrel_leave_burst(TovrelUnit& unit);      // the particle burst of a unit leaving the map

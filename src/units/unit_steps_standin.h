// Stand-in: the vehicle step's calls into the car exchange and the network, until their own code is built
// (tovrel_pending_requests, the interface requests, is unit_requests.cpp).
#pragma once

class TovrelUnit;

void tovrel_exchange_step(TovrelUnit& unit);    // the car-exchange partnership check
void tovrel_send_state(TovrelUnit& unit);       // the state record of a network unit
void tovrel_exchange_start(TovrelUnit& unit);   // a car exchange with the unit begins
void tovrel_leave_burst(TovrelUnit& unit);      // the particle burst of a unit leaving the map

// The car exchange of two vehicles: its start, the pre-step of each side and the network handshake (the cargo
// and rebuild steps are TovrelUnit's own: hand_over_cargo, take_universe_cargo, take_car_type).
#pragma once

class TovrelUnit;

// The client number of a unit of a network game (bits 26 to 30 of its identifier).
int unit_client_number(const TovrelUnit& unit);

// Single play: the unit takes the partner's car type, colour, place, heading, armor and energy and enters the
// exchange (state 3); the device calls it for both units, each naming the other.
void car_exchange_request(TovrelUnit& unit, TovrelUnit& partner);
// Network game: only the player's own carrier enters the exchange, when the partner is on screen and in play and
// neither unit has a partner yet; its exchange byte names the partner's client. True when it started.
bool car_exchange_net_request(TovrelUnit& carrier, TovrelUnit& partner);
// Network game: the state record of another player's unit names this client: the copy and, when it has no partner
// yet, the player's unit enter the exchange with each other.
void tovrel_exchange_start(TovrelUnit& remote);

// The exchange part of a unit's pre-step: the three frames of single play, the player's network states 3 and 1,
// and the rebuild of another player's unit whose player record names another car type.
void car_exchange_prestep(TovrelUnit& unit);
// The player's network step: the partnership dropped when the partner names another (or no partner before the
// rebuild), or state 2 becoming 1 once both exchange bytes name each other's client.
void car_exchange_net_check(TovrelUnit& unit);

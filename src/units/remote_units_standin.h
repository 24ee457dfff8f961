// Stand-in: the remote units of a network game.
#pragma once

// Gives every network player of this world without a unit one; does nothing yet.
void create_remote_units();

// Stand-in: the remote units of a network game and the compass's task targets.
#pragma once

// Gives every network player of this world without a unit one; does nothing yet.
void create_remote_units();
// Removes every task target of the compass; does nothing yet.
void compas_remove_tasks();

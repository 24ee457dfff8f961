// Stand-in: one frame of charging the player's jump, until the vehicles and their energy are built.
#pragma once

class Object;

// Raises the charge by one and answers 1 once it exceeds max_jump_power (an endless energy supply).
int jump_charge_step(Object* vehicle);

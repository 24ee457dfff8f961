// Stand-in: the on-screen prompts of a change of luck or dominance (replaced by the on-screen message queue).
#pragma once

// Queue the prompt of a change of LUCK or of DOMINANCE that the universe has just applied.
void show_luck_change(int delta);
void show_dominance_change(int delta);

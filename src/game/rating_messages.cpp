// Stand-in: the on-screen prompts of a change of luck or dominance show nothing yet.
#include "game/rating_messages.h"

void show_luck_change(int) {}
void show_dominance_change(int) {}

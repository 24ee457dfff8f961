// Stand-in: the task test and the letter ageing (replaced by the universe's own code).
#include "universe/tabu_task_standin.h"

void ektCheckTabuTasks(int, int, int, int) {}
int ektTaskLetterAge(int, int, int&) { return 0; }

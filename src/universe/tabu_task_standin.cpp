// Stand-in: the task test (replaced by the universe's own code).
#include "universe/tabu_task_standin.h"

void ektCheckTabuTasks(int, int, int, int) {}

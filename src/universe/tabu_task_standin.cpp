// Stand-in: the task test (replaced by the universe's own code); the events asked for are listed.
#include "universe/tabu_task_standin.h"

std::vector<int> ektCheckTabuTasksCalls;

void ektCheckTabuTasks(int event, int, int, int) {
    if (ektCheckTabuTasksCalls.size() < 1024) ektCheckTabuTasksCalls.push_back(event);
}

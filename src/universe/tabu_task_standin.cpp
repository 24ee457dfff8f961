// Stand-in: the task test and the letter ageing (replaced by the universe's own code); the events asked for are listed.
#include "universe/tabu_task_standin.h"

std::vector<int> ektCheckTabuTasksCalls;

void ektCheckTabuTasks(int event, int, int, int) {
    if (ektCheckTabuTasksCalls.size() < 1024) ektCheckTabuTasksCalls.push_back(event);
}
int ektTaskLetterAge(int, int, int&) { return 0; }
void ektCheckTovrelTasks(ektTovrel*, int) {}

// Stand-in: the task test and the letter ageing (replaced by the universe's own code); the events asked for are listed.
#include "universe/tabu_task_standin.h"

std::vector<int> ektCheckTabuTasksCalls;
std::vector<int> ektCheckTabuTasksValues;

void ektCheckTabuTasks(int event, int value1, int, int) {
    if (ektCheckTabuTasksCalls.size() < 1024) {
        ektCheckTabuTasksCalls.push_back(event);
        ektCheckTabuTasksValues.push_back(value1);
    }
}
int ektTaskLetterAge(int, int, int&) { return 0; }
void ektCheckTovrelTasks(ektTovrel*, int) {}
int ektTaskOfferAllowed(int) { return 1; }
void ektTaskLetterReturn(int) {}
int ektTaskActivate(int) { return 0; }
void ektTaskDeliveries(ektTown*) {}

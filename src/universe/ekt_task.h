// Tabu tasks of the towns: ektTabuTaskType, the target and work names, and the task table.
#pragma once

#include <vector>

#include "lib/zurur/xreader.h"
#include "universe/ekt_actors.h"
#include "universe/ekt_list.h"

class PrmFile;

// Works of a task.
enum ektTaskWork {
    EKT_WORK_KILL = 0,
    EKT_WORK_DEFENSE,
    EKT_WORK_GO_OUT,
    EKT_WORK_DELIVER,
    EKT_WORK_DELIVER_ONE,
    EKT_WORK_GO_WITHOUT_DAMAGE,
    EKT_WORK_GO_WITHOUT_GRIB,
    EKT_WORK_GO_FLY,
    EKT_WORK_CHANGE_CYCLE,
    EKT_WORK_SHOT_ANY,
    EKT_WORK_END_RACE_RAFFA,
    EKT_WORK_END_RACE,
    EKT_WORK_END_RACE_WEAPON,
    EKT_WORK_KILL_BEEB,
    EKT_WORK_KILL_GOLD_BEEB,
    EKT_WORK_DELIVER_OR,
    EKT_WORK_DELIVER_BAD_CIRT,
    EKT_WORK_ARK_NOY,
    EKT_WORK_END_CYCLE_IN_WATER,
    EKT_WORK_NONE,
};

class ektWorld;

// One record of tabutask.prm.
class ektTabuTaskType : public listElem {
public:
    int state = 0;  // 0 offered, 1 active, 8 failed, 16 done
    int reward = 0;
    int luck = 0;
    int timeLimit = 0;
    int targetType = 0;
    int work = 0;
    int count = 0;
    std::vector<int> items;     // count entries (TOVRELS: bit masks)
    std::vector<int> amounts;   // count entries
    std::vector<int> progress;  // count entries, at least one
    int carType = -1;           // RACE target only
    ektTarget* place = nullptr;
    ektWorld* world = nullptr;
    int condition = 0;

    // Reads a record whose first token `first` the caller took (a town name opens a new town section).
    XLoadStatus read(PrmFile& file, const char* first);
};

// Target type and work of their names, -1 when the name is not in the table.
int ektTargetTypeByName(const char* name);
int ektTaskWorkByName(const char* name);

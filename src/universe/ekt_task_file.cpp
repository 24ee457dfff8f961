// Reader of tabutask.prm: the tasks, the towns' task ranges and the task table.
#include <cstdlib>
#include <cstring>

#include "terrain/prmfile.h"
#include "universe/universe_files.h"
#include "universe/universe_state.h"

namespace {

// Turns the task file into linked ektTabuTaskType records and gives each town named there its
// range of task numbers. ektReadTasks checks the header, then hands the first token of each record
// to ektTabuTaskType::read, which takes the rest in file order. Both share the section state, so a
// town's range is complete only once the next town name or the end of the file closes it. The
// pointer table is built last, from the finished list.
const char* const targetNames[] = {"none",  "ESCAVE", "SPOT",  "PASSAGE", "DOLLY",   "TOVREL",
                                   "ITEM",  "FLY_FARMER", "BEEB", "GRIB", "RAFFA", "HIVE",
                                   "CRYPT", "TOVRELS", "RACE", "WHIRLPOOL", "SWAMP", "SHEILD"};
// The position of a name is its ektTaskWork value, so the order here must follow that enum:
// DELIVER at index 3 is EKT_WORK_DELIVER.
const char* const workNames[] = {"KILL",       "DEFENSE",       "GO_OUT",           "DELIVER",
                                 "DELIVER_ONE", "GO_WITHOUT_DAMAGE", "GO_WITHOUT_GRIB", "GO_FLY",
                                 "CHANGE_CYCLE", "SHOT_ANY",     "END_RACE_RAFFA",   "END_RACE",
                                 "END_RACE_WEAPON", "KILL_BEEB", "KILL_GOLD_BEEB",   "DELIVER_OR",
                                 "DELIVER_BAD_CIRT", "ARK_NOY",  "END_CYCLE_IN_WATER", "none"};

// The comparison is case-sensitive, and a null name gives -1 like an unknown one.
template <size_t N> int indexOf(const char* const (&names)[N], const char* name) {
    for (size_t i = 0; i < N; ++i)
        if (name && std::strcmp(names[i], name) == 0)
            return static_cast<int>(i);
    return -1;
}

// The town section being read and the number of tasks read so far.
struct TaskSection {
    ektTown* town = nullptr;
    int read = 0;

    // With firstTask 5 and 8 tasks read by now, the town gets 3 tasks. Tasks ahead of the first
    // town name belong to no range.
    void close() {
        if (town)
            town->taskCount = read - town->firstTask;
    }
};
TaskSection section;

XLoadStatus fail(const char* message) { return XLoadStatus::failure(message); }

}  // namespace

int ektTargetTypeByName(const char* name) { return indexOf(targetNames, name); }
int ektTaskWorkByName(const char* name) { return indexOf(workNames, name); }

XLoadStatus ektTabuTaskType::read(PrmFile& file, const char* first) {
    ektTown* town = ektFindByName(EscaveList, first);
    if (!town)
        town = ektFindByName(SpotList, first);
    if (town) {
        // The previous town must be closed before section.town changes, or its count would be
        // lost.
        section.close();
        town->firstTask = section.read;
        section.town = town;
        // The town name was an extra token, so the reward is the one after it.
        first = file.take();
    }
    reward = std::atoi(first);
    luck = file.take_int();
    timeLimit = file.take_int();
    const char* targetName = file.take();
    if (file.cut)
        return file.wrong_file();
    targetType = ektTargetTypeByName(targetName);
    if (targetType < 0)
        return fail("ektTabuTask:: Bad Target");
    // Only these two targets carry a place name; reading one for another target would shift every
    // later field.
    if (targetType == EKT_TARGET_ESCAVE || targetType == EKT_TARGET_SPOT) {
        const char* placeName = file.take();
        if (file.cut)
            return file.wrong_file();
        if (targetType == EKT_TARGET_ESCAVE) {
            ektEscave* e = ektFindByName(EscaveList, placeName);
            if (!e)
                return fail("ektTabuTaskType :: Bad Escave Name");
            place = e;
        } else {
            ektSpot* s = ektFindByName(SpotList, placeName);
            if (!s)
                return fail("ektTabuTaskType :: Bad Spot Name");
            place = s;
        }
    }
    const char* workName = file.take();
    count = file.take_int();
    if (file.cut)
        return file.wrong_file();
    work = ektTaskWorkByName(workName);
    if (work < 0)
        return fail("ektTabuTask:: Bad Work");
    if (count < 0)
        return file.wrong_file();
    for (int i = 0; i < count; ++i) {
        const char* itemName = file.take();
        int amount = file.take_int();
        if (file.cut)
            return file.wrong_file();
        items.push_back(targetType == EKT_TARGET_TOVRELS ? std::atoi(itemName) : ektItemTypeByName(itemName));
        amounts.push_back(amount);
    }
    // The first progress word exists even without pairs.
    progress.assign(count > 0 ? count : 1, 0);
    if (targetType == EKT_TARGET_RACE) {
        // A race keeps a number from the file in the first progress word, which is there even when
        // count is 0.
        progress[0] = file.take_int();
        carType = ektMechosTypeByName(file.take());
    }
    const char* worldName = file.take();
    condition = file.take_int();
    if (file.cut)
        return file.wrong_file();
    world = ektFindByName(WorldList, worldName);
    if (!world)
        return fail("ektTabuTaskType :: Bad World Name");
    state = 0;
    // Counted only once the whole record is accepted.
    ++section.read;
    return XLoadStatus::success();
}

XLoadStatus ektReadTasks(PrmFile& file) {
    if (!file.header_ok())
        return file.wrong_file();
    section = TaskSection{};
    while (const char* first = file.next()) {
        auto* task = new ektTabuTaskType;
        XLoadStatus s = task->read(file, first);
        if (!s) {
            // The failed task is not linked yet, so it is freed here; tasks read earlier stay in
            // TaskList and TaskTable is not rebuilt.
            delete task;
            return s;
        }
        ektLink(TaskList, task);
    }
    section.close();
    // Frees just the pointer array; the tasks themselves stay in TaskList.
    delete[] TaskTable;
    TaskCount = ektListCount(TaskList);
    TaskTable = TaskCount > 0 ? new ektTabuTaskType*[TaskCount] : nullptr;
    int k = 0;
    for (ektTabuTaskType* t = TaskList; t; t = ektNext(t))
        TaskTable[k++] = t;
    return XLoadStatus::success();
}

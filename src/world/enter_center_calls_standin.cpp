// Stand-in: the three enter-centre calls of the unit creation, until the enter centres are built.
#include "lib/zurur/xerrh.h"
#include "world/enter_center.h"
#include "world/entry_engine.h"

SensorDataType* EnterCenter::get() {
    if (freeCount <= 0) xtErrorLog.abort("Bad get Center", 1, -1);
    --freeCount;
    if (freeCount == 0 && busyFlag) *busyFlag = 1;
    return freeStack[freeCount] ? freeStack[freeCount]->action : nullptr;
}

EnterEngine* EnterCenter::just_taken() const {
    return freeCount >= 0 && freeCount < capacity ? freeStack[freeCount] : nullptr;
}

int32_t EnterEngine::heading() const { return 0; }

// Stand-in: the map process dispatcher stepped by the world quant.
#pragma once

#include "game/object_lists.h"

class LocalMapProcess : public UnitList {
public:
    void quant() {}  // terrain hits, processes, dust and lights; nothing yet
};
extern LocalMapProcess localMapProcess;

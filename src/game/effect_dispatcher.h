// Stand-in: the effect dispatcher's game-data and world life cycle and its step in the world quant.
#pragma once

#include "game/object_lists.h"

class Parser;

class EffectDispatcher : public UnitList {
public:
    void init(Parser& gameList);
    void free();
    void open(Parser& levelList);
    void close();
    void quant() {}  // one step of every active effect
    void prepareDeformSets() {}  // the deformation sets' offsets to the screen's row stride
};

extern EffectDispatcher effectDispatcher;

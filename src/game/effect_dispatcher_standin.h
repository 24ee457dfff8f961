// Stand-in: the effect dispatcher and the on-screen message queue stepped at the end of the world quant.
#pragma once

#include "game/object_lists.h"

class EffectDispatcher : public UnitList {
public:
    void quant() {}  // one step of every active effect
};
extern EffectDispatcher effectDispatcher;

class aiMessageQueueType {
public:
    void quant() {}  // the message on screen
};
extern aiMessageQueueType aiMessageQueue;

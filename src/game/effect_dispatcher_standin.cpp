// Stand-in: the effect dispatcher and the message queue (replaced by their own code).
#include "game/effect_dispatcher_standin.h"

EffectDispatcher effectDispatcher;
aiMessageQueueType aiMessageQueue;

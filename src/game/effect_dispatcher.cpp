// Stand-in: the effect dispatcher (reads its first key of "game.lst", builds no pools).
#include "game/effect_dispatcher.h"

#include "terrain/parser.h"

EffectDispatcher effectDispatcher;

void EffectDispatcher::init(Parser& gameList) { gameList.find_key("NumEffect"); }
void EffectDispatcher::free() {}
void EffectDispatcher::open(Parser&) {}
void EffectDispatcher::close() {}

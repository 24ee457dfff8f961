// Stand-in: the map-process dispatcher (reads its first key of "game.lst", builds nothing).
#include "world/local_map_process.h"

#include "terrain/parser.h"

LocalMapProcess localMapProcess;

void LocalMapProcess::init(Parser& gameList) { gameList.find_key("NumMapPoint"); }
void LocalMapProcess::free() {}
void LocalMapProcess::open(Parser&) {}
void LocalMapProcess::close() { localMapPointsStandin.clear(); }

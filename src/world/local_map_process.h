// Stand-in: the map-process dispatcher's game-data and world life cycle.
#pragma once

class Parser;

struct LocalMapProcess {
    void init(Parser& gameList);
    void free();
    void open(Parser& levelList);
    void close();
};

extern LocalMapProcess localMapProcess;

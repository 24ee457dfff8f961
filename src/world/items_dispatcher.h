// Stand-in: the items dispatcher's game-data and world life cycle.
#pragma once

class Parser;

struct ItemsDispatcher {
    // Reads the items' keys of "game.lst" and the file "device.lst".
    void init(Parser& gameList);
    void free();
    void open(Parser& levelList);
    void close();
};

extern ItemsDispatcher itemsDispatcher;

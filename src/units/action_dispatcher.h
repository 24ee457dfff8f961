// The dispatcher of the driving units (so far only the player's vehicle pointer).
#pragma once

class TovrelUnit;
class Parser;

class ActionDispatcher {
public:
    TovrelUnit* playerUnit = nullptr;  // the player's vehicle; null while there is none

    // Game-data init ("NumActionUnit" of "game.lst"), release, world open and world close.
    void init(Parser& gameList);
    void free();
    void open(Parser& levelList);
    void close();
};

extern ActionDispatcher actionDispatcher;

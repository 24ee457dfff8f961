// The dispatcher of the driving units (so far only the player's vehicle pointer).
#pragma once

class TovrelUnit;

class ActionDispatcher {
public:
    TovrelUnit* playerUnit = nullptr;  // the player's vehicle; null while there is none
};

extern ActionDispatcher actionDispatcher;

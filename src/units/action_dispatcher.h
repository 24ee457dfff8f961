// The dispatcher of the driving units: its unit list, the player's vehicle and the player's active items.
#pragma once

#include "game/light_point.h"
#include "game/object_lists.h"

class TovrelUnit;
class StuffObject;
class Parser;

class ActionDispatcher : public UnitList {
public:
    TovrelUnit* playerUnit = nullptr;          // the player's vehicle; null while there is none
    StuffObject* activeItems[8] = {};          // the player's eight active items (null when empty)
    LightPoint light;                          // the player's own flickering light (both tables set at start)

    // Game-data init ("NumActionUnit" of "game.lst"), release, world open and world close.
    void init(Parser& gameList);
    void free();
    void open(Parser& levelList);
    void close();

    void quant();             // the units' steps, the camera and the removals
    void draw_effect_bars();  // the player's device-effect bars and rings
};

extern ActionDispatcher actionDispatcher;

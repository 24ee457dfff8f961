// Stand-in: the effect dispatcher's game-data and world life cycle.
#pragma once

class Parser;

struct EffectDispatcher {
    void init(Parser& gameList);
    void free();
    void open(Parser& levelList);
    void close();
};

extern EffectDispatcher effectDispatcher;

// Stand-in: the driving units' life cycle (only "NumActionUnit" is read; the dialogue counter is cleared).
#include "terrain/parser.h"
#include "units/action_dispatcher.h"
#include "universe/ekt_services.h"

void ActionDispatcher::init(Parser& gameList) {
    gameList.find_key("NumActionUnit");
    int n = 0;
    gameList >= n;
    dialogueCounter = 0;
}

void ActionDispatcher::free() {}
void ActionDispatcher::open(Parser&) {}
void ActionDispatcher::close() {}

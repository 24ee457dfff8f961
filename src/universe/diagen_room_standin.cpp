// Stand-in: the dialogue rooms (no room is entered yet).
#include "universe/diagen_room_standin.h"

void diagenEnterThreall() {}
const char* diagenNextPhrase() { return nullptr; }
void diagenLeaveRoom() {}
void diagenSilentRun(const char*) {}
int dgAborted = 0;

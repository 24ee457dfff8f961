// Stand-in: the dialogue rooms as the door of the dialogue room of world 8 reaches them.
#pragma once

// Enters the dialogue room of world 8.
void diagenEnterThreall();
// The room's next phrase, or null when there is none.
const char* diagenNextPhrase();
// Leaves the current dialogue room.
void diagenLeaveRoom();

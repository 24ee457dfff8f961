// Stand-in: the dialogue rooms as the door of the dialogue room of world 8 reaches them.
#pragma once

// Enters the dialogue room of world 8.
void diagenEnterThreall();
// The room's next phrase, or null when there is none.
const char* diagenNextPhrase();
// Leaves the current dialogue room.
void diagenLeaveRoom();
// The silent pass of a town's room at the Gamer's arrival (nothing is run yet).
void diagenSilentRun(const char* townName);
// Set by the dialogue command "abort"; the arrival skips the larva delivery and the cycle-game result.
extern int dgAborted;

// The ranking of the players of a network game, shown as the interface's prompt by the ranking key.
#pragma once

#include <string>

struct NetPlayer;

// The colours of the ranking lines by the player's colour index (two-colour font values).
extern const int aciRankingColours[4];

// One ranking line of a player for the game type: name, " (", world name, ") : " and the type's counters; empty
// for a game type without a ranking.
std::string aciRankingLine(const NetPlayer& player, int gameType);
// Shows the ranking as the prompt, or hides it when the prompt has lines; only in a network game with players.
void aciRankingToggle();

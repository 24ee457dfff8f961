// Stand-in: the player's cash, one plain integer that the interface owns.
#pragma once

extern int aciCash;

// Stand-in: the closeness code a cirt item records of a dolly, until the dollies' own code is built.
#pragma once

class ektDolly;

// The 3-bit closeness code of (x, y) to the dolly's trail, shifted left by 3 x its id (always 0 here).
int ektDollyCloseness(ektDolly* dolly, int x, int y);

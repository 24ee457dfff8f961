// Stand-in: the flag of a change of world that is loaded but not opened yet.
#pragma once

extern int world_open_pending;

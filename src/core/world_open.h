// Whether a world is open: world quant and draw pass run; and whether the world entry made a world active.
#pragma once

// 1 from the end of the world's opening until its closing.
extern int world_is_open;
// Set by the universe's world entry before it opens the world; kept apart from world_is_open.
extern int world_is_active;

// Whether a world is open: world quant and draw pass run.
#pragma once

// 1 from the end of the world's opening until its closing.
extern int world_is_open;

// The pieces of the own unit's network step that decide what is sent.
#pragma once

#include <cstdint>

class TovrelUnit;

// Energy and armor thresholds: 1 when the state record must be sent (the last sent value is updated).
int unit_state_send_check(TovrelUnit& unit);
// Sets the pending flag on changed commands, a movement mark or 2000 ms without update; 1 when the
// update goes out now (pending and more than the update period since the last one).
int unit_position_update_due(TovrelUnit& unit, int32_t now);
// The view-size byte of a position update.
int unit_view_size_byte(int width, int height, double sx, double sy);
// Width and height of the game view in pixels, for the view-size byte.
extern int32_t unitViewWidth, unitViewHeight;

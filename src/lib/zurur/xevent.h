// The input pump: the message buffer ring, event handlers and the two key hooks.
#pragma once

// One pump: per-pass functions, then the poll step, then the queued events.
void xt_event_pump();

// Markers of the current world's map (vehicles, and dollies in single play at high dominance) and the
// dialogue's question whether the player carries item 38.
#pragma once

#include <cstdint>

class BaseObject;
class ektDolly;

// Marker codes.
constexpr int MARKER_SPECIAL = 3;
constexpr int MARKER_CAR_CLASS0 = 4;   // 4, 5, 6: car class 0, 1, 2
constexpr int MARKER_OTHER_CAR = 7;
constexpr int MARKER_DOLLY0 = 8;       // 8, 9, 10: dolly state 0, 1, 2
constexpr int MARKER_NONE = 255;

// Dominance from which the dollies are shown in single play.
constexpr int32_t MARKER_DOLLY_DOMINANCE = 50;

// Iterator state: the next unit and the next dolly to report (both null after a world opens).
extern BaseObject* markerNextUnit;
extern ektDolly* markerNextDolly;
void reset_map_markers();

// The next marker; x and y are written for a marker given by a unit or a dolly (and for a pending
// object that is not a vehicle, which answers 255).
int next_map_marker(int* x, int* y);
// 1 when there is a player unit and its cargo holds an item of kind 38.
int player_has_item_38();

// Small helpers shared by the door transitions and the door state steps.
#pragma once

#include <cstdint>

#include "core/math3d.h"

class SensorDataType;
class TovrelUnit;
class ektTown;
class ektPassage;
class EnterCenter;

namespace doors {

// Frames the sensor's engine gives a gate or a passage (0 without an engine).
int32_t engine_time(const SensorDataType* sensor);
// The enter center of the town gate the sensor belongs to, or null.
EnterCenter* sensor_center(const SensorDataType* sensor);
// The universe passage of the passage gate the sensor belongs to, or null.
ektPassage* sensor_passage(const SensorDataType* sensor);
// The escave (escave set) or spot of the current world whose location is the sensor's enter center, or null.
ektTown* sensor_town(const SensorDataType* sensor, int escave);
// A sensor's position.
Int3 sensor_point(const SensorDataType* sensor);
// The "passage" sound of a unit in view, panned by its x offset from the player's unit (none without one).
void passage_sound(const TovrelUnit& unit);
// A palette transition when it has at least one step.
void palette_transition(int kind, int steps);

}  // namespace doors

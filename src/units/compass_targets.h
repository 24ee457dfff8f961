// The named compass targets that a world registers when it opens.
#pragma once

#include <vector>

struct CompassTarget {
    int world;
    int type;              // 0 escave, 1 spot, 2 passage, 5 sensor
    const char* name;      // key of the target in the world's location data
    const char* english;   // display names
    const char* russian;   // code page 866
    int earthPassageOnly;  // registered only while earthPassageFlag is set
};

constexpr int COMPASS_TARGET_COUNT = 42;
extern const CompassTarget compassTargets[COMPASS_TARGET_COUNT];

// The targets of a world in registration order.
std::vector<const CompassTarget*> compass_targets_of(int world, int earthPassage);
const char* compass_display_name(const CompassTarget& target, int russian);
// The display name in this edition's language.
const char* compass_edition_name(const CompassTarget& target);
// Registers the current world's targets with the compass in the language of `russianTexts`; a target whose place
// the open world's data do not hold is left out.
void register_compass_targets(int world);

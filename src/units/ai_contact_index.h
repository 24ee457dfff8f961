// The switch between the two ways the computer drivers' contact scan finds a unit's contact.
#pragma once

// On: through an index of the driver's unit contacts built once per scan; off: by walking the contact list for
// every unit in sight. Both give the same contacts in the same order; off only to compare the two.
extern bool aiContactIndexOn;

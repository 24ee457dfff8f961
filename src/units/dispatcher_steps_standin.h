// Stand-in: the steps the dispatcher's quant calls into the race line, the device effects, the
// compass hints and the destruction code, until their own code is built.
#pragma once

class TovrelUnit;
class GeneralObject;

void race_line_quant();               // the race line of the current single-play race
void device_quant();                  // the timed device effects
void compas_hints();                  // the compass hints
void release_object(TovrelUnit* unit, int flag);  // a removed unit's last step (clears the player's unit)
void release_object(GeneralObject* object, int flag);  // an item leaving: every reference dropped (nothing yet)
void sky_farmers_leave();             // every sky farmer leaves

// The world quant over core's record of all world objects: every object stepped in a fixed order, the draw list of
// the visible objects and the draw pass.
#pragma once

class BaseObject;
class GameObjectDispatcher;

// The world quant: every object of the world stepped in a fixed order, then the draw list built.
void worldQuant(GameObjectDispatcher& objects);
// The view test of BaseObject::check_visible: Visibility := 1 when the object (widened by twice its radius) lies in
// the visible map area of the game view.
void worldCheckVisible(BaseObject& o);
// The draw list of the visible objects, farthest first; equal distances keep the all-objects order.
void worldSortDraw(GameObjectDispatcher& objects);
// The draw pass: every listed object from the farthest to the nearest, the effect bars, the compass.
void worldDraw(GameObjectDispatcher& objects);

// The vehicles' touch queues (units/action_dispatcher.h), as the world's objects name them when they add a touch.
#pragma once

// The touch queues: items leaving a unit, items taken from the map, vehicle contacts and bullet hits.
enum TouchQueue : int { TOUCH_ITEM_DROPPED = 0, TOUCH_ITEM_TAKEN = 1, TOUCH_CONTACT = 2 };

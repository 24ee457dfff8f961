// Stand-in: launching a bullet of a "game.lst" bullet record from a point toward a point (no bullet yet).
#pragma once

#include "core/math3d.h"

class BaseObject;

// BulletList::create_bullet followed by BulletObject::launch with record `bulletType`, no target, no owner.
void launch_bullet(const Int3& from, const Int3& to, int bulletType, BaseObject* target = nullptr, int value = 0);

// Stand-in: launching a bullet (no bullet yet).
#include "world/bullet_launch_standin.h"

void launch_bullet(const Int3&, const Int3&, int, BaseObject*, int) {}

// Stand-in: the world map's link test of the interface, until the world map is built.
#pragma once

// 1 when the world map links worlds a and b (with needFlag: and one of them carries the link flag), else 0.
int aciWorldLinkExist(int a, int b, int needFlag);

// The size factor every object's drawn size is multiplied by.
#pragma once

// 1.0 at start.
extern double objectSizeFactor;

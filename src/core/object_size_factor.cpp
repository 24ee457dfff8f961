// The size factor every object's drawn size is multiplied by.
#include "core/object_size_factor.h"

double objectSizeFactor = 1.0;

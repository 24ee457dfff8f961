// The global physics parameters of "common.prm".
#include "terrain/common_params.h"

CommonParameters commonParameters;

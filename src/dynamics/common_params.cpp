// The global physics parameters of "common.prm".
#include "dynamics/common_params.h"

CommonParameters commonParameters;

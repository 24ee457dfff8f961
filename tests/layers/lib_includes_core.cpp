// The base library reaching up into core: must not compile.
#include "core/edition.h"

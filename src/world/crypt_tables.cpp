// The crypt tables of the ten worlds.
#include "world/crypt_tables.h"

CryptTable cryptTables[CRYPT_WORLD_COUNT];

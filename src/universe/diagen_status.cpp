// Stand-in: the dialogue's second status counter, which the town offer reads.
#include "universe/diagen_status.h"

int bStatus = 0;

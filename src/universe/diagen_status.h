// Stand-in: the dialogue's second status counter, which the town offer reads.
#pragma once

extern int bStatus;

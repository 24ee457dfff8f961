// Stand-in: the cycle check request that the universe quant sets.
#pragma once

extern int CycleCheckRequest;

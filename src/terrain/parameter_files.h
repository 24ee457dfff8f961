// Readers of the physics parameter files: a model's own parameter file and "common.prm".
#pragma once

#include "terrain/common_params.h"
#include "terrain/object_dynamics.h"
#include "lib/zurur/xreader.h"

class Parser;

// Reads the 25 model keys in file order ("scale_size:" first) from the read position on. A missing key fails
// with the parser's own record ("Parser: Name not found", the key as subject); values read so far stay.
XLoadStatus read_model_parameter_values(Parser& file, double& scale_size, ObjectPhysicalParameters& values);

// Finds "COMMON:", skips the integer there and reads the 171 global keys in file order.
XLoadStatus read_common_parameter_values(Parser& file, CommonParameters& values);

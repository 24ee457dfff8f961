// The start-up and step trace on standard output, silent unless TOVRELS_TRACE asks for it.
#pragma once

// Nonzero when the trace is printed: set at start from the environment variable "TOVRELS_TRACE" (any value but
// empty or "0"); test programs switch it on to read the trace.
extern int xtTraceOn;

// Prints one formatted trace line (the format carries its own newline) when the trace is on.
void xt_trace(const char* format, ...) __attribute__((format(printf, 1, 2)));

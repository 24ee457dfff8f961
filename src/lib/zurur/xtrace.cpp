// The trace switch and its printer.
#include "lib/zurur/xtrace.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

int traceFromEnvironment() {
    const char* value = std::getenv("TOVRELS_TRACE");
    return value && *value && std::strcmp(value, "0") != 0;
}

}  // namespace

// Set by dynamic initialisation: a trace call from another file's initialiser may run earlier,
// find the initial zero and print nothing.
int xtTraceOn = traceFromEnvironment();

void xt_trace(const char* format, ...) {
    if (!xtTraceOn)
        return;
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
}

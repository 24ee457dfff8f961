// POSIX implementations of the platform services.
#include "lib/zurur/xplatform.h"

#include <arpa/inet.h>
#include <dlfcn.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstring>

void* xt_load_library(const char* name) {
    // Only an absolute path is loaded: a bare name goes through the loader's search, which an empty entry
    // of LD_LIBRARY_PATH turns into the working directory.
    if (!name || name[0] != '/' || std::strstr(name, "/../"))
        return nullptr;
    return dlopen(name, RTLD_NOW | RTLD_LOCAL);
}

void xt_raise_priority() { (void)setpriority(PRIO_PROCESS, 0, -10); }

int xt_host_name(char* out, int size) {
    if (!out || size <= 0)
        return -1;
    int rc = gethostname(out, static_cast<size_t>(size));
    out[size - 1] = 0;
    if (rc != 0)
        out[0] = 0;
    return rc == 0 ? 0 : -1;
}

uint16_t xt_htons(uint16_t v) { return htons(v); }
uint32_t xt_htonl(uint32_t v) { return htonl(v); }

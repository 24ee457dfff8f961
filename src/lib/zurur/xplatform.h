// Thin POSIX layer for the platform services the game asks for: libraries, priority, host name, byte order.
#pragma once

#include <cstdint>

// Loads a shared library from an absolute path only (a bare or relative name is refused, so nothing is
// ever searched for in the working directory); returns the handle or null. A missing library changes nothing.
void* xt_load_library(const char* name);
// Raises the process priority; a refusal is ignored.
void xt_raise_priority();
// The machine's host name in `out` (always terminated); returns 0 on success.
int xt_host_name(char* out, int size);

uint16_t xt_htons(uint16_t v);
uint32_t xt_htonl(uint32_t v);

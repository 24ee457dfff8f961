// Stand-in: the enter centres' loading (only their count is read yet).
#include "world/enter_center_standin.h"

#include <cstdlib>

#include "terrain/parser.h"

// Checks that the list gives a centre count of 0 or more and stores nothing, which leaves freeing
// and shuffling with no work.
XLoadStatus EnterCenter::read_all(Parser& list) {
    if (!list.try_find_key("NumEnterCenter")) return XLoadStatus::failure("Parser: Name not found", "NumEnterCenter");
    const char* t = list.next_token();
    if (!t) return XLoadStatus::failure("Parser: Name not found", "NumEnterCenter");
    char* end = nullptr;
    const long n = std::strtol(t, &end, 10);
    // strtol leaves end at t when the token does not begin with a number.
    if (end == t || n < 0) return XLoadStatus::failure("Bad Location", "NumEnterCenter");
    return XLoadStatus::success();
}

void EnterCenter::free_all() {}
void EnterCenter::shuffle_all() {}

// Stand-in: the enter centres of a world as the location engines load and free them.
#pragma once

#include "lib/zurur/xreader.h"

class Parser;

struct EnterCenter {
    // Reads "NumEnterCenter" (the centres themselves come later); a missing key or a negative count fails.
    static XLoadStatus read_all(Parser& list);
    static void free_all();
    static void shuffle_all();
};

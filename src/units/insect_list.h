// Stand-in: the insects of a world.
#pragma once

struct InsectList {
    static void Open();
    static void Close();
};

// Stand-in: the location engines and mobile locations stepped once per game frame.
#pragma once

class LocationEngine {
public:
    static void quant_all() {}  // barrels, engines, sensors; nothing yet
};

class MobileLocation {
public:
    static int quant_all() { return 0; }  // number of mobile locations that moved
};

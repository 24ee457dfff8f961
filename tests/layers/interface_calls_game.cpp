// A planted call from the interface up into the game (the world's opening run from the interface, declared by hand
// so no include is needed): linked with the interface and the layers below it alone, it must fail with an
// undefined symbol.
#include "interface/aci_game_links.h"

void open_world();

void plantedStep() {
    aciShowExitImage();
    open_world();
}

int main() { return 0; }

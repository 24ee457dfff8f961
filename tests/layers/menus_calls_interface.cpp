// A planted call from the menus up into the interface (a message shown, declared by hand so no include is needed):
// linked with the menus and the layers below them alone, it must fail with an undefined symbol.
#include "menus/iscreen_options.h"

void aciShowMessage(const char* text);

void plantedStep() {
    (void)iscreen_option_value(OPTION_TUTORIAL_TRIG);
    aciShowMessage("planted");
}

int main() { return 0; }

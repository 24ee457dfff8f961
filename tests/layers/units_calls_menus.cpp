// A planted call from the vehicles up into the menus (an option read straight from the menus' table, declared by
// hand so no include is needed): linked with the vehicles and the layers below them alone, it must fail with an
// undefined symbol.
#include "units/menu_options.h"

int iscreen_option_value(int n);

void plantedStep() {
    (void)unitsOptionValue(OPTION_TUTORIAL_TRIG);
    (void)iscreen_option_value(OPTION_TUTORIAL_TRIG);
}

int main() { return 0; }

// Stand-in: the interface's target menu, which lists the compass's display names (it shows nothing yet).
#pragma once

// A display name joins the menu, leaves it; the menu is rebuilt and selects the compass's current target.
void aciAddTarget(const char* name);
void aciRemoveTarget(const char* name);
void aciUpdateTargetMenu();

// Stand-in: the light and darkening tables built at every world load, until the light points are built.
#pragma once

// Prints "PrepareLight" and builds the light tables (only the line yet).
void PrepareLight();

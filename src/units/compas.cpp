// Stand-in: the compass of the vehicles (does nothing yet).
#include "units/compas.h"

Compas compas;

void Compas::init() {}
void Compas::free() {}
void Compas::open() {}
void Compas::close() {}
void compas_add_named(int, const char*, const char*) {}
void compas_select(const char*) {}
void compas_check_point() {}
void compas_tasks() {}
void compas_add_item(StuffObject*) {}
void compas_remove_item(StuffObject*) {}

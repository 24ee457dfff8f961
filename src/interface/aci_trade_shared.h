// Lookups the shop's files share: excluded codes, records by code and vehicle templates by type.
#pragma once

class ektActInt;
struct invMatrix;

// Whether the current location keeps sold items of that code off its shelf.
bool aciExcludedCode(int code);
// The first record of a list with that code, or null.
ektActInt* aciFirstRecordOf(ektActInt* head, int code);
// The newest town vehicle template of that vehicle type, or null.
invMatrix* aciVehicleTemplate(int type);

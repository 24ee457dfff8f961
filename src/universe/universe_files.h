// Readers of the ten universe parameter files and the order in which a new or loaded universe reads them.
#pragma once

#include <functional>

#include "lib/zurur/xreader.h"
#include "terrain/prmfile.h"

class XStream;

// Each reader takes an open file, tests its first token and reads its records into the universe;
// a failed status names the first error (its caller writes the fatal record).
XLoadStatus ektReadItemTypes(PrmFile& file);
XLoadStatus ektReadWorlds(PrmFile& file);
XLoadStatus ektReadEscaves(PrmFile& file);
XLoadStatus ektReadSpots(PrmFile& file);
XLoadStatus ektReadPassages(PrmFile& file);
XLoadStatus ektReadMechosTypes(PrmFile& file);
XLoadStatus ektReadTasks(PrmFile& file);
XLoadStatus ektReadBunches(PrmFile& file);
XLoadStatus ektReadTovrelCount(PrmFile& file);
XLoadStatus ektReadPrices(PrmFile& file);

// Opens a parameter file of the working directory and runs one of the readers above on it.
XLoadStatus ektReadFile(const char* fileName, XLoadStatus (*reader)(PrmFile&));
// Opens a parameter file and tests its first token (for the re-read of bunches.prm in step with a save).
XLoadStatus ektOpenParameterFile(PrmFile& file, const char* fileName);

// Builds each world's escave, spot and passage arrays from the lists, in list order.
XLoadStatus ektBuildWorldArrays();

// What the set-up of a new universe does between the files.
struct ektNewUniverseSteps {
    std::function<void()> afterWorldArrays;  // goods links resolved and the shops' first stock
    std::function<void()> afterTovrelCount;  // the tovrels made
};

// Reads a new universe in its fixed order: item.prm, worlds.prm, escaves.prm, spots.prm, passages.prm,
// car.prm, tabutask.prm, the world arrays, bunches.prm, tovrels.prm, price.prm.
XLoadStatus ektReadNewUniverse(const ektNewUniverseSteps& steps = {});
// The same with every failure written as the fatal record.
void ektReadNewUniverseOrAbort(const ektNewUniverseSteps& steps = {});

// The type tables read again for a loaded game (item.prm, then car.prm).
XLoadStatus ektReadTypesAgain();
// One bunch of a loaded game: the next record of the open bunches.prm with its saved words from `in`.
XLoadStatus ektReadBunchAgain(XReader& in, PrmFile& file, int version);

// ModelList: the catalogue of every 3-D model of the game, read from the model section of "game.lst".
#pragma once

#include <cstdint>

#include "terrain/object.h"

#include "lib/zurur/xreader.h"

class Parser;

// Entries that ModelList::get can address (the low 8 bits of an index, as a signed value).
constexpr int modelListMax = 128;

class ModelList {
public:
    int32_t count = 0;
    Object* models = nullptr;   // count prototypes, each loaded from its model file
    char** names = nullptr;     // count names (NameID), each its own copy

    // Reads "NumModel", "MaxSize" and per model "ModelNum", "Name", "Size", "NameID" and loads the models.
    // Any error is fatal with its record.
    void load(Parser& file);
    // The checking core of load: a missing key, a count above modelListMax, a model number out of sequence
    // or a bad model file comes back as its record; what was made so far is released by free().
    XLoadStatus read(Parser& file);
    // The entry at index (its low 8 bits as a signed value); an index the catalogue does not hold is fatal.
    Object& get(int index);
    // Position of the first model of that name; a missing name is fatal "Model Not Found".
    int find(const char* name) const;
    // Frees every model and name, then both arrays.
    void free();
};

extern ModelList modelList;

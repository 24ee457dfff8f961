// The language edition of this build (English or Russian): the values that differ between the two.
#pragma once

struct Edition {
    int russian;                  // preset of the menu/interface/data language flag and the dialogue flag
    const char* name;             // "ENG" or "RUS"
    const char* dialogueFile;     // the dialogue container
    int lastTrackDuration;        // seconds of track 10 for the replay check
    int finalTrackDuration;       // seconds of the special final track
};

// Defined once per edition program in edition/edition.cpp.
extern const Edition gameEdition;

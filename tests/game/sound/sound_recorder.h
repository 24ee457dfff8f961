// Recording stand-ins for the sound layer and the music stream, a fake clock, and a reset of the sound globals.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "core/music_tracks.h"
#include "core/sound_effects.h"
#include "core/sound_layer.h"
#include "terrain/palette_animation.h"
#include "game/sound/sound_state.h"
#include "terrain/terrain_state.h"

namespace soundtest {

// Every layer call as one line of text; samples are named by the file they were loaded from.
inline std::vector<std::string> calls;
inline int initResult = 1;
inline std::set<XSoundSample*> liveSamples;

inline std::string nameOf(const XSoundSample* s) { return s ? s->name : std::string("null"); }

inline void record(const std::string& line) { calls.push_back(line); }

inline const SoundLayer recordingLayer = {
    [](int rate) {
        record("init " + std::to_string(rate));
        return initResult;
    },
    [](const char* file, XSoundSample** out) {
        record(std::string("load ") + file);
        auto* s = new XSoundSample;
        s->name = file;
        liveSamples.insert(s);
        *out = s;
    },
    [](XSoundSample* s) {
        record("release " + nameOf(s));
        if (!liveSamples.erase(s))
            ADD_FAILURE() << "release of a sample that is not loaded";
        delete s;
    },
    [](XSoundSample* s, int channel, int priority, int mode, int flags) {
        record("play " + nameOf(s) + " ch" + std::to_string(channel) + " pr" + std::to_string(priority) + " mode" +
               std::to_string(mode) + " fl" + std::to_string(flags));
    },
    [](int channel) { record("stop " + std::to_string(channel)); },
    [](int channel, int pan) { record("pan " + std::to_string(channel) + " " + std::to_string(pan)); },
    [](int channel, int volume) { record("volume " + std::to_string(channel) + " " + std::to_string(volume)); },
    [](XSoundSample* s, int value) { record("gain " + nameOf(s) + " " + std::to_string(value)); },
    [](XSoundSample* s, int hz) { record("frequency " + nameOf(s) + " " + std::to_string(hz)); },
};

// The music stream: `streamPlaying` is what the stream reports; a start of `missingFile` fails.
inline bool streamPlaying = false;
inline std::string missingFile;
inline int64_t clockNow = 1000000;

inline const MusicStreamLayer recordingMusic = {
    [](const char* file) {
        if (missingFile == file) {
            record(std::string("music cannot open ") + file);
            return false;
        }
        record(std::string("music start ") + file);
        streamPlaying = true;
        return true;
    },
    [] { return streamPlaying; },
    [] {
        record("music stop");
        streamPlaying = false;
    },
    [](float v) { record("music volume " + std::to_string(int(v * 256 + 0.5f))); },
};

inline int64_t fakeClock() { return clockNow; }

// Program-start values of every sound and music global, with the recording layers installed.
inline void resetSoundState() {
    soundLayer = recordingLayer;  // the samples a test loaded go back through it
    soundStateReset();
    terrainStateReset();          // the palette's sound link among them
    soundLayer = recordingLayer;

    musicLayer = recordingMusic;
    musicClock = fakeClock;
    streamPlaying = false;
    missingFile.clear();
    clockNow = 1000000;

    calls.clear();
    initResult = 1;
}

}  // namespace soundtest

// The game's sound effects: the effect table, sample loading, play and stop, engine sounds and the sound switches
// (the start of the sound, its per-frame step and the menu's options are the game's: game/sound/sound_game.h).
#pragma once

#include "core/sound_ids.h"
#include "lib/xsound/mixer.h"

// One row of the effect table.
struct SoundEffect {
    int channel;            // sound-layer channel 0..15
    int priority;           // 0..4, the smaller wins a busy channel
    int mode;               // the layer's play mode (255: keep a sample that is already sounding)
    int flags;              // the layer's play flags (the loop bit is added per call)
    int soundClass;         // SoundClassWorld, SoundClassTown or 0
    const char* name;       // the sample's file name without directory and extension
    XSoundSample* sample;   // null while not loaded
};

constexpr int SoundClassWorld = 1;   // released when the game is left, reloaded at a world change
constexpr int SoundClassTown = 2;    // released when a town is left
constexpr int SoundEngineSets = 7;
constexpr int SoundRate = 44100;
constexpr int SoundChannels = 16;  // the sound layer's effect channels

// Bits of `loopRequest` / `loopPlaying`.
constexpr int SoundLoopCopter = 1;
constexpr int SoundLoopCrot = 2;
constexpr int SoundLoopCutter = 4;
constexpr int SoundLoopUnderwater = 8;
constexpr int SoundLoopEngine = 0x10;

extern SoundEffect soundTable[SOUND_COUNT];
// The two sample names (running, stopping) of each engine set.
extern const char* const soundEngineNames[SoundEngineSets][2];

extern int soundAvailable;    // effects may be switched on
extern int effectsOn;         // effects may play
extern int soundMuted;        // the layer could not start or the game started with sound off
extern int effectsVolume;     // sample gain 0..256
extern int channel9Volume;    // sample gain of the channel-9 effects, always set with effectsVolume
extern int mechanicalSounds;  // engine sounds
extern int backgroundSounds;  // ambient sounds of the terrain
extern int stereoPanning;
extern int loopRequest;       // looping sounds the player's vehicle wants this frame (SoundLoop* bits)
extern int loopPlaying;       // looping sounds playing
extern int eventVariants;     // loaded samples among the event sounds 21..26
extern int stepVariants;      // ... among the step sounds 81..83
extern int scratchVariants;   // ... among the scratch sounds 85..86

// Loads every sample found in `directory` (the engine rows only from the common effects directory);
// with `reload`, the world samples are released first.
void soundLoadEffects(const char* directory, int reload);
// Gives the engine rows the names of set 0..6 and loads them.
void soundSelectEngine(int set);
// Engine frequency by load 1..10.
void soundEnginePitch(int level);
// Plays an effect; `pan` is the signed x distance from the listener (0: centre).
void soundPlay(SoundID id, int loop, int pan);
void soundStop(SoundID id);
void soundOff();
void soundOn(int);
void soundSetVolume(int volume);
void soundFreeWorld();
void soundFreeEscave();
// The sound switches from the menu triggers (0 = on): panning, mechanical and background sounds.
void soundApplyOptions(int panningTrig, int mechanicalTrig, int backgroundTrig);
// At a game start: a set sound trigger mutes the game, else the effects volume follows the volume scroller.
void soundGameStart(int soundTrig, int volumeValue, int volumeMax);

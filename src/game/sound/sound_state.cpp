// The sound and music globals put back to their values at program start.
#include "game/sound/sound_state.h"

#include "core/music_tracks.h"
#include "core/sound_effects.h"
#include "core/sound_layer.h"

void soundStateReset() {
    for (SoundEffect& row : soundTable)
        if (row.sample) {
            soundLayer.release(row.sample);
            row.sample = nullptr;
        }
    soundLayer = xsoundLayer;
    soundTable[SOUND_ENGINE].name = "";
    soundTable[SOUND_ENGINE_STOP].name = "";
    soundAvailable = effectsOn = soundMuted = 0;
    effectsVolume = channel9Volume = 256;
    mechanicalSounds = backgroundSounds = stereoPanning = 0;
    loopRequest = loopPlaying = 0;
    eventVariants = stepVariants = scratchVariants = 0;

    // The values of the definitions in music_tracks.cpp.
    musicLayer = xsoundMusicLayer;
    musicOn = 1;
    musicStartMark = -1;
    musicVolume = 128;
    lastTrack = MUSIC_TRACK02;
    trackStart = 0;
    trackDuration = 0;
    trackStarted = 0;
    fadeInit = 1;
    fadeVolume = fadeStep = 0;
}

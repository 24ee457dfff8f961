// The sound effects' ties to the game: the sound start, the per-frame sound step and the menu's sound options.
#include "game/sound/sound_game.h"

#include <cstdio>

#include "core/sound_effects.h"
#include "core/sound_layer.h"
#include "core/music_tracks.h"
#include "menus/iscreen_options.h"
#include "terrain/palette_animation.h"
#include "terrain/terrain_shaping.h"

namespace {

// Acts only when the wanted and the playing state of this bit differ, so a running loop is not
// started afresh at each step. With a request of 5 and 1 playing, the XOR is 4: only the loop of
// bit 4 starts. loopPlaying is left for soundQuant to update.
void loopSwitch(int bit, SoundID id) {
    if (!((loopRequest ^ loopPlaying) & bit))
        return;
    if (loopRequest & bit)
        soundPlay(id, 1, 0);
    else
        soundStop(id);
}

// The terrain's sounds: the palette animation's ambient sounds and the dent of a hard landing.
void linkTerrainSounds() {
    terrainDentSound = [](int pan) { soundPlay(SOUND_THRU, 0, pan); };
    paletteSoundLink.soundOn = [] { return effectsOn; };
    paletteSoundLink.eventVariants = [] { return eventVariants; };
    paletteSoundLink.ambientLoopAllowed = [] { return backgroundSounds; };
    paletteSoundLink.play = [](int id, int loop, int pan) {
        // The id arrives as a plain int, so one outside the sound table is dropped before the
        // cast.
        if (id >= 0 && id < SOUND_COUNT)
            soundPlay(SoundID(id), loop, pan);
    };
}

}  // namespace

void soundInit() {
    linkTerrainSounds();
    if (soundLayer.init(SoundRate)) {
        soundAvailable = 1;
        effectsOn = 1;
    } else {
        std::printf("\nInitialization of sound failed, mute mode accepted...\n");
        std::fflush(stdout);
        // A mute game skips soundQuant altogether, as iGameMap::draw tests this flag first.
        soundMuted = 1;
    }
}

void soundQuant() {
    // With the effects off the music replay below is skipped too.
    if (!effectsOn)
        return;
    if (musicOn && musicTrackRanOut())
        musicPlayWorld();
    loopSwitch(SoundLoopCopter, SOUND_COPTERIG);
    loopSwitch(SoundLoopCrot, SOUND_CROTRIG);
    loopSwitch(SoundLoopCutter, SOUND_CUTTERIG);
    loopSwitch(SoundLoopUnderwater, SOUND_UNDERWATER);
    if (mechanicalSounds)
        loopSwitch(SoundLoopEngine, SOUND_ENGINE);
    // Must follow the switches: copied earlier, it would make each XOR zero and no loop would
    // start or stop.
    loopPlaying = loopRequest;
    // Channel 9 is passed over, having a volume of its own in channel9Volume.
    for (int c = 0; c < SoundChannels; c++)
        if (c != 9)
            soundLayer.setVolume(c, effectsVolume);
}

void soundApplyMenuOptions() {
    soundApplyOptions(iscreen_option_value(OPTION_PANNING_TRIG), iscreen_option_value(OPTION_MECH_SND_TRIG),
                      iscreen_option_value(OPTION_BACK_SND_TRIG));
}

void soundGameStartMenuOptions() {
    soundGameStart(iscreen_option_value(OPTION_SOUND_TRIG), iscreen_option_value(OPTION_SND_VOLUME),
                   iscreen_option_value(OPTION_SND_VOLUME_MAX));
}

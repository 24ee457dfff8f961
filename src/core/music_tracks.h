// Music tracks: the track files and durations, play, replay after the duration, world tracks, stop and fade-out.
#pragma once

#include <cstdint>

#include "core/sound_ids.h"

// What the music needs of the sound context's stream -1, gathered so that a recording layer can take its place.
struct MusicStreamLayer {
    // Opens the track file and plays it looping as stream -1; false (nothing new plays) when it cannot be opened.
    bool (*start)(const char* file);
    bool (*playing)();
    void (*stop)();
    void (*setVolume)(float volume);
};
// Stream -1 of the XSound context, decoded by OggStream.
extern const MusicStreamLayer xsoundMusicLayer;
extern MusicStreamLayer musicLayer;
// Calendar seconds (the C library's time()); tests put a fake clock in its place.
extern int64_t (*musicClock)();
// The flags of the interface world map's entry of the current location's world, which choose the world's track
// outside a world: set by the menus as the program starts; while null 0. A link to code, not state: the program
// reset leaves it.
extern int (*musicWorldFlags)();

constexpr int MusicTracks = 12;

extern int musicOn;          // the menus' music switch
extern int musicStartMark;   // the music volume the menus' music commands last left (-1: none yet); nothing reads it
extern int musicVolume;      // 0..256
extern int lastTrack;        // the id last given to musicPlay
extern int64_t trackStart;   // musicClock() when the current track started
extern int trackDuration;    // seconds before the replay check may restart the track
extern int trackStarted;
extern int fadeInit;
extern int fadeVolume;
extern int fadeStep;

// The file of a track id ("resource/music/track01.ogg" for ids outside 2..11).
const char* musicTrackFile(int id);
// The replay duration of a track id in seconds (0 for an id without one).
int musicTrackDuration(int id);

void musicStartTrack(MusicTrackID id);
void musicSwitchTrack(MusicTrackID id);
void musicHalt();
int musicStatus();   // 2 while stream -1 plays, else 3
int musicGetVolume();
void musicSetVolume(int volume);

void musicPlay(MusicTrackID id);
void musicPlayIdle(MusicTrackID id);
void musicQuant();
void musicPlayWorld();
void musicRestart();
void musicStop();
void musicFadeStep();
// Whether the current track's duration has passed and stream -1 has stopped.
bool musicTrackRanOut();

// Music tracks on stream -1 of the sound context: track table, replay checks, world tracks and the fade-out.
#include "core/music_tracks.h"

#include <ctime>
#include <exception>
#include <memory>

#include "core/current_world.h"
#include "core/edition.h"
#include "lib/xsound/oggstream.h"
#include "lib/xsound/xsound.h"

namespace {

constexpr int MusicStream = -1;
// The same number as entry 7 of the table in musicTrackDuration; the two belong together.
constexpr int WorldTrackDuration = 181;   // every world after the fourth plays track 7

bool xsoundMusicStart(const char* file) {
    XSoundContext* ctx = XSoundGetContext();
    if (!ctx)
        return false;
    std::unique_ptr<XSoundStream> stream;
    try {
        // Built before the context is touched, so a file that throws leaves the music stream as it
        // was.
        stream = std::make_unique<OggStream>(file);
    } catch (const std::exception&) {
        return false;   // OggStream has told why on standard error; the game goes on without this track
    }
    ctx->play(MusicStream, std::move(stream), true);
    return true;
}

// Without a sound context nothing counts as playing, so replay decisions then rest on the clock
// alone.
bool xsoundMusicPlaying() {
    XSoundContext* ctx = XSoundGetContext();
    return ctx && ctx->playing(MusicStream);
}

void xsoundMusicStop() {
    if (XSoundContext* ctx = XSoundGetContext())
        ctx->stop(MusicStream);
}

void xsoundMusicVolume(float volume) {
    if (XSoundContext* ctx = XSoundGetContext())
        ctx->set_volume(MusicStream, volume);
}

int64_t calendarSeconds() { return int64_t(std::time(nullptr)); }

// The stored volume while a fade-out runs; it comes back when the fade ends.
int volumeBeforeFade = 0;

// fadeInit is 0 only during a fade, so without one the volume stays untouched. Only the stored
// value is restored; the next musicStartTrack hands it to the stream.
void endFade() {
    if (!fadeInit)
        musicVolume = volumeBeforeFade;
    fadeInit = 1;
}

// Starts a track by musicPlay's rules and sets its duration.
void startByPlayRules(int id) {
    // The final track plays the file of track 9 but keeps a duration of its own. It and track 10
    // start without the stop that musicSwitchTrack makes first.
    if (id == MUSIC_FINAL) {
        musicStartTrack(MUSIC_TRACK09);
        trackDuration = musicTrackDuration(MUSIC_FINAL);
    } else if (id == MUSIC_TRACK10) {
        musicStartTrack(MUSIC_TRACK10);
        trackDuration = musicTrackDuration(MUSIC_TRACK10);
    } else {
        musicSwitchTrack(MusicTrackID(id));
        trackDuration = musicTrackDuration(id);
    }
}

void playIdle(MusicTrackID id) {
    musicSwitchTrack(id);
    trackDuration = musicTrackDuration(id);
    trackStart = musicClock();
    trackStarted = 1;
}

}  // namespace

constexpr MusicStreamLayer xsoundMusicLayer = {xsoundMusicStart, xsoundMusicPlaying, xsoundMusicStop,
                                               xsoundMusicVolume};
// All playback below goes through this table, and all timing through musicClock, so either can be
// replaced without touching the track rules.
MusicStreamLayer musicLayer = xsoundMusicLayer;
int64_t (*musicClock)() = calendarSeconds;
int (*musicWorldFlags)() = nullptr;

int musicOn = 1;
int musicStartMark = -1;
int musicVolume = 128;
int lastTrack = MUSIC_TRACK02;
int64_t trackStart = 0;
int trackDuration = 0;
int trackStarted = 0;
int fadeInit = 1;
int fadeVolume = 0;
int fadeStep = 0;

// Ids outside 2 to 10 fall back to the first track, so the result is never null.
const char* musicTrackFile(int id) {
    static const char* const files[] = {
        "resource/music/track01.ogg", "resource/music/track02.ogg", "resource/music/track03.ogg",
        "resource/music/track04.ogg", "resource/music/track05.ogg", "resource/music/track06.ogg",
        "resource/music/track07.ogg", "resource/music/track08.ogg", "resource/music/track09.ogg",
        "resource/music/track10.ogg",
    };
    return id >= 2 && id <= 10 ? files[id - 1] : files[0];
}

// Durations are in seconds, indexed by track id; the last two tracks depend on the edition, and
// unknown ids give 0.
int musicTrackDuration(int id) {
    static const int durations[] = {0, 1, 174, 108, 128, 238, 130, 181, 120, 151};
    if (id >= 0 && id <= 9)
        return durations[id];
    if (id == MUSIC_TRACK10)
        return gameEdition.lastTrackDuration;
    if (id == MUSIC_FINAL)
        return gameEdition.finalTrackDuration;
    return 0;
}

// The volume follows the start so that it reaches the new stream; 128 becomes 0.5. A failed start
// is not reported to the caller.
void musicStartTrack(MusicTrackID id) {
    musicLayer.start(musicTrackFile(id));
    musicLayer.setVolume(float(musicVolume / 256.0));
}

void musicSwitchTrack(MusicTrackID id) {
    if (musicLayer.playing())
        musicLayer.stop();
    musicStartTrack(id);
}

void musicHalt() {
    if (musicLayer.playing())
        musicLayer.stop();
}

int musicStatus() { return musicLayer.playing() ? 2 : 3; }

int musicGetVolume() { return musicVolume; }

void musicSetVolume(int volume) {
    musicLayer.setVolume(float(volume / 256.0));
    musicVolume = volume;
}

void musicPlay(MusicTrackID id) {
    if (!musicOn)
        return;
    lastTrack = id;
    startByPlayRules(id);
    trackStart = musicClock();
    trackStarted = 1;
}

// Both conditions are needed: a track that ends early waits out its duration, and one still
// sounding is not cut. Track 3 (108 seconds) started at 1000 can repeat from 1109.
bool musicTrackRanOut() { return musicClock() - trackStart > trackDuration && !musicLayer.playing(); }

void musicQuant() {
    if (!musicOn || !musicTrackRanOut())
        return;
    // Of the functions here only musicPlay sets lastTrack, so when a world or idle track runs out,
    // the last track given to musicPlay returns.
    startByPlayRules(lastTrack);
    trackStart = musicClock();
}

void musicPlayIdle(MusicTrackID id) {
    if (!musicOn)
        return;
    // Past its duration, a silent track gives way to the idle one and a sounding one is only
    // marked as started. Within the duration, the idle track starts only after musicStop or a
    // finished fade has cleared trackStarted.
    if (musicClock() - trackStart > trackDuration) {
        if (!musicLayer.playing())
            playIdle(id);
        else
            trackStarted = 1;
    } else if (!trackStarted) {
        playIdle(id);
    }
}

void musicPlayWorld() {
    if (!musicOn)
        return;
    int w = CurrentWorld;
    // In a location the linked function picks the world; without a link it is world 0.
    if (w == -1)
        w = musicWorldFlags ? musicWorldFlags() : 0;
    // Relies on consecutive ids from track 3 to track 6: world 2 plays track 5 for 238 seconds.
    if (w >= 0 && w <= 3) {
        musicSwitchTrack(MusicTrackID(MUSIC_TRACK03 + w));
        trackDuration = musicTrackDuration(MUSIC_TRACK03 + w);
    } else if (w > 3) {
        musicSwitchTrack(MUSIC_TRACK07);
        trackDuration = WorldTrackDuration;
    }
    trackStart = musicClock();
    trackStarted = 1;
}

// Leaves trackStart and trackDuration alone, so the replay check still counts from the earlier
// start.
void musicRestart() {
    if (musicOn)
        musicSwitchTrack(MusicTrackID(lastTrack));
}

void musicStop() {
    if (!musicOn)
        return;
    musicHalt();
    trackStarted = 0;
    endFade();
}

// One call lowers the volume by one step, so the caller must repeat it until the music halts.
void musicFadeStep() {
    if (!musicOn)
        return;
    if (fadeInit) {
        fadeVolume = musicVolume;
        // The added 1 keeps the step above zero for volumes under 40. From 128 the step is 4, and
        // the 32nd call reaches 0 and halts the music.
        fadeStep = musicVolume / 40 + 1;
        volumeBeforeFade = musicVolume;
    }
    fadeInit = 0;
    fadeVolume = musicVolume - fadeStep;
    if (fadeVolume > 0) {
        // This also overwrites musicVolume, which carries the fade from call to call; hence the
        // copy in volumeBeforeFade.
        musicSetVolume(fadeVolume);
    } else {
        musicHalt();
        trackStarted = 0;
        endFade();
    }
}

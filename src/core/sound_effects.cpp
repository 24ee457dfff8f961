// The effect table and the effect operations over the sound layer.
#include "core/sound_effects.h"

#include <cstdio>
#include <string>

#include "core/sound_layer.h"

// channel, priority, mode, flags, class, name, sample
SoundEffect soundTable[SOUND_COUNT] = {
    { 0, 1, 255,   0, 1, "", nullptr},  // 0
    { 0, 1, 255,   0, 1, "", nullptr},  // 1
    { 0, 1,   0,   0, 1, "", nullptr},  // 2
    { 5, 1, 255,   0, 0, "underwater", nullptr},  // 3
    { 4, 2, 255,   0, 0, "copterig", nullptr},  // 4
    { 4, 2, 255,   0, 0, "cutterig", nullptr},  // 5
    { 4, 2, 255,   0, 0, "crotrig", nullptr},  // 6
    { 1, 1, 255,   0, 0, "explode", nullptr},  // 7
    { 1, 1, 128, 256, 0, "explode2", nullptr},  // 8
    { 1, 3, 255,   0, 0, "crustest", nullptr},  // 9
    { 1, 2,   0,   0, 0, "collis", nullptr},  // 10
    { 2, 1,  20,   0, 0, "shot0", nullptr},  // 11
    { 2, 1,  20,   0, 0, "shot1", nullptr},  // 12
    { 3, 1,  20,   0, 0, "shot2", nullptr},  // 13
    {14, 2,  20,   0, 0, "shot3", nullptr},  // 14
    {14, 1,  20,   0, 0, "shot4", nullptr},  // 15
    { 6, 1,  20,   0, 0, "shot5", nullptr},  // 16
    { 3, 2,  20,   0, 0, "shot6", nullptr},  // 17
    { 9, 1,   0,   0, 0, "select0", nullptr},  // 18
    { 9, 1,   0,   0, 0, "select1", nullptr},  // 19
    { 9, 1,   0,   0, 0, "select2", nullptr},  // 20
    { 6, 2, 255,   0, 1, "event0", nullptr},  // 21
    { 6, 2, 255,   0, 1, "event1", nullptr},  // 22
    { 6, 2, 255,   0, 1, "event2", nullptr},  // 23
    { 6, 2, 255,   0, 1, "event3", nullptr},  // 24
    { 6, 2, 255,   0, 1, "event4", nullptr},  // 25
    { 6, 2, 255,   0, 1, "event5", nullptr},  // 26
    { 8, 2, 255,   0, 1, "door", nullptr},  // 27
    { 8, 1, 255,   0, 0, "passage", nullptr},  // 28
    { 9, 1,   0,   0, 0, "pick", nullptr},  // 29
    { 9, 1,   0,   0, 0, "drop", nullptr},  // 30
    {10, 2,   0,   0, 0, "crack", nullptr},  // 31
    {11, 1, 255,   0, 1, "global", nullptr},  // 32
    {12, 1, 128,   0, 1, "mushroom", nullptr},  // 33
    {13, 1,   0,   0, 0, "item", nullptr},  // 34
    { 1, 3,   0,   0, 0, "hit", nullptr},  // 35
    {15, 3,   0,   0, 0, "kidpull", nullptr},  // 36
    {15, 2, 255,   0, 0, "kidpush", nullptr},  // 37
    {15, 1, 255,   0, 0, "ghorb", nullptr},  // 38
    {15, 1, 255,   0, 0, "machotine", nullptr},  // 39
    {15, 1, 255,   0, 0, "repair", nullptr},  // 40
    {15, 1, 255,   0, 0, "shield", nullptr},  // 41
    {15, 1, 255,   0, 0, "spiral", nullptr},  // 42
    {15, 1, 255,   0, 0, "rigs", nullptr},  // 43
    {15, 1,   0,   0, 1, "crash", nullptr},  // 44
    {13, 2, 255,   0, 0, "horde", nullptr},  // 45
    {10, 0, 255, 256, 0, "cycle", nullptr},  // 46
    { 8, 1, 255,   0, 0, "failedpass", nullptr},  // 47
    { 1, 4, 255,   0, 0, "shock0", nullptr},  // 48
    { 1, 4, 255,   0, 0, "shock1", nullptr},  // 49
    { 1, 4, 255,   0, 0, "shock2", nullptr},  // 50
    { 1, 4, 255,   0, 0, "shock3", nullptr},  // 51
    { 1, 4, 255,   0, 0, "shock4", nullptr},  // 52
    { 1, 4, 255,   0, 0, "shock5", nullptr},  // 53
    {10, 1, 255, 256, 0, "success", nullptr},  // 54
    {10, 1, 255, 256, 0, "failed", nullptr},  // 55
    {12, 1,  64,   0, 1, "thunder", nullptr},  // 56
    {10, 1, 255,   0, 1, "toggle", nullptr},  // 57
    { 7, 1, 128,   0, 1, "bolt", nullptr},  // 58
    { 7, 2, 255,   0, 1, "acid", nullptr},  // 59
    {10, 1, 255,   0, 1, "checkpoint", nullptr},  // 60
    {10, 2, 255,   0, 1, "swamp", nullptr},  // 61
    { 7, 2, 255,   0, 1, "tear", nullptr},  // 62
    {10, 1, 255,   0, 1, "hideout", nullptr},  // 63
    { 7, 3, 255,   0, 1, "grow", nullptr},  // 64
    { 0, 1, 255,   0, 2, "noise", nullptr},  // 65
    { 2, 1,   0,   0, 2, "talk0", nullptr},  // 66
    { 3, 1,   0,   0, 2, "talk01", nullptr},  // 67
    { 4, 1,   0,   0, 2, "talk02", nullptr},  // 68
    { 2, 1,   0,   0, 2, "talk1", nullptr},  // 69
    { 3, 1,   0,   0, 2, "talk11", nullptr},  // 70
    { 4, 1,   0,   0, 2, "talk12", nullptr},  // 71
    { 2, 1,   0,   0, 2, "talk2", nullptr},  // 72
    { 3, 1,   0,   0, 2, "talk21", nullptr},  // 73
    { 4, 1,   0,   0, 2, "talk22", nullptr},  // 74
    {11, 1, 255,   0, 2, "window", nullptr},  // 75
    { 5, 1, 255,   0, 2, "outin", nullptr},  // 76
    { 6, 1, 255,   0, 2, "swarm", nullptr},  // 77
    {13, 1, 255,   0, 2, "angry", nullptr},  // 78
    {14, 1, 255,   0, 2, "getout", nullptr},  // 79
    { 1, 1, 255,   0, 2, "gate", nullptr},  // 80
    { 6, 1, 255,   0, 2, "step0", nullptr},  // 81
    { 7, 1, 255,   0, 2, "step1", nullptr},  // 82
    { 8, 1, 255,   0, 2, "step2", nullptr},  // 83
    {12, 1, 255,   0, 2, "hand", nullptr},  // 84
    { 6, 1, 255,   0, 2, "scratch0", nullptr},  // 85
    { 7, 1, 255,   0, 2, "scratch1", nullptr},  // 86
    { 8, 1, 255,   0, 2, "clap", nullptr},  // 87
    { 1, 2, 128,   0, 0, "messiah", nullptr},  // 88
    { 1, 2, 255,   0, 0, "sign", nullptr},  // 89
    { 1, 2, 255,   0, 0, "boot", nullptr},  // 90
    { 1, 1, 255,   0, 0, "larva", nullptr},  // 91
    {10, 0, 255,   0, 0, "endcycle", nullptr},  // 92
    {11, 1, 255,   0, 0, "revive", nullptr},  // 93
    {11, 1, 255,   0, 0, "revive2", nullptr},  // 94
    { 1, 3, 255,   0, 0, "thru", nullptr},  // 95
    {15, 1, 255,   0, 0, "discharge", nullptr},  // 96
    { 1, 2, 255,   0, 0, "function", nullptr},  // 97
    { 1, 2, 255,   0, 0, "resize", nullptr},  // 98
    { 1, 2, 255,   0, 0, "barrier", nullptr},  // 99
    { 1, 2, 255,   0, 0, "cloak", nullptr},  // 100
    { 1, 2, 255,   0, 0, "beebsospy", nullptr},  // 101
    { 1, 2,   0,   0, 0, "fire", nullptr},  // 102
    { 8, 1, 255,   0, 1, "spobs", nullptr},  // 103
    { 9, 1,   0,   0, 0, "beep", nullptr},  // 104
    { 1, 4, 255,   0, 0, "damage", nullptr},  // 105
    { 2, 1,  20,   0, 0, "shot", nullptr},  // 106
};

// One row per engine set: the first name goes to SOUND_ENGINE, the second to SOUND_ENGINE_STOP,
// which soundStop plays when the engine sound ends.
const char* const soundEngineNames[SoundEngineSets][2] = {
    {"raffa", "raffa2"}, {"light", "light2"},     {"microbus", "microbus2"}, {"ATW", "ATW2"},
    {"truck", "truck2"}, {"special", "special2"}, {"copter", "copter2"},
};

// While this is 0, soundOn, soundOff and soundSetVolume do nothing, so effectsOn cannot be raised
// through soundOn.
int soundAvailable = 0;
// Gate for soundPlay and soundStop. soundOff clears it and soundOn sets it again, which brackets
// the loading and freeing of samples.
int effectsOn = 0;
int soundMuted = 0;
int effectsVolume = 256;
// Gain for the rows on channel 9, such as "select0" and "pick"; the other rows use effectsVolume.
int channel9Volume = 256;
int mechanicalSounds = 0;
int backgroundSounds = 0;
int stereoPanning = 0;
int loopRequest = 0;
int loopPlaying = 0;
// The three variant counts are taken from the loaded samples at the end of soundLoadEffects.
int eventVariants = 0;
int stepVariants = 0;
int scratchVariants = 0;

namespace {

constexpr const char* CommonEffects = "resource/sound/effects";
// Reached at a distance of 1250 map units, since 1250 * 8 = 10000.
constexpr int PanLimit = 10000;

bool validId(int id) { return id >= 0 && id < SOUND_COUNT; }

// Tests the upper bound only, so the id must already be known to be 0 or more.
bool engineRow(int id) { return id <= SOUND_ENGINE_STOP; }

// Probes a file before loadRow is called, because loadRow gives up the old sample first; a file
// that cannot be opened thus leaves the row as it was.
bool canOpen(const std::string& file) {
    FILE* f = std::fopen(file.c_str(), "rb");
    if (!f)
        return false;
    std::fclose(f);
    return true;
}

void releaseRow(SoundEffect& row) {
    if (row.sample)
        soundLayer.release(row.sample);
    // A null sample is how the rest of the code recognises a row that is not loaded, so the
    // pointer must not outlive the release.
    row.sample = nullptr;
}

void loadRow(SoundEffect& row, const std::string& file) {
    // The load below writes through the same pointer, so the old sample has to be released before
    // its address is overwritten.
    releaseRow(row);
    soundLayer.load(file.c_str(), &row.sample);
}

// Both ends are included. The result is a number of samples, not the highest loaded index: with
// only the first and third of a group loaded it is 2.
int loadedAmong(int first, int last) {
    int n = 0;
    for (int i = first; i <= last; i++)
        n += soundTable[i].sample != nullptr;
    return n;
}

// The argument is a bit mask, so rows of class 0 never match and stay loaded. Channels are stopped
// before the samples go, and soundOn then raises the flag that soundOff cleared.
void freeClass(int soundClass) {
    soundOff();
    for (SoundEffect& row : soundTable)
        if (row.soundClass & soundClass)
            releaseRow(row);
    soundOn(0);
}

// The layer's pan for a signed x distance (8 pan units per map unit, positive distances to the left);
// a distance past the layer's range stays at the side.
int panFromDistance(int distance) {
    // The 64-bit product keeps large distances from overflowing before the clamp. A distance of
    // 100 gives -800; a distance of -2000 gives 16000, which becomes 10000.
    long long pan = -8LL * distance;
    if (pan < -PanLimit)
        return -PanLimit;
    if (pan > PanLimit)
        return PanLimit;
    return int(pan);
}

}  // namespace

// Walks the whole table and loads each row whose file can be opened. A row without such a file
// keeps its present sample unless the reload step released it, so with reload a world-class effect
// cannot carry over from the directory used before.
void soundLoadEffects(const char* directory, int reload) {
    soundOff();
    const std::string dir = directory ? directory : "";
    for (int i = 0; i < SOUND_COUNT; i++) {
        SoundEffect& row = soundTable[i];
        // Comes before the file checks, so the old sample goes even when nothing replaces it.
        if (reload && (row.soundClass & SoundClassWorld))
            releaseRow(row);
        std::string file;
        if (engineRow(i)) {
            // The engine set always comes from the common directory, and only with mechanical sounds on.
            if (!mechanicalSounds || !row.name[0])
                continue;
            file = std::string(CommonEffects) + "/" + row.name + ".wav";
        } else {
            file = dir + "/" + row.name + ".wav";
        }
        if (canOpen(file))
            loadRow(row, file);
    }
    soundOn(0);
    // The counts must follow the loop, when the new samples are in place.
    eventVariants = loadedAmong(SOUND_EVENT0, SOUND_EVENT5);
    stepVariants = loadedAmong(SOUND_STEP0, SOUND_STEP2);
    scratchVariants = loadedAmong(SOUND_SCRATCH0, SOUND_SCRATCH1);
}

// Puts the names of an engine set into the table and, with mechanical sounds on, loads the samples
// at once. A set outside the range changes nothing.
void soundSelectEngine(int set) {
    if (set < 0 || set >= SoundEngineSets)
        return;
    // The names are stored even with mechanical sounds off, so a later soundLoadEffects with them
    // on picks up the chosen engine.
    soundTable[SOUND_ENGINE].name = soundEngineNames[set][0];
    soundTable[SOUND_ENGINE_STOP].name = soundEngineNames[set][1];
    if (!mechanicalSounds)
        return;
    for (int i = SOUND_ENGINE0; i <= SOUND_ENGINE_STOP; i++) {
        SoundEffect& row = soundTable[i];
        if (!row.name[0])
            continue;
        const std::string file = std::string(CommonEffects) + "/" + row.name + ".wav";
        if (!canOpen(file))
            continue;
        // loadRow releases the old sample, which may still be playing on this channel, so the
        // channel is stopped first.
        soundLayer.stop(row.channel);
        loadRow(row, file);
    }
}

void soundEnginePitch(int level) {
    if (level < 1 || level > 10)
        return;
    // Level 1 gives 46100 and level 10 gives 64100. A row without a sample is passed over.
    for (int i : {SOUND_ENGINE, SOUND_ENGINE_STOP})
        if (soundTable[i].sample)
            soundLayer.setFrequency(soundTable[i].sample, 44100 + 2000 * level);
}

// The pan argument is a signed map distance, not a layer pan value. The call does nothing when the
// id is out of range, effects are off or the row has no sample.
void soundPlay(SoundID id, int loop, int pan) {
    if (!validId(id) || !effectsOn)
        return;
    SoundEffect& row = soundTable[id];
    if (!row.sample)
        return;
    // Looping can come from the table row or from the caller; a zero loop argument does not remove
    // flags the row already has.
    const int flags = row.flags | (loop ? XSoundFlagLoop : 0);
    // Gain is set at each play because soundSetVolume only stores the numbers, so a new volume
    // reaches a sample here.
    soundLayer.setGain(row.sample, row.channel == 9 ? channel9Volume : effectsVolume);
    // The layer is called directly because soundStop would also start the SOUND_ENGINE_STOP
    // sample.
    if (mechanicalSounds && id == SOUND_ENGINE)
        soundLayer.stop(row.channel);
    if (stereoPanning)
        soundLayer.setPan(row.channel, panFromDistance(pan));
    soundLayer.play(row.sample, row.channel, row.priority, row.mode, flags);
}

void soundStop(SoundID id) {
    if (!validId(id) || !effectsOn)
        return;
    // Only the channel is passed on, and rows share channels: stopping "explode" stops channel 1,
    // which "hit" and "damage" use too.
    soundLayer.stop(soundTable[id].channel);
    // Stopping the engine is followed by its closing sound, played once and with distance 0.
    if (mechanicalSounds && id == SOUND_ENGINE && soundTable[SOUND_ENGINE_STOP].sample)
        soundPlay(SOUND_ENGINE_STOP, 0, 0);
}

// Stops the channels and lowers effectsOn but leaves soundAvailable alone, so soundOn can undo it.
// If effects are already off, the channels are not touched.
void soundOff() {
    if (!soundAvailable || !effectsOn)
        return;
    for (int c = 0; c < SoundChannels; c++)
        soundLayer.stop(c);
    effectsOn = 0;
    loopPlaying = 0;
}

// Only raises the flag; sounds stopped by soundOff are not started again. The argument is ignored.
void soundOn(int) {
    if (soundAvailable && !effectsOn)
        effectsOn = 1;
}

// Stores the value without a range check; soundGameStart limits it to 0..256 before calling.
void soundSetVolume(int volume) {
    if (!soundAvailable)
        return;
    effectsVolume = volume;
    channel9Volume = volume;
}

void soundFreeWorld() { freeClass(SoundClassWorld); }

void soundFreeEscave() { freeClass(SoundClassTown); }

// A trigger value of 0 means on, hence the comparisons. This only sets switches: engine samples
// are loaded by a soundLoadEffects or soundSelectEngine call made after mechanicalSounds is on.
void soundApplyOptions(int panningTrig, int mechanicalTrig, int backgroundTrig) {
    stereoPanning = panningTrig == 0;
    mechanicalSounds = mechanicalTrig == 0;
    backgroundSounds = backgroundTrig == 0;
}

// Applies the saved sound switch and volume. A nonzero soundTrig means sound off, and the
// soundMuted it sets makes later calls return at the first test.
void soundGameStart(int soundTrig, int volumeValue, int volumeMax) {
    if (!soundAvailable || soundMuted)
        return;
    if (soundTrig) {
        // Must run before soundAvailable is cleared, since soundOff returns early without it and
        // the channels would play on.
        soundOff();
        soundMuted = 1;
        effectsOn = 0;
        soundAvailable = 0;
        return;
    }
    // The values come from the saved options: a scroller without a range leaves the volume as it is,
    // and the result stays within 0..256.
    if (volumeMax <= 0)
        return;
    // Scales to 256 steps: 75 of 100 gives 192, and 150 of 100 gives 384, cut to 256 below. The
    // product is 64-bit because an int would overflow for values above 8388607.
    long long volume = static_cast<long long>(volumeValue) * 256 / volumeMax;
    soundSetVolume(int(volume < 0 ? 0 : volume > 256 ? 256 : volume));
}

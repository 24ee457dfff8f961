// The program on a damaged copy of the sample resource tree: each file removed or cut short ends the run with
// the fatal record of that file in "logfile.txt" and exit status 1, never with a crash.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "fixtures/sample_tree.h"
#include "fixtures/tempdir.h"

namespace fs = std::filesystem;

namespace {

enum class Damage { Removed, Truncated };

struct DamageCase {
    const char* file;
    Damage damage;
    const char* log;  // the whole of "logfile.txt": the record's first line and its subject line
};

const DamageCase damageCases[] = {
    {"road.fnt", Damage::Removed, "Abbort: CREATE/OPEN FAILURE code:1 val:0\nSubj:File name:road.fnt\n"},
    {"zfont.fnt", Damage::Truncated, "Abbort: Bad font file code:1 val:1028\nSubj:zfont.fnt\n"},
    {"item.prm", Damage::Removed, "Abbort: CREATE/OPEN FAILURE code:1 val:0\nSubj:File name:item.prm\n"},
    {"common.prm", Damage::Removed, "Abbort: CREATE/OPEN FAILURE code:1 val:0\nSubj:File name:common.prm\n"},
    {"resource/m3d/mechous/default.prm", Damage::Removed,
     "Abbort: CREATE/OPEN FAILURE code:1 val:0\nSubj:File name:resource/m3d/mechous/default.prm\n"},
    {"resource/m3d/mechous/box.m3d", Damage::Truncated, "Abbort: C3D - unexpected end of file code:1 val:1720\nSubj:"},
    {"bunches.prm", Damage::Truncated, "Abbort: Wrong Parameter File code:1 val:-1\nSubj:bunches.prm\n"},
    {"resource/pal/objects.pal", Damage::Truncated,
     "Abbort: Incorrect palette size code:1 val:384\nSubj:resource/pal/objects.pal\n"},
    {"game.lst", Damage::Removed, "Abbort: CREATE/OPEN FAILURE code:1 val:0\nSubj:File name:game.lst\n"},
    // Cut inside a shot record, before its "ShowID".
    {"game.lst", Damage::Truncated, "Abbort: Parser: Name not found code:1 val:0\nSubj:ShowID\n"},
    {"jungle.lst", Damage::Removed, "Abbort: CREATE/OPEN FAILURE code:1 val:0\nSubj:File name:jungle.lst\n"},
    {"device.lst", Damage::Removed, "Abbort: CREATE/OPEN FAILURE code:1 val:0\nSubj:File name:device.lst\n"},
    {"resource/crypts/crypt0.vlc", Damage::Truncated, "Abbort: Bad CryptList Format code:1 val:-1\nSubj:"},
    {"resource/actint/fonts/cfont00.bml", Damage::Removed,
     "Abbort: CREATE/OPEN FAILURE code:1 val:0\nSubj:File name:resource/actint/fonts/cfont00.bml\n"},
    {"resource/actint/fonts/sfont07.bml", Damage::Truncated,
     "Abbort: Bad font file code:1 val:-1\nSubj:resource/actint/fonts/sfont07.bml\n"},
    {"wrlds.dat", Damage::Removed, "Abbort: CREATE/OPEN FAILURE code:1 val:0\nSubj:File name:wrlds.dat\n"},
    {"resource/worlds/w0/world.ini", Damage::Removed,
     "Abbort: CREATE/OPEN FAILURE code:1 val:0\nSubj:File name:resource/worlds/w0/world.ini\n"},
    {"resource/worlds/w0/output.vmc", Damage::Truncated,
     "Abbort: Wrong compression code:1 val:-1\nSubj:resource/worlds/w0/output.vmc\n"},
    {"resource/worlds/w0/output.vpr", Damage::Truncated,
     "Abbort: Incorrect VPR size code:1 val:-1\nSubj:resource/worlds/w0/output.vpr\n"},
    {"resource/bml/mole.bml", Damage::Truncated, "Abbort: Bad mole image file code:1 val:515\nSubj:resource/bml/mole.bml\n"},
    {"resource/worlds/w0/level.lst", Damage::Removed,
     "Abbort: CREATE/OPEN FAILURE code:1 val:0\nSubj:File name:resource/worlds/w0/level.lst\n"},
    {"resource/bml/sign.fnt", Damage::Removed,
     "Abbort: CREATE/OPEN FAILURE code:1 val:0\nSubj:File name:resource/bml/sign.fnt\n"},
    // The value is the size of what is left of the file.
    {"resource/bml/sign.fnt", Damage::Truncated, "Abbort: Bad sign font file code:1 val:7\nSubj:resource/bml/sign.fnt\n"},
    {"resource/mlvot/bugtrl3.vot", Damage::Removed,
     "Abbort: CREATE/OPEN FAILURE code:1 val:0\nSubj:File name:resource/mlvot/bugtrl3.vot\n"},
    {"resource/mlvot/exptrl1.vot", Damage::Truncated, "Abbort: ML-VOT invalid format code:1 val:-1\nSubj:"},
    {"resource/mlvot/fgrib1.vot", Damage::Truncated, "Abbort: ML-VOT invalid format code:1 val:-1\nSubj:"},
    {"resource/worlds/w0/data.vot/mound.vot", Damage::Truncated,
     "Abbort: ML-VOT invalid format code:1 val:-1\nSubj:"},
    {"resource/worlds/w0/data.vot/snstable.vlc", Damage::Truncated,
     "Abbort: Wrong VLC format code:1 val:-1\nSubj:"},
    {"resource/worlds/w0/track01", Damage::Removed,
     "Abbort: CREATE/OPEN FAILURE code:1 val:0\nSubj:File name:resource/worlds/w0/track01\n"},
    {"resource/worlds/w0/track01", Damage::Truncated, "Abbort: Bad Track File code:1 val:-1\nSubj:"},
    {"resource/worlds/w0/location.lst", Damage::Removed,
     "Abbort: CREATE/OPEN FAILURE code:1 val:0\nSubj:File name:resource/worlds/w0/location.lst\n"},
    // Cut in the middle of the town gates' engines.
    {"resource/worlds/w0/location.lst", Damage::Truncated, "Abbort: Parser: Name not found code:1 val:-1\nSubj:StartAngle\n"},
    // Without the sensor table the engines find none of their sensors (the door's count of links is checked first).
    {"resource/worlds/w0/data.vot/snstable.vlc", Damage::Removed, "Abbort: Bad Location code:1 val:-1\nSubj:NumSensorLink\n"},
};

struct RunResult {
    int exitCode = -1;
    int signal = 0;
};

// Starts the English program in `dir`, headless; a run still going after two minutes (it reached the game
// frame) is stopped and reported as killed.
RunResult runProgram(const std::string& dir) {
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0)
            _exit(127);
        if (!std::freopen("/dev/null", "w", stdout))
            _exit(126);
        setenv("ASAN_OPTIONS", "detect_leaks=0:abort_on_error=1", 1);
        alarm(120);
        execl(TOVRELS_PROGRAM, TOVRELS_PROGRAM, static_cast<char*>(nullptr));
        _exit(125);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    RunResult r;
    if (WIFEXITED(status))
        r.exitCode = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        r.signal = WTERMSIG(status);
    return r;
}

TEST(DamagedTree, EachDamageEndsWithTheFileFatalRecord) {
    fixtures::TempDir tree;
    fixtures::writeSampleTree(tree.path());
    for (const DamageCase& c : damageCases) {
        SCOPED_TRACE(std::string(c.file) + (c.damage == Damage::Removed ? " removed" : " truncated"));
        fixtures::TempDir copy;
        fs::copy(tree.path(), copy.path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        const fs::path target = fs::path(copy.path()) / c.file;
        ASSERT_TRUE(fs::exists(target));
        if (c.damage == Damage::Removed)
            fs::remove(target);
        else
            fs::resize_file(target, fs::file_size(target) / 2);

        const RunResult r = runProgram(copy.path());
        EXPECT_EQ(r.signal, 0);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(fixtures::readFile(copy.file("logfile.txt")), c.log);
    }
}

}  // namespace

// The program on a damaged copy of the sample resource tree: each file removed, cut short or changed ends the run
// with the fatal record of that file in "logfile.txt" and exit status 1, never with a crash. The player takes the
// case's way through the menus so that the file is read: Return in the main menu ("New game"), so that the files of
// the game are read too, and, for the in-game menu's files, Escape once the vehicle drives; "Options" for the
// settings screens; the leave key (F10) for the exit picture. A damaged "options.dat", field by field, is no fatal
// damage: the game takes each value only when its screen can show it and otherwise keeps the option's own.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cctype>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include <SDL.h>

#include <cstdio>
#include <cstring>

#include "core/edition.h"
#include "fixtures/sample_game_run.h"
#include "fixtures/child.h"
#include "fixtures/key_press.h"
#include "fixtures/sample_game_steps.h"
#include "fixtures/sample_menu_script.h"
#include "fixtures/sample_tree_copy.h"
#include "fixtures/tempdir.h"
#include "core/controls.h"
#include "lib/zurur/xevent.h"
#include "lib/zurur/xgame.h"
#include "lib/zurur/xrto.h"
#include "core/world_open.h"
#include "interface/aci_dispatcher.h"
#include "menus/aci_turbo.h"
#include "menus/iscreen_game.h"
#include "menus/iscreen_options.h"
#include "menus/iscreen_records.h"
#include "units/action_dispatcher.h"
#include "units/tovrel_unit.h"

namespace fs = std::filesystem;

namespace {

enum class Damage { Removed, Truncated, Signature };

// What the player does once the main menu is up.
enum class MenuRoute {
    NewGame,     // Return on "New game": the game starts
    InGameMenu,  // "New game", then Escape once the vehicle drives: the in-game menu opens
    TownMenu,    // "New game", then Escape on the first town's square: the in-game menu opens over the town
    Options,     // Down to "Options" and Return: the menu scrolls to the Sound screen
    LeaveKey,    // the leave key (F10) held: the program leaves through the exit picture
};

struct DamageCase {
    const char* file;
    Damage damage;
    const char* log;  // the whole of "logfile.txt": the record's first line and its subject line
    MenuRoute route = MenuRoute::NewGame;
};

// Shown in the test list instead of the record's bytes.
void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.file; }

const DamageCase damageCases[] = {
    {"resource/iscreen/oftr.scb", Damage::Removed,
     "Abbort: CREATE/OPEN FAILURE code:1 val:0\nSubj:File name:resource/iscreen/oftr.scb\n"},
    {"resource/iscreen/oftr.scb", Damage::Signature, "Abbort: Wrong bscript file code:1 val:0\nSubj:resource/iscreen/oftr.scb\n"},
    {"resource/iscreen/fonts/hfont00.fnh", Damage::Removed,
     "Abbort: CREATE/OPEN FAILURE code:1 val:0\nSubj:File name:resource/iscreen/fonts/hfont00.fnh\n"},
    {"resource/iscreen/mainmenu.pal", Damage::Truncated,
     "Abbort: Incorrect palette size code:1 val:384\nSubj:resource/iscreen/mainmenu.pal\n"},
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
    // Cut inside a shot record, right after its "ShowID", before the look's name.
    {"game.lst", Damage::Truncated, "Abbort: Bad Name 2 Int code:1 val:-1\nSubj:\n"},
    {"jungle.lst", Damage::Removed, "Abbort: CREATE/OPEN FAILURE code:1 val:0\nSubj:File name:jungle.lst\n"},
    {"device.lst", Damage::Removed, "Abbort: CREATE/OPEN FAILURE code:1 val:0\nSubj:File name:device.lst\n"},
    {"resource/crypts/crypt0.vlc", Damage::Truncated, "Abbort: Bad CryptList Format code:1 val:-1\nSubj:"},
    // Cut inside its third waypoint, read when the first world opens.
    {"resource/crypts/skyfarmer.vlc", Damage::Truncated, "Abbort: Bad SkyFarmer Way Point Format code:1 val:-1\nSubj:"},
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
    {"resource/worlds/w0/location.lst", Damage::Truncated, "Abbort: Parser: Name not found code:1 val:-1\nSubj:ActiveTime\n"},
    // Without the sensor table the engines find none of their sensors (the door's count of links is checked first).
    {"resource/worlds/w0/data.vot/snstable.vlc", Damage::Removed, "Abbort: Bad Location code:1 val:-1\nSubj:NumSensorLink\n"},
    // The dialogue container is read at the end of the game's start.
    {"diagen_eng.text", Damage::Removed, "Abbort: CREATE/OPEN FAILURE code:1 val:0\nSubj:File name:diagen_eng.text\n"},
    // Cut in half: the entries behind the cut (the room list is the last one) are missing.
    {"diagen_eng.text", Damage::Truncated, "Abbort: FileBox: entry not found code:1 val:-1\nSubj:data/room.lst\n"},
    // The files of the main menu, the interface, the town screens and the in-game menu: scripts, fonts, cursors,
    // pictures and palettes. The menu's bitmap font has no header (its height is its size / 256), so only its removal
    // is a damage; a script cut where its data runs out ends as at its end code, so the in-game menu's script is
    // removed (the interface's, cut in a grid, fails).
    {"resource/iscreen/fonts/sfont00.fnt", Damage::Removed,
     "Abbort: CREATE/OPEN FAILURE code:1 val:0\nSubj:File name:resource/iscreen/fonts/sfont00.fnt\n"},
    {"resource/iscreen/mouse.bml", Damage::Truncated,
     "Abbort: Bad picture file code:1 val:-1\nSubj:resource/iscreen/mouse.bml\n"},
    {"resource/actint/800x600/mouse.bml", Damage::Removed,
     "Abbort: CREATE/OPEN FAILURE code:1 val:0\nSubj:File name:resource/actint/800x600/mouse.bml\n"},
    {"resource/iscreen/mainmenu.vmc", Damage::Truncated,
     "Abbort: Wrong compression code:1 val:-1\nSubj:resource/iscreen/mainmenu.vmc\n"},
    {"resource/iscreen/mainmenu.ini", Damage::Removed,
     "Abbort: CREATE/OPEN FAILURE code:1 val:0\nSubj:File name:resource/iscreen/mainmenu.ini\n"},
    {"resource/iscreen/about.txt", Damage::Truncated,
     "Abbort: Bad packed file code:1 val:-1\nSubj:resource/iscreen/about.txt\n"},
    // Cut in half: the half ends inside the items' function menus, before the towns' locations.
    {"resource/actint/aci_hi.scb", Damage::Truncated, "Abbort: Unexpected end of script... code:1 val:37972\nSubj:"},
    {"resource/actint/acs_low.scb", Damage::Removed,
     "Abbort: CREATE/OPEN FAILURE code:1 val:0\nSubj:File name:resource/actint/acs_low.scb\n"},
    {"resource/actint/fonts/cfont01.bml", Damage::Truncated,
     "Abbort: Bad font file code:1 val:-1\nSubj:resource/actint/fonts/cfont01.bml\n"},
    {"resource/actint/fonts/cfont02.bml", Damage::Truncated,
     "Abbort: Bad font file code:1 val:-1\nSubj:resource/actint/fonts/cfont02.bml\n"},
    {"resource/actint/fonts/cfont03.bml", Damage::Truncated,
     "Abbort: Bad font file code:1 val:-1\nSubj:resource/actint/fonts/cfont03.bml\n"},
    {"resource/actint/fonts/sfont00.bml", Damage::Truncated,
     "Abbort: Bad font file code:1 val:-1\nSubj:resource/actint/fonts/sfont00.bml\n"},
    {"resource/actint/fonts/sfont01.bml", Damage::Truncated,
     "Abbort: Bad font file code:1 val:-1\nSubj:resource/actint/fonts/sfont01.bml\n"},
    {"resource/actint/fonts/sfont02.bml", Damage::Truncated,
     "Abbort: Bad font file code:1 val:-1\nSubj:resource/actint/fonts/sfont02.bml\n"},
    {"resource/actint/fonts/sfont03.bml", Damage::Truncated,
     "Abbort: Bad font file code:1 val:-1\nSubj:resource/actint/fonts/sfont03.bml\n"},
    {"resource/actint/fonts/sfont04.bml", Damage::Truncated,
     "Abbort: Bad font file code:1 val:-1\nSubj:resource/actint/fonts/sfont04.bml\n"},
    {"resource/actint/fonts/sfont05.bml", Damage::Truncated,
     "Abbort: Bad font file code:1 val:-1\nSubj:resource/actint/fonts/sfont05.bml\n"},
    {"resource/actint/fonts/sfont06.bml", Damage::Truncated,
     "Abbort: Bad font file code:1 val:-1\nSubj:resource/actint/fonts/sfont06.bml\n"},
    {"resource/actint/640x480/hfonts/font00.fnc", Damage::Truncated,
     "Abbort: Bad HFont data... code:1 val:-1\nSubj:resource/actint/640x480/hfonts/font00.fnc\n",
     MenuRoute::InGameMenu},
    {"resource/actint/640x480/hfonts/font01.fnc", Damage::Truncated,
     "Abbort: Bad HFont data... code:1 val:-1\nSubj:resource/actint/640x480/hfonts/font01.fnc\n",
     MenuRoute::InGameMenu},
    {"resource/actint/640x480/acs/panel.bmo", Damage::Truncated,
     "Abbort: Bad picture file code:1 val:-1\nSubj:resource/actint/640x480/acs/panel.bmo\n", MenuRoute::InGameMenu},
    {"resource/actint/800x600/panel.bmp", Damage::Truncated,
     "Abbort: Bad picture file code:1 val:-1\nSubj:resource/actint/800x600/panel.bmp\n"},
    {"resource/actint/800x600/rim.xbm", Damage::Truncated,
     "Abbort: Bad XBM file code:1 val:-1\nSubj:resource/actint/800x600/rim.xbm\n"},
    {"resource/actint/800x600/buttons/panel_map.bml", Damage::Truncated,
     "Abbort: Bad picture file code:1 val:-1\nSubj:resource/actint/800x600/buttons/panel_map.bml\n"},
    {"resource/actint/800x600/buttons/panel_menu.bml", Damage::Truncated,
     "Abbort: Bad picture file code:1 val:-1\nSubj:resource/actint/800x600/buttons/panel_menu.bml\n"},
    {"resource/actint/800x600/buttons/panel_mode.bml", Damage::Truncated,
     "Abbort: Bad picture file code:1 val:-1\nSubj:resource/actint/800x600/buttons/panel_mode.bml\n"},
    {"resource/actint/800x600/ind_data/back.bmp", Damage::Truncated,
     "Abbort: Bad picture file code:1 val:-1\nSubj:resource/actint/800x600/ind_data/back.bmp\n"},
    {"resource/actint/800x600/ind_data/data.bml", Damage::Truncated,
     "Abbort: Bad picture file code:1 val:-1\nSubj:resource/actint/800x600/ind_data/data.bml\n"},
    {"resource/actint/800x600/ind_data/arrow.bml", Damage::Truncated,
     "Abbort: Bad picture file code:1 val:-1\nSubj:resource/actint/800x600/ind_data/arrow.bml\n"},
    {"resource/actint/800x600/items/gun.bmp", Damage::Truncated,
     "Abbort: Bad picture file code:1 val:-1\nSubj:resource/actint/800x600/items/gun.bmp\n"},
    {"resource/actint/800x600/items/ammo.bmp", Damage::Truncated,
     "Abbort: Bad picture file code:1 val:-1\nSubj:resource/actint/800x600/items/ammo.bmp\n"},
    {"resource/actint/800x600/items/cirt.bmp", Damage::Truncated,
     "Abbort: Bad picture file code:1 val:-1\nSubj:resource/actint/800x600/items/cirt.bmp\n"},
    {"resource/actint/800x600/items/crystal.bmp", Damage::Truncated,
     "Abbort: Bad picture file code:1 val:-1\nSubj:resource/actint/800x600/items/crystal.bmp\n"},
    {"resource/actint/800x600/items/letter.bmp", Damage::Truncated,
     "Abbort: Bad picture file code:1 val:-1\nSubj:resource/actint/800x600/items/letter.bmp\n"},
    {"resource/actint/800x600/items/crate.bmp", Damage::Removed,
     "Abbort: CREATE/OPEN FAILURE code:1 val:0\nSubj:File name:resource/actint/800x600/items/crate.bmp\n"},
    {"resource/actint/800x600/shutters/gate_left.bmp", Damage::Truncated,
     "Abbort: Bad picture file code:1 val:-1\nSubj:resource/actint/800x600/shutters/gate_left.bmp\n"},
    {"resource/actint/800x600/shutters/gate_right.bmp", Damage::Removed,
     "Abbort: CREATE/OPEN FAILURE code:1 val:0\nSubj:File name:resource/actint/800x600/shutters/gate_right.bmp\n"},
    {"resource/actint/800x600/wmap/map0.bmp", Damage::Truncated,
     "Abbort: Bad picture file code:1 val:-1\nSubj:resource/actint/800x600/wmap/map0.bmp\n"},
    {"resource/actint/800x600/wmap/shape0.bmp", Damage::Truncated,
     "Abbort: Bad picture file code:1 val:-1\nSubj:resource/actint/800x600/wmap/shape0.bmp\n"},
    {"resource/actint/800x600/wmap/shape1.bmp", Damage::Truncated,
     "Abbort: Bad picture file code:1 val:-1\nSubj:resource/actint/800x600/wmap/shape1.bmp\n"},
    {"resource/actint/800x600/wmap/shape2.bmp", Damage::Truncated,
     "Abbort: Bad picture file code:1 val:-1\nSubj:resource/actint/800x600/wmap/shape2.bmp\n"},
    {"resource/actint/800x600/worlds_menu.bml", Damage::Truncated,
     "Abbort: Bad picture file code:1 val:-1\nSubj:resource/actint/800x600/worlds_menu.bml\n"},
    {"resource/actint/iscreen/matrix/mt00.bmp", Damage::Truncated,
     "Abbort: Bad picture file code:1 val:-1\nSubj:resource/actint/iscreen/matrix/mt00.bmp\n"},
    {"resource/iscreen/ldata/l0/escave.pal", Damage::Truncated,
     "Abbort: Incorrect palette size code:1 val:384\nSubj:resource/iscreen/ldata/l0/escave.pal\n"},
    {"resource/iscreen/ldata/l0/escave.vmc", Damage::Truncated,
     "Abbort: Wrong compression code:1 val:-1\nSubj:resource/iscreen/ldata/l0/escave.vmc\n"},
    {"resource/iscreen/ldata/l0/escave.ini", Damage::Removed,
     "Abbort: CREATE/OPEN FAILURE code:1 val:0\nSubj:File name:resource/iscreen/ldata/l0/escave.ini\n"},
    {"resource/iscreen/ldata/l0/gate.ml3", Damage::Truncated,
     "Abbort: ML-VOT invalid format code:1 val:-1\nSubj:"},
    {"resource/iscreen/ldata/l0/crates.mlp", Damage::Truncated,
     "Abbort: Bad aciML_ItemData::frameData... code:1 val:-1\nSubj:resource/iscreen/ldata/l0/crates.mlp\n"},
    {"resource/iscreen/ldata/l0/flag.ml3", Damage::Truncated, "Abbort: ML-VOT invalid format code:1 val:-1\nSubj:"},
    {"resource/iscreen/ldata/l0/door.ml3", Damage::Truncated, "Abbort: ML-VOT invalid format code:1 val:-1\nSubj:"},
    {"resource/iscreen/ldata/l0/head.ml3", Damage::Truncated, "Abbort: ML-VOT invalid format code:1 val:-1\nSubj:"},
    // The in-game menu over a town shows its own panel.
    {"resource/actint/640x480/acs/panel_town.bmo", Damage::Truncated,
     "Abbort: Bad picture file code:1 val:-1\nSubj:resource/actint/640x480/acs/panel_town.bmo\n", MenuRoute::TownMenu},
    // The shop's clip stands in for a missing one and is opened when the menu script is laid out; a cut-short
    // clip still opens, so only its removal is a damage (the record names no file).
    {"resource/video/empty.avi", Damage::Removed, "Abbort: Error video initialization code:1 val:-1\nSubj:"},
    // The volume scrollers' cell: its size is read when the menu script is laid out, its pixels when the Sound
    // screen comes up.
    {"resource/iscreen/cell.bmp", Damage::Removed,
     "Abbort: CREATE/OPEN FAILURE code:1 val:0\nSubj:File name:resource/iscreen/cell.bmp\n"},
    {"resource/iscreen/cell.bmp", Damage::Truncated,
     "Abbort: Bad picture file code:1 val:-1\nSubj:resource/iscreen/cell.bmp\n", MenuRoute::Options},
    // The exit picture and its palette, read when the leave key leaves the main menu. A missing picture is shown
    // as a black frame, so the picture is cut short (the value is the size of what is left); its palette is read
    // either way.
    {"resource/video/img/img6.bmp", Damage::Truncated,
     "Abbort: Bad picture file code:1 val:240002\nSubj:resource/video/img/img6.bmp\n", MenuRoute::LeaveKey},
    {"resource/video/img/img6.pal", Damage::Truncated,
     "Abbort: Incorrect palette size code:1 val:384\nSubj:resource/video/img/img6.pal\n", MenuRoute::LeaveKey},
    {"resource/video/img/img6.pal", Damage::Removed,
     "Abbort: CREATE/OPEN FAILURE code:1 val:0\nSubj:File name:resource/video/img/img6.pal\n", MenuRoute::LeaveKey},
};

// The Russian edition reads its own menu script, menu map, about text, interface scripts, panel, dialogue and exit
// picture; the other files are the English edition's.
const DamageCase russianDamageCases[] = {
    {"resource/iscreen/oftr2.scb", Damage::Removed,
     "Abbort: CREATE/OPEN FAILURE code:1 val:0\nSubj:File name:resource/iscreen/oftr2.scb\n"},
    {"resource/iscreen/oftr2.scb", Damage::Signature,
     "Abbort: Wrong bscript file code:1 val:0\nSubj:resource/iscreen/oftr2.scb\n"},
    {"resource/iscreen/mainmenu2.ini", Damage::Removed,
     "Abbort: CREATE/OPEN FAILURE code:1 val:0\nSubj:File name:resource/iscreen/mainmenu2.ini\n"},
    {"resource/iscreen/about2.txt", Damage::Truncated,
     "Abbort: Bad packed file code:1 val:-1\nSubj:resource/iscreen/about2.txt\n"},
    // Cut in half: the half ends inside the items' function menus, before the towns' locations.
    {"resource/actint/aci_hi2.scb", Damage::Truncated, "Abbort: Unexpected end of script... code:1 val:37978\nSubj:"},
    {"resource/actint/acs_low2.scb", Damage::Removed,
     "Abbort: CREATE/OPEN FAILURE code:1 val:0\nSubj:File name:resource/actint/acs_low2.scb\n"},
    {"resource/actint/800x600/panel2.bmp", Damage::Truncated,
     "Abbort: Bad picture file code:1 val:-1\nSubj:resource/actint/800x600/panel2.bmp\n"},
    {"diagen.text", Damage::Removed, "Abbort: CREATE/OPEN FAILURE code:1 val:0\nSubj:File name:diagen.text\n"},
    {"diagen.text", Damage::Truncated, "Abbort: FileBox: entry not found code:1 val:-1\nSubj:data/room.lst\n"},
    {"resource/video/img/img8.bmp", Damage::Truncated,
     "Abbort: Bad picture file code:1 val:240002\nSubj:resource/video/img/img8.bmp\n", MenuRoute::LeaveKey},
    {"resource/video/img/img8.pal", Damage::Truncated,
     "Abbort: Incorrect palette size code:1 val:384\nSubj:resource/video/img/img8.pal\n", MenuRoute::LeaveKey},
    {"resource/video/img/img8.pal", Damage::Removed,
     "Abbort: CREATE/OPEN FAILURE code:1 val:0\nSubj:File name:resource/video/img/img8.pal\n", MenuRoute::LeaveKey},
};

// The table of the program's edition.
std::vector<DamageCase> editionCases() {
    if (gameEdition.russian)
        return {std::begin(russianDamageCases), std::end(russianDamageCases)};
    return {std::begin(damageCases), std::end(damageCases)};
}

int fakeNow = 1000;
int fakeTicks() { return fakeNow; }
void fakeDelay(int ms) { fakeNow += ms > 0 ? ms : 1; }

MenuRoute route = MenuRoute::NewGame;

// The main menu's way: a step every 30 passes while the main menu runs (keys pressed while the menu fades in are
// dropped when it comes back). "New game" is selected when the menu starts: Return starts the game; for "Options",
// while no event of the script runs, Down moves the selection on until it stands there, then Return; the leave key
// is held from the first step on.
int menuPasses = 0;
void takeTheMenuRoute() {
    const iScreenDispatcher* d = iscreen_dispatcher;
    if (!iscreen_running || iscreen_in_town || ++menuPasses % 30 != 0)
        return;
    switch (route) {
    case MenuRoute::NewGame:
    case MenuRoute::InGameMenu:
    case MenuRoute::TownMenu: fixtures::pushKeyPress(SDL_SCANCODE_RETURN); break;
    case MenuRoute::Options: {
        const iScrScreen* s = d ? d->curScreen : nullptr;
        if (s && s->name == fixtures::sampleMenuFirstScreen) fixtures::keyTowardMenuEntry("Options");
        break;
    }
    case MenuRoute::LeaveKey: fixtures::heldKeys[SDL_SCANCODE_F10] = 1; break;
    }
}

// Escape once, ten passes after the player's vehicle has left the town's gate, when the case asks for the in-game
// menu.
int drivePasses = 0;
void pressEscapeWhileDriving() {
    const TovrelUnit* u = actionDispatcher.playerUnit;
    if (route != MenuRoute::InGameMenu || !world_is_open || !aciCurrentDispatcher ||
        (drivePasses == 0 && (!u || u->doorState != 1)))
        return;
    if (++drivePasses == 10)
        fixtures::pushKeyPress(SDL_SCANCODE_ESCAPE);
}

// Escape every 30 passes on the town's square until the in-game menu is open, when the case asks for it over the
// town (the run stays in the town).
int townPasses = 0;
void pressEscapeInTheTown() {
    const iScreenDispatcher* d = iscreen_dispatcher;
    if (route != MenuRoute::TownMenu || !iscreen_running || !iscreen_in_town || iscreen_ingame_menu || !d ||
        d->runningEvent || ++townPasses % 30 != 0)
        return;
    fixtures::pushKeyPress(SDL_SCANCODE_ESCAPE);
}

// Runs the program of this edition in `dir`, headless, on a clock of its own and with the keyboard state the
// route holds; a run still going after two minutes (it reached the game frame) is stopped and reported as killed.
fixtures::ChildResult runProgram(const std::string& dir) {
    return fixtures::runInChild([] {
        alarm(120);
        xtTicksFunction = fakeTicks;
        xtDelayFunction = fakeDelay;
        controlsKeyboardState = fixtures::sampleGameKeyboard;
        xt_add_quant_function(takeTheMenuRoute, 29002);
        xt_add_quant_function(pressEscapeWhileDriving, 29004);
        xt_add_quant_function(pressEscapeInTheTown, 29005);
        fixtures::stayInTowns = route == MenuRoute::TownMenu;
        fixtures::leaveTownsByExit();
        xtMessageBuffer = new XMessageBuffer;
        const int first = gameInit();
        xt_run_loop(first);
        gameDone();
    }, dir);
}

class DamagedTree : public ::testing::TestWithParam<DamageCase> {};

// One run of the program per damage, so that the runs go side by side.
TEST_P(DamagedTree, EndsWithTheFileFatalRecord) {
    const DamageCase& c = GetParam();
    fixtures::TempDir tree;
    fixtures::copySampleTree(tree.path());
    const fs::path target = fs::path(tree.path()) / c.file;
    ASSERT_TRUE(fs::exists(target));
    if (c.damage == Damage::Removed) {
        fs::remove(target);
    } else if (c.damage == Damage::Truncated) {
        fs::resize_file(target, fs::file_size(target) / 2);
    } else {
        std::string bytes = fixtures::readFile(target.string());
        bytes[0] = 'X';
        std::FILE* f = std::fopen(target.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }

    route = c.route;
    const fixtures::ChildResult r = runProgram(tree.path());
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.log, c.log) << r.out;
}

// The case's name: its index, the file's last name and the damage, as "3_mainmenu_pal_truncated".
std::string damageCaseName(const ::testing::TestParamInfo<DamageCase>& info) {
    std::string name = std::to_string(info.index) + "_" + fs::path(info.param.file).filename().string();
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name + (info.param.damage == Damage::Removed     ? "_removed"
                   : info.param.damage == Damage::Truncated ? "_truncated"
                                                            : "_signature");
}

INSTANTIATE_TEST_SUITE_P(EachDamage, DamagedTree, ::testing::ValuesIn(editionCases()), damageCaseName);

// ---- "options.dat" damaged field by field ----

// The saved options of the sample's menu script in the file's order (a bound option that is saved, with a record:
// its number, and its text for a text option) and the values a fresh tree starts with.
struct OptionField {
    int option;
    bool text;
    int32_t value;
    const char* textValue;
};
const OptionField sampleOptionFields[] = {
    {0, false, 0, nullptr},   {1, false, 12, nullptr},  {2, false, 16, nullptr},
    {3, false, 0, nullptr},   {4, false, 12, nullptr},  {5, false, 16, nullptr},
    {6, false, 0, nullptr},   {7, false, 0, nullptr},   {9, false, 0, nullptr},
    {10, true, 0, "NONE"},    {12, true, 0, "ANY TEXT GOES HERE"},
    {20, true, 0, "Tovrel"},  {22, true, 0, "localhost"},
    {26, false, 0, nullptr},  {27, false, 0, nullptr},  {38, true, 0, "2197"},
    {42, false, 0, nullptr},  {43, false, 0, nullptr},  {44, false, 0, nullptr}, {45, false, 0, nullptr},
};

// The file of those values with one field's record replaced by `damage` (the turbo word for index -1).
std::string optionsFile(int damaged, const std::string& damage) {
    std::string f;
    auto put32 = [&f](uint32_t v) {
        for (int i = 0; i < 4; ++i) f += static_cast<char>(v >> (8 * i));
    };
    put32(46);
    int i = 0;
    for (const OptionField& o : sampleOptionFields) {
        if (i++ == damaged) {
            f += damage;
        } else if (o.text) {
            put32(static_cast<uint32_t>(std::strlen(o.textValue)));
            f += o.textValue;
        } else {
            put32(static_cast<uint32_t>(o.value));
        }
    }
    if (damaged == -1) f += damage;
    else put32(0);
    return f;
}

// The script of the options runs: once the main menu has run a while it prints every saved option as the game
// took it and the turbo word, then holds the leave key; the exit picture closes by Return.
int optionPasses = 0;
void printOptionsAndLeave() {
    if (!iscreen_running) {
        if (optionPasses > 0 && ++optionPasses % 20 == 0) fixtures::pushKeyPress(SDL_SCANCODE_RETURN);
        return;
    }
    if (++optionPasses != 40) return;
    for (int n = 0; n < iscreenOptionCount; ++n) {
        const iScreenOption* o = iscreen_option_table ? iscreen_option_table[n] : nullptr;
        if (!o || !o->target || (o->flags & ISCR_OPT_NOT_SAVED)) continue;
        if (o->kind == ISCR_OPT_SCROLLER || o->kind == ISCR_OPT_TRIGGER)
            std::printf("SCRIPT option %d %d\n", n, iscreen_option_value(n));
        else if (o->part == 0)
            std::printf("SCRIPT option %d [%s]\n", n, iscreen_option_text(n) ? iscreen_option_text(n) : "-");
    }
    std::printf("SCRIPT turbo %d\n", turboInverted);
    fixtures::heldKeys[SDL_SCANCODE_F10] = 1;
}

fixtures::ChildResult runOptionsProgram(const std::string& dir) {
    return fixtures::runInChild([] {
        alarm(120);
        xtTicksFunction = fakeTicks;
        xtDelayFunction = fakeDelay;
        controlsKeyboardState = fixtures::sampleGameKeyboard;
        xt_add_quant_function(printOptionsAndLeave, 29002);
        xtMessageBuffer = new XMessageBuffer;
        const int first = gameInit();
        xt_run_loop(first);
        gameDone();
        xt_run_exit_functions();
        std::fflush(stdout);
    }, dir);
}

// One field damaged: which one (an index of the fields, -1 the turbo word), the bytes of its record, and the line
// the game shows for it afterwards.
struct OptionsDamage {
    const char* what;
    int field;
    std::string record;
    const char* shown;
    const char* shownRu = nullptr;  // the Russian edition's line, where its default differs
};
void PrintTo(const OptionsDamage& c, std::ostream* os) { *os << c.what; }

std::string le32(uint32_t v) {
    std::string s;
    for (int i = 0; i < 4; ++i) s += static_cast<char>(v >> (8 * i));
    return s;
}

// Every field with the largest int32 (a length for a text: the record cannot be read and the reading ends there):
// a switch takes state 0, a volume or a maximum keeps the script's 12 and 16, a text its own (the Russian edition's
// server and player names are "НЕТ" and "Товрел"), the turbo word 0.
const std::string huge = le32(0x7FFFFFFFu);
const OptionsDamage optionsDamages[] = {
    {"sound switch", 0, huge, "option 0 0"},
    {"effects volume", 1, huge, "option 1 12"},
    {"effects volume maximum", 2, huge, "option 2 16"},
    {"music switch", 3, huge, "option 3 0"},
    {"music volume", 4, huge, "option 4 12"},
    {"music volume maximum", 5, huge, "option 5 16"},
    {"tips switch", 6, le32(0xFFFFFFFBu), "option 6 0"},
    {"detail switch", 7, huge, "option 7 0"},
    {"colour switch", 8, le32(4), "option 9 0"},
    {"server name", 9, huge, "option 10 [NONE]", "option 10 [\x8D\x85\x92]"},
    {"password", 10, huge, "option 12 [ANY TEXT GOES HERE]"},
    {"player name", 11, huge, "option 20 [Tovrel]", "option 20 [\x92\xAE\xA2\xE0\xA5\xAB]"},
    {"host name", 12, le32(60) + std::string(60, 'h'), "option 22 [localhost]"},
    {"panning switch", 13, huge, "option 26 0"},
    {"craters switch", 14, huge, "option 27 0"},
    {"port", 15, huge, "option 38 [2197]"},
    {"camera turn", 16, huge, "option 42 0"},
    {"camera slope", 17, huge, "option 43 0"},
    {"camera scale", 18, huge, "option 44 0"},
    {"full screen switch", 19, huge, "option 45 0"},
    {"turbo word", -1, huge, "turbo 0"},
};

class DamagedOptions : public ::testing::TestWithParam<OptionsDamage> {};

TEST_P(DamagedOptions, TheGameGoesOnWithTheValueItsScreenCanShow) {
    const OptionsDamage& c = GetParam();
    fixtures::TempDir tree;
    fixtures::copySampleTree(tree.path());
    const std::string bytes = optionsFile(c.field, c.record);
    std::FILE* f = std::fopen((fs::path(tree.path()) / "options.dat").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    optionPasses = 0;
    const fixtures::ChildResult r = runOptionsProgram(tree.path());
    EXPECT_EQ(r.signal, 0) << r.out;
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(r.log, "") << r.out;
    const char* shown = gameEdition.russian && c.shownRu ? c.shownRu : c.shown;
    EXPECT_NE(r.out.find(std::string("SCRIPT ") + shown + "\n"), std::string::npos) << r.out;
}

std::string optionsDamageName(const ::testing::TestParamInfo<OptionsDamage>& info) {
    std::string name = std::to_string(info.index) + "_" + info.param.what;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(EachField, DamagedOptions, ::testing::ValuesIn(optionsDamages), optionsDamageName);

}  // namespace

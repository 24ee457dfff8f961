// The game's start-up: its printed steps in order, the table of run-time objects it registers, the fonts as
// the first files it needs, and the random seed.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "fixtures/child.h"
#include "fixtures/fnt_writer.h"
#include "fixtures/tempdir.h"
#include "core/game_random.h"
#include "game/flow/game_rto.h"
#include "game/flow/game_start.h"
#include "interface/chat_window.h"
#include "game/net/net_start.h"
#include "menus/iscreen_game.h"
#include "network/net_buffers.h"
#include "universe/ekt_quant.h"
#include "core/sin_tables.h"
#include "lib/joystick/xjoystick.h"
#include "lib/zurur/xgame.h"
#include "lib/zurur/xrto.h"
#include "terrain/palette.h"

namespace {

// The position of `line` (a whole line) in `out`, or npos.
size_t lineAt(const std::string& out, const std::string& line) {
    if (out.rfind(line + "\n", 0) == 0)
        return 0;
    const size_t at = out.find("\n" + line + "\n");
    return at == std::string::npos ? at : at + 1;
}

TEST(GameStart, StepsRunInOrderAndRegisterTheElevenObjects) {
    fixtures::TempDir dir;
    fixtures::writeFnt(dir.file("road.fnt"), fixtures::solidFnt(256, 7, 9));
    fixtures::writeFnt(dir.file("zfont.fnt"), fixtures::solidFnt(256, 6, 8));
    const fixtures::ChildResult r = fixtures::runInChild([] {
        joystickType = 0;
        const int first = gameInit();
        std::printf("first %d\n", first);
        std::string order;
        for (XRuntimeObject* o = xtRuntimeObjects->first; o; o = o->next) {
            const auto* b = static_cast<BaseRTO*>(o);
            order += " " + std::to_string(o->ID) + "/" + std::to_string(o->Timer) + "/" + std::to_string(b->Flags) +
                     "/" + std::to_string(b->NextID);
        }
        std::printf("order%s\n", order.c_str());
        std::printf("slots %d %d %d\n", xtRuntimeObjects->count, rto_get(12) == nullptr, rto_get(13) == nullptr);
        std::printf("fade object %d\n", paletteTransform != nullptr);
        std::printf("sine %d %d\n", sinTable16[1024], cosTable16[0]);
        std::printf("joystick type %d\n", joystickType);
        std::fflush(stdout);
    }, dir.path());
    ASSERT_EQ(r.exitCode, 0) << r.out << r.log;
    EXPECT_EQ(r.log, "");
    EXPECT_EQ(r.out.rfind("\"TOVRELS: Ulvarine\" by Quorvel (SDL Version)\nRelease (ENG)\n", 0), 0u) << r.out;
    // Screen before the joystick, and the joystick's line before the end.
    const size_t screen = lineAt(r.out, "XGR_Screen::init");
    const size_t joystick = lineAt(r.out, "Joystick not found");
    const size_t end = lineAt(r.out, "first 5");
    ASSERT_NE(screen, std::string::npos) << r.out;
    ASSERT_NE(joystick, std::string::npos) << r.out;
    ASSERT_NE(end, std::string::npos) << r.out;
    EXPECT_LT(screen, joystick);
    EXPECT_LT(joystick, end);
    // Registered in the order 1, 5, 8, 9, 6, 7, 10, 2, 3, 4, 11 with their periods, flags 0 and NextID -1.
    EXPECT_NE(lineAt(r.out, "order 1/50/0/-1 5/50/0/-1 8/50/0/-1 9/50/0/-1 6/50/0/-1 7/50/0/-1 10/50/0/-1 2/1/0/-1 "
                            "3/1/0/-1 4/1/0/-1 11/50/0/-1"),
              std::string::npos)
        << r.out;
    EXPECT_NE(lineAt(r.out, "slots 13 1 1"), std::string::npos) << r.out;
    EXPECT_NE(lineAt(r.out, "fade object 1"), std::string::npos) << r.out;
    EXPECT_NE(lineAt(r.out, "sine 65536 65536"), std::string::npos) << r.out;
    // No joystick under the test driver: the type is left as it was.
    EXPECT_NE(lineAt(r.out, "joystick type 0"), std::string::npos) << r.out;
}

TEST(GameStart, TheFontsComeBeforeTheScreen) {
    fixtures::TempDir dir;
    fixtures::writeFnt(dir.file("road.fnt"), fixtures::solidFnt(256, 7, 9));
    const fixtures::ChildResult r = fixtures::runInChild([] { gameInit(); }, dir.path());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.log, "Abbort: CREATE/OPEN FAILURE code:1 val:0\nSubj:File name:zfont.fnt\n");
    EXPECT_EQ(lineAt(r.out, "XGR_Screen::init"), std::string::npos) << r.out;
}

// The calls of the menus' town step that the game's start fills, each with the function it must reach.
TEST(GameStart, FillsTheTownStepsCallsIntoTheGame) {
    fixtures::TempDir dir;
    fixtures::writeFnt(dir.file("road.fnt"), fixtures::solidFnt(256, 7, 9));
    fixtures::writeFnt(dir.file("zfont.fnt"), fixtures::solidFnt(256, 6, 8));
    const fixtures::ChildResult r = fixtures::runInChild([] {
        joystickType = 0;
        iscreen_game_reset();
        gameInit();
        const iScreenGameCalls& g = iscreen_game_calls;
        const struct {
            const char* name;
            bool filled;
        } calls[] = {
            {"universeQuant", g.universeQuant == &ektQuant},
            {"netQuant", g.netQuant == &net_menus_quant},
            {"chatIsOpen", g.chatIsOpen != nullptr},
            {"chatKey", g.chatKey == &ichat_key},
            {"chatMouse", g.chatMouse == &ichat_mouse},
            {"chatQuant", g.chatQuant == &ichat_quant},
            {"chatOpen", g.chatOpen != nullptr},
            {"chatClose", g.chatClose == &ichat_close},
        };
        for (const auto& c : calls)
            std::printf("call %s %d\n", c.name, c.filled ? 1 : 0);
        std::fflush(stdout);
    }, dir.path());
    ASSERT_EQ(r.exitCode, 0) << r.out << r.log;
    for (const char* name :
         {"universeQuant", "netQuant", "chatIsOpen", "chatKey", "chatMouse", "chatQuant", "chatOpen", "chatClose"})
        EXPECT_NE(lineAt(r.out, std::string("call ") + name + " 1"), std::string::npos) << name << "\n" << r.out;
}

TEST(GameStart, TheRandomSeedComesFromTheTickCountAndNeverZero) {
    gameSeedRandom(12345);
    EXPECT_EQ(gameRandomState, 12345u);
    gameSeedRandom(0x80000007u);  // the state keeps 31 bits
    EXPECT_EQ(gameRandomState, 7u);
    gameSeedRandom(0);  // a zero state would stay zero: the start value stays
    EXPECT_EQ(gameRandomState, 83u);
}

}  // namespace

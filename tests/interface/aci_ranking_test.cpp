// Tests of the network ranking in the interface's prompt.
#include <gtest/gtest.h>

#include <string>

#include "interface/aci_dispatcher.h"
#include "interface/aci_ranking.h"
#include "interface/aci_texts.h"
#include "interface/aci_world_map.h"
#include "network/net_connect.h"
#include "network/net_game_params.h"
#include "network/net_players.h"

namespace {

// Checks the ranking that the prompt shows in a network game, first as single lines and then
// through the toggle. Players are built by hand: small values go into single bytes of the body,
// larger ones into four bytes with the low byte first. The fixture gives each test a fresh
// dispatcher with one named world and a running game, and resets these globals afterwards. The
// toggle tests fill net_player_list first, then read the dispatcher's promptLines.
void putBodyInt(NetPlayerBody& b, int at, int32_t v) {
    for (int i = 0; i < 4; i++)
        b[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
}

NetPlayer player(const char* name, int kills, int deaths, int colour, int world, float score) {
    NetPlayer p;
    p.clientId = 1;
    p.status = 1;
    p.name = name;
    p.body[0] = static_cast<uint8_t>(kills);
    p.body[1] = static_cast<uint8_t>(deaths);
    p.body[2] = static_cast<uint8_t>(colour);
    p.body[3] = static_cast<uint8_t>(world);
    p.body.setValue(score);
    // These two words come out as the ware counts 4 and 2 in game type 1. They differ so that
    // mixed-up offsets would show in the text.
    putBodyInt(p.body, 28, 4);
    putBodyInt(p.body, 32, 2);
    return p;
}

class AciRanking : public ::testing::Test {
protected:
    void SetUp() override {
        aciSelectTexts(0);
        aciCurrentDispatcher = new actIntDispatcher;
        auto map = std::make_unique<aciWorldMap>();
        auto* w = new aciWorldData;
        w->id = 2;
        w->world = 5;
        w->name = "Fostral";
        map->add(w);
        map->byIndex[2] = w;
        // World number 5 in a player's body leads through this table to id 2, and so to the name
        // Fostral.
        map->universeTable[5] = 2;
        aciCurrentDispatcher->worldMap = std::move(map);
        net_game_on = 1;
        net_game_params = NetGameParams::cleared();
    }
    void TearDown() override {
        delete aciCurrentDispatcher;
        aciCurrentDispatcher = nullptr;
        net_player_list.clear();
        net_game_on = 0;
        net_game_params = NetGameParams::cleared();
    }
};

TEST_F(AciRanking, LinesByGameType) {
    net_game_params.third = 10;
    net_game_params.fourth = 12;
    net_game_params.world = 7;
    const NetPlayer p = player("Ann", 3, 1, 0, 5, 1.0f);
    EXPECT_EQ(aciRankingLine(p, 0), "Ann (Fostral) : 3 kills 1 deaths");
    EXPECT_EQ(aciRankingLine(p, 1), "Ann (Fostral) : Ware #1 4/10 Ware #2 2/12");
    EXPECT_EQ(aciRankingLine(p, 2), "Ann (Fostral) : Checkpoint 2/7");
    EXPECT_EQ(aciRankingLine(p, 3), "");
    const NetPlayer away = player("Bo", 0, 0, 0, 255, 0.0f);
    EXPECT_EQ(aciRankingLine(away, 0), "Bo () : 0 kills 0 deaths");
}

TEST_F(AciRanking, KeyShowsThenHides) {
    // Bo stands second in the list but has the higher score and more kills, so a prompt in list
    // order would fail the checks below.
    net_player_list = {player("Ann", 3, 1, 1, 5, 1.0f), player("Bo", 7, 0, 6, 5, 9.0f)};
    aciRankingToggle();
    const aciPromptData& prompt = aciCurrentDispatcher->promptLines;
    ASSERT_EQ(prompt.count, 2);
    EXPECT_EQ(prompt.strings[0], "Bo (Fostral) : 7 kills 0 deaths");
    EXPECT_EQ(prompt.strings[1], "Ann (Fostral) : 3 kills 1 deaths");
    EXPECT_EQ(prompt.colours[0], 0x979C);  // colour index 6 taken within the four colours: 2
    EXPECT_EQ(prompt.colours[1], 0x878F);
    EXPECT_EQ(prompt.lifetimes[0], 300);
    EXPECT_EQ(prompt.font, 0);
    aciRankingToggle();
    EXPECT_EQ(aciCurrentDispatcher->promptLines.count, 0);
    aciRankingToggle();
    EXPECT_EQ(aciCurrentDispatcher->promptLines.count, 2);
}

TEST_F(AciRanking, NothingOutsideANetworkGame) {
    net_player_list = {player("Ann", 3, 1, 1, 5, 1.0f)};
    // The list still holds a player, so the empty prompt comes from the game being off and not
    // from a lack of players.
    net_game_on = 0;
    aciRankingToggle();
    EXPECT_EQ(aciCurrentDispatcher->promptLines.count, 0);
}

}  // namespace

// A talk with Podish's keeper on the sample tree: from NEW GAME the program enters the first town; in place of the
// town screens' entry, which is not built yet, the test gives the location screen's dialogue bar and phrase panel
// the pixels the town panels' binding will give them, opens the town's map and plays its scene. The gate opens and
// asks for the keeper's first phrase; the subject menus fill the bar, a click on the subject menu's down arrow
// chooses the second subject, asking shows its answer while the keeper's head speaks (a screenshot, a golden in the
// English edition), and Tab pages the talk through the scene's key trap. The panel's texts are the sample's, in the
// edition's language. Headless, on a clock of the test's own.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/edition.h"
#include "core/world_open.h"
#include "fixtures/dialogue_writer.h"
#include "fixtures/golden_frame.h"
#include "fixtures/key_press.h"
#include "fixtures/sample_actint.h"
#include "fixtures/sample_game_run.h"
#include "fixtures/sample_tree.h"
#include "fixtures/tempdir.h"
#include "game/flow/rto_steps.h"
#include "game/view/screenshot.h"
#include "interface/aci_dialogue.h"
#include "interface/aci_dialogue_bar.h"
#include "interface/aci_dispatcher.h"
#include "interface/aci_events.h"
#include "interface/aci_ml.h"
#include "interface/fnc_menu.h"
#include "interface/info_panel.h"
#include "lib/dozuve/xgraph.h"
#include "menus/imap.h"
#include "menus/iscreen_game.h"
#include "menus/iscreen_mouse.h"
#include "menus/iscreen_records.h"
#include "menus/iml_object.h"

namespace {

// Quants of the scene until the gate has opened and asked for the first phrase.
constexpr int GreetingQuants = fixtures::sampleSceneStartupTime + 4;
// Quants of the head speaking the answer before the screenshot: the mouth is wide open at the third.
constexpr int SpeakingQuants = 3;

// The head speaks a line of the greeting in a few quants; it is done well within this many.
constexpr int MaxHeadQuants = 60;

bool talkDone = false;

void layerQuant() {
    iMLDispatcher->quant();
    iMLDispatcher->flush();
}

// The panel's lines joined: every line after the first begins with the blank it was cut at, so the joined lines
// are the phrase as the dialogue gave it.
std::string panelText(const InfoPanel* p) {
    std::string out;
    aciElement* e = p->lines.tail;
    for (int i = 0; i < p->lines.count; ++i, e = aciNextLinked(e))
        out += static_cast<InfoPanelLine*>(e)->text;
    return out;
}

// The location screen as the town panels' binding leaves it: the bar's element and the panel's pixels.
iScrObject barObject;
iScrBitmapElement barElement;
std::vector<uint8_t> panelPixels;
aciTownTarget panelTarget;

void talk() {
    actIntDispatcher* d = aciCurrentDispatcher;
    InfoPanel* p = d ? d->get_info_panel(2, 1) : nullptr;
    if (!d || !d->dialogueBar || !p || !iMLDispatcher || !iMLDispatcher->curSet) {
        std::printf("SCRIPT no-talk\n");
        talkDone = true;
        return;
    }
    barObject.x = 100;
    barObject.y = 560;
    barObject.sizeX = 600;
    barObject.sizeY = 30;
    barElement.picSizeX = barElement.sizeX = 600;
    barElement.picSizeY = barElement.sizeY = 30;
    barElement.alloc();
    aciBindDialogueBar(&barObject, &barElement, 0);
    panelPixels.assign(static_cast<size_t>(p->sizeX * p->sizeY), 0);
    panelTarget.buffer = aciBuffer{panelPixels.data(), p->sizeX, p->sizeY, p->sizeX};
    p->town = &panelTarget;

    iscreen_in_town = 1;
    imap_open();
    imap_load_window();
    iscreen_window_x = 0;
    xgrScreen.setpal(iscreen_menu_palette, 0, 256);
    iMLDispatcher->redraw();
    imap_show_window(0, 0, 800, 600);
    for (int q = 0; q < GreetingQuants; ++q)
        layerQuant();
    std::printf("SCRIPT greeting %s\n", panelText(p).c_str());
    // The keeper finishes speaking the greeting (one mouth cycle per line of the panel).
    for (int q = 0; q < MaxHeadQuants && (iMLDispatcher->channels[0].count || iml_object_running(fixtures::sampleHeadSlot));
         ++q)
        layerQuant();

    // The subject menus fill the bar; a click on the subject menu's down arrow chooses the next subject.
    aciSendEvent(43);
    d->handle_events();
    aciDialogueBar& bar = *d->dialogueBar;
    std::printf("SCRIPT bar %d %d %s\n", bar.menus.count, bar.flags, bar.subject_text() ? bar.subject_text() : "-");
    fncMenu* subjects = bar.subjectMenu;
    if (subjects) {
        subjects->place_entries();
        iscreen_mouse_x = bar.x + bar.scrollOffset + subjects->x + subjects->downArrow->x + 1;
        iscreen_mouse_y = bar.y + subjects->downArrow->y + 1;
        d->flags |= ACI_LEFT_PRESS;
        d->escave_input_quant();
    }
    std::printf("SCRIPT chosen %s\n", bar.subject_text() ? bar.subject_text() : "-");

    // Asking: the answer in the panel, the head speaking it.
    aciSendEvent(44);
    d->handle_events();
    std::printf("SCRIPT answer %s\n", panelText(p).c_str());
    for (int q = 0; q < SpeakingQuants; ++q)
        layerQuant();
    std::printf("SCRIPT head %d %d\n", iml_object_running(fixtures::sampleHeadSlot),
                iml_object_frame(fixtures::sampleHeadSlot));
    makeScreenShot();

    // Tab pages the talk.
    iMLDispatcher->key_trap(fixtures::sampleTalkPageKey, 0);
    layerQuant();
    std::printf("SCRIPT paged %s\n", panelText(p).c_str());

    p->town = nullptr;
    aciBindDialogueBar(nullptr, nullptr, 0);
    iscreen_in_town = 0;
    imapMap->free();
    talkDone = true;
}

int menuPass = 0;
void scriptPass() {
    if (iscreen_running && !talkDone) {
        if (++menuPass == 40) fixtures::pushKeyPress(SDL_SCANCODE_RETURN);
        return;
    }
    if (talkDone && world_is_open) {
        SDL_Event e{};
        e.type = SDL_QUIT;
        SDL_PushEvent(&e);
    }
}

std::string line(const std::string& out, const std::string& key) {
    const size_t at = out.find("SCRIPT " + key + " ");
    if (at == std::string::npos)
        return "(none)";
    const size_t from = at + 8 + key.size();
    return out.substr(from, out.find('\n', from) - from);
}

struct Expected {
    std::string greeting, first, second, answer, paged;
};

Expected expected() {
    using fixtures::toCp866;
    if (gameEdition.russian)
        return {toCp866("Добро пожаловать в Подиш, водитель. Старый Лещ держит пост и слухи."), toCp866("Бибсы"),
                toCp866("Личинка"), toCp866("Личинка растёт вместе с циклом города; привези её вовремя."),
                toCp866("Осмотрись; рынок откроется на рассвете.")};
    return {"Welcome to Podish, driver. Old Bream keeps the post and the gossip.", "Beebs", "Larva",
            "The larva grows with the town's cycle; bring it home in time.", "Look around; the market opens at dawn."};
}

TEST(SampleTownTalk, PodishsKeeperGreetsAnswersTheChosenSubjectWithHisHeadAndPagesOnTab) {
    fixtures::TempDir dir;
    fixtures::writeSampleTree(dir.path());
    gameFlowSteps.iscreenEscaveOpen = talk;
    std::srand(1);
    const fixtures::ChildResult r = fixtures::runSampleGame(dir.path(), scriptPass);
    gameFlowSteps = gameFlowDefaultSteps();
    EXPECT_EQ(r.exitCode, 0) << r.out;
    const Expected e = expected();
    EXPECT_EQ(line(r.out, "greeting"), e.greeting) << r.out;
    // Three menus (the room's two texts around the subjects), prepared and asking to be drawn.
    EXPECT_EQ(line(r.out, "bar"), "3 3 " + e.first) << r.out;
    EXPECT_EQ(line(r.out, "chosen"), e.second) << r.out;
    EXPECT_EQ(line(r.out, "answer"), e.answer) << r.out;
    // The head runs its mouth cycle (one line: once).
    EXPECT_EQ(line(r.out, "head"), "1 2") << r.out;
    EXPECT_EQ(line(r.out, "paged"), e.paged) << r.out;
    if (!gameEdition.russian)
        fixtures::expectGoldenShot(dir.file("Tovrels0000.bmp"), "sample_town_talk_en.bmp", r.out);
}

}  // namespace

// A talk with Podish's keeper on the sample tree: from NEW GAME the program enters the first town, whose square
// holds the phrase panel, the dialogue bar and the buttons "Talk" and "Ask". The gate opens and asks for the keeper's
// first phrase; a click on "Talk" fills the bar with the subject menus, a click on the subject menu's down arrow
// chooses the second subject, the key A ("Ask") shows its answer while the keeper's head speaks (a screenshot, a
// golden in the English edition), Tab pages the talk (the bar empties) and Space ("Talk") fills the bar again; last
// the player leaves by the town's exit. The panel's texts are the sample's, in the edition's language. Headless, on
// a clock of the test's own.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/edition.h"
#include "core/world_open.h"
#include "fixtures/dialogue_writer.h"
#include "fixtures/golden_frame.h"
#include "fixtures/key_press.h"
#include "fixtures/sample_actint.h"
#include "fixtures/sample_game_run.h"
#include "fixtures/sample_talk_steps.h"
#include "fixtures/sample_tree.h"
#include "fixtures/sample_towns.h"
#include "menus/iscreen_records.h"
#include "fixtures/tempdir.h"
#include "media/screenshot.h"
#include "interface/aci_dialogue_bar.h"
#include "interface/aci_dispatcher.h"
#include "interface/aci_ml.h"
#include "interface/fnc_menu.h"
#include "interface/info_panel.h"
#include "menus/iscreen_game.h"
#include "menus/imap.h"
#include "menus/iml_object.h"

namespace {

// The head speaks a line in a few passes; it is done well within this many.
constexpr int MaxWait = 400;
// A button's event has run and the interface has handled what it sent within this many passes.
constexpr int ButtonWait = 20;

const std::string Town = "Podish";

using fixtures::panelText;
using fixtures::pushClick;

int pass = 0, stage = 0, stageStart = 0;
bool done = false;
std::string lastText;

void next() {
    ++stage;
    stageStart = pass;
}

// The bar's menus, flags and shown subject.
void printBar(const char* key, const actIntDispatcher* d) {
    const aciDialogueBar* bar = d->dialogueBar;
    std::printf("SCRIPT %s %d %d %s\n", key, bar ? bar->menus.count : -1, bar ? bar->flags : -1,
                bar && bar->subject_text() ? bar->subject_text() : "-");
}

void townScript() {
    actIntDispatcher* d = aciCurrentDispatcher;
    InfoPanel* p = d ? d->get_info_panel(2, 1) : nullptr;
    if (!d || !p)
        return;
    const bool late = pass - stageStart > MaxWait;
    // A button's event has ended (a key pressed while it runs is lost) and what it sent has been handled.
    const bool waited = pass - stageStart >= ButtonWait && !fixtures::buttonEventRunning();
    switch (stage) {
    case 0:  // the gate opens and the keeper greets
        if (p->lines.count || late) {
            std::printf("SCRIPT bound %d %d %d %d %d\n", p->town && p->town->buffer.pixels ? 1 : 0,
                        d->dialogueBar && d->dialogueBar->element ? 1 : 0, d->dialogueBar ? d->dialogueBar->x : -1,
                        d->dialogueBar ? d->dialogueBar->y : -1, d->dialogueBar ? d->dialogueBar->width : -1);
            std::printf("SCRIPT greeting %s\n", panelText(p).c_str());
            next();
        }
        break;
    case 1:  // the keeper finishes speaking; a click on "Talk"
        if ((fixtures::keepersHeadSpeaks() || fixtures::buttonEventRunning()) && !late)
            break;
        printBar("before", d);
        fixtures::clickTalk(Town);
        next();
        break;
    case 2:  // the subject menus fill the bar; a click on the subject menu's down arrow
        if (!waited)
            break;
        printBar("bar", d);
        // The window shows the square from map x 0.
        if (fncMenu* subjects = d->dialogueBar ? d->dialogueBar->subjectMenu : nullptr) {
            subjects->place_entries();
            const aciDialogueBar& bar = *d->dialogueBar;
            pushClick(bar.x + bar.scrollOffset + subjects->x + subjects->downArrow->x + 1 - iscreen_window_x,
                      bar.y + subjects->downArrow->y + 1);
        }
        next();
        break;
    case 3:  // the second subject shown; its key asks about it
        if (!waited)
            break;
        std::printf("SCRIPT chosen %s\n",
                    d->dialogueBar && d->dialogueBar->subject_text() ? d->dialogueBar->subject_text() : "-");
        lastText = panelText(p);
        fixtures::pressAsk();
        next();
        break;
    case 4:  // the answer in the panel, the head speaking it
        if (panelText(p) == lastText && !late)
            break;
        std::printf("SCRIPT answer %s\n", panelText(p).c_str());
        next();
        break;
    case 5:  // the screenshot while the mouth is wide open
        if (!late && !(iml_object_running(fixtures::sampleHeadSlot) && iml_object_frame(fixtures::sampleHeadSlot) == 2))
            break;
        std::printf("SCRIPT head %d %d\n", iml_object_running(fixtures::sampleHeadSlot),
                    iml_object_frame(fixtures::sampleHeadSlot));
        // The bar's letters take colours of the interface's grey ramp (0 to 15) or the gold ramp (its 14 steps);
        // any other colour is a letter's row drawn in another terrain's ramp.
        if (const aciDialogueBar* bar = d->dialogueBar; bar && bar->element) {
            int inked = 0, foreign = 0;
            const int gold0 = fixtures::sampleTownRamp(9, 0), gold13 = fixtures::sampleTownRamp(9, 13);
            for (uint8_t v : bar->element->pixels)
                if (v) {
                    ++inked;
                    foreign += v > 15 && (v < gold0 || v > gold13);
                }
            std::printf("SCRIPT bar-inks %d %d\n", inked > 0, foreign);
        }
        makeScreenShot();
        next();
        break;
    case 6:  // Tab pages the talk once the head is done
        if ((fixtures::keepersHeadSpeaks() || fixtures::buttonEventRunning()) && !late)
            break;
        lastText = panelText(p);
        fixtures::pushKeyPress(SDL_SCANCODE_TAB);
        next();
        break;
    case 7:  // the next phrase, the bar emptied; Space fills it again
        if ((panelText(p) == lastText || fixtures::buttonEventRunning()) && !late)
            break;
        std::printf("SCRIPT paged %s\n", panelText(p).c_str());
        printBar("paged-bar", d);
        fixtures::pressTalk();
        next();
        break;
    case 8:
        if (!waited)
            break;
        printBar("again", d);
        fixtures::pushKeyPress(static_cast<SDL_Scancode>(fixtures::sampleTownExitKey));
        next();
        break;
    default:
        if (pass - stageStart > 200) {  // a press taken while an event ran is lost: once more
            fixtures::pushKeyPress(static_cast<SDL_Scancode>(fixtures::sampleTownExitKey));
            stageStart = pass;
        }
        break;
    }
}

int menuPass = 0;
void scriptPass() {
    ++pass;
    if (pass == 6000) {  // a run that is stuck ends here
        std::printf("SCRIPT stuck %d %d %d\n", stage, iscreen_in_town, iscreen_running);
        SDL_Event e{};
        e.type = SDL_QUIT;
        SDL_PushEvent(&e);
    }
    if (!iscreen_in_town && iscreen_running && stage == 0) {
        if (++menuPass == 40)
            fixtures::pushKeyPress(SDL_SCANCODE_RETURN);
        return;
    }
    if (iscreen_in_town && iscreen_running && !done) {
        townScript();
        return;
    }
    if (stage >= 9 && world_is_open && !done) {
        done = true;
        std::printf("SCRIPT left\n");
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

TEST(SampleTownTalk, PodishsKeeperGreetsTalksAndAnswersTheChosenSubjectByTheSquaresButtonsPagesOnTabAndThePlayerLeaves) {
    fixtures::TempDir dir;
    fixtures::writeSampleTree(dir.path());
    fixtures::stayInTowns = true;
    std::srand(1);
    const fixtures::ChildResult r = fixtures::runSampleGame(dir.path(), scriptPass);
    fixtures::stayInTowns = false;
    EXPECT_EQ(r.exitCode, 0) << r.out;
    const Expected e = expected();
    // The town panels' binding gave the panel its screen object's pixels and the bar its place on the square.
    EXPECT_EQ(line(r.out, "bound"), "1 1 100 515 580") << r.out;
    EXPECT_EQ(line(r.out, "greeting"), e.greeting) << r.out;
    // Before "Talk" the bar is empty; after it, three menus (the room's two texts around the subjects), prepared
    // and drawn.
    EXPECT_EQ(line(r.out, "before"), "0 0 -") << r.out;
    EXPECT_EQ(line(r.out, "bar"), "3 2 " + e.first) << r.out;
    EXPECT_EQ(line(r.out, "chosen"), e.second) << r.out;
    EXPECT_EQ(line(r.out, "answer"), e.answer) << r.out;
    // The head runs its mouth cycle (one line: once).
    EXPECT_EQ(line(r.out, "head"), "1 2") << r.out;
    // Every row of the bar's letters in a colour of its ramps (letters with ink, none foreign).
    EXPECT_EQ(line(r.out, "bar-inks"), "1 0") << r.out;
    EXPECT_EQ(line(r.out, "paged"), e.paged) << r.out;
    // Paging empties the bar; Space ("Talk") fills it again from the first subject.
    EXPECT_EQ(line(r.out, "paged-bar"), "0 0 -") << r.out;
    EXPECT_EQ(line(r.out, "again"), "3 2 " + e.first) << r.out;
    // The player leaves by the town's exit and the game goes on.
    EXPECT_NE(r.out.find("SCRIPT left\n"), std::string::npos) << r.out;
    if (!gameEdition.russian)
        fixtures::expectGoldenShot(dir.file("Tovrels0000.bmp"), "sample_town_talk_en.bmp", r.out);
}

}  // namespace

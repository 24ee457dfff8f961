// The dialogue's commands: the 49 words of a cell's start and end lists and what each changes.
#include <cstdlib>
#include <cstring>

#include "core/edition.h"
#include "universe/player_cash.h"
#include "world/interface_calls.h"
#include "world/world_flags.h"
#include "universe/player_words.h"
#include "universe/unit_links.h"
#include "universe/cycle_game.h"
#include "universe/diagen_model.h"
#include "universe/diagen_query.h"
#include "universe/ekt_setup.h"
#include "universe/ekt_values.h"
#include "universe/universe_state.h"
#include "universe/world_table.h"

// Turns the words of a dialogue cell's command lists into changes of the game. runCommands chooses
// the start or end list, dgRunCommandList reads it word by word, and dgCommandCode turns a word
// into its table position, which is the case number in change. execute stands between them and
// reports the difference in cash. In a silent pass the words are read but not carried out, apart
// from the abort flag. Interface effects go through this pointer, which does nothing until another
// function is set.
void (*dgInterfaceCommand)(int command) = [](int) {};

namespace {

// A word's position is its code, so inserting or moving one shifts the effects of those after it;
// the assertion below checks just the number of words.
const char* const commandNames[] = {
    "abort", "quit", "block", "unblock", "continue", "clear", "ePromotion", "bPromotion", "sPromotion",
    "bDegradation", "fury_level_increase", "fury_level_decrease", "elr_waiting_decrease", "elp_prize_gift",
    "key2glorx_gift", "key2necross_gift", "key2xplo_gift", "key2weexow_gift", "key2boozeena_gift",
    "key2khox_gift", "key2arkaznoy_gift", "key2threall_gift", "expropriation", "zeroCash", "LampassoTHE_END",
    "transition2V", "transition2L", "transition2O", "transition2B", "change2raffa", "acceptRubbox", "addRubbox",
    "zeroKERrating", "zeroPIPrating", "bbr_prize_gift", "makeWeezyk", "registerWeezyk", "comingOzero",
    "penalty1000", "penalty10000", "addProtractorKill", "addMessiahKill", "openH00", "openH01", "openH10",
    "openH11", "zeroBoorawchick", "zeroArkaznoy", "Rubeecation",
};
static_assert(sizeof(commandNames) / sizeof(commandNames[0]) == 49);

// The words of the Gamer's record behind KER_RATING and PIP_RATING.
int32_t& kerRating() { return GamerResult.words[3]; }
int32_t& pipRating() { return GamerResult.words[4]; }

// A fine stops at zero: 1500 less 1000 leaves 500, but 400 becomes 0.
void penalty(int amount) { aciCash = aciCash > amount ? aciCash - amount : 0; }

void change(int code, dgCell* cell);

// A command that gives or takes cash says so (the keeper's gift, a fine).
void execute(int code, dgCell* cell) {
    const int32_t before = aciCash;
    change(code, cell);
    // Comparing balances reports what really changed: a fine of 1000 on a balance of 400 is
    // reported as -400, and one on an empty balance not at all.
    if (aciCash != before)
        interfaceCalls.reportCash(static_cast<int>(static_cast<int64_t>(aciCash) - before));
}

void change(int code, dgCell* cell) {
    static const int links[8][2] = {{0, 1}, {1, 2}, {1, 3}, {0, 6}, {2, 5}, {1, 4}, {2, 9}, {3, 8}};
    switch (code) {
    // The ended flag makes nextPhrase close the talk instead of giving another phrase.
    case 0: dgInterfaceCommand(15); dgEndedByCommand = 1; break;
    case 1: dgInterfaceCommand(4); dgEndedByCommand = 1; break;
    case 2: dgInterfaceCommand(5); break;
    case 3: dgInterfaceCommand(12); break;
    // Nothing happens here because dgRunCommandList counts this word itself; findFiring opens the
    // cell's neighbours when the count is above 0.
    case 4: break;
    // While this is set, findFiring fires no further cell.
    case 5: dgCleared = 1; break;
    case 6: ++eStatus; break;
    case 7: ++bStatus; break;
    case 8: ++sStatus; break;
    case 9:
        // Luck is lost only when there is a rank to lose, but both ratings are cleared in either
        // case.
        if (bStatus != 0) {
            --bStatus;
            ektLuckAdd(-15);
        }
        kerRating() = 0;
        pipRating() = 0;
        break;
    case 10: ++furyLevel; break;
    case 11: if (furyLevel > 0) --furyLevel; break;
    // Integer division shortens the base step by step: 300 becomes 250, then 208, then 173.
    // ektRaceStartDelay scales with it.
    case 12: RaceWaitBase = RaceWaitBase * 5 / 6; break;
    case 13: aciCash += 3000; break;
    case 14: case 15: case 16: case 17: case 18: case 19: case 20: case 21:
        // Code 14 uses the first row of links, so code 16 opens the pair 1, 3. The rows must keep
        // the order of the gift words.
        interfaceCalls.openWorldLink(links[code - 14][0], links[code - 14][1]);
        break;
    case 22: dgInterfaceCommand(10); break;
    // The balance is cut to 600, and a smaller one stays as it is.
    case 23: if (aciCash > 600) aciCash = 600; break;
    case 24: dgInterfaceCommand(8); break;
    case 25: TownTransition = "VigBoo"; break;
    case 26: TownTransition = "Lampasso"; break;
    case 27: TownTransition = "Ogorod"; break;
    case 28: TownTransition = "B-Zone"; break;
    case 29: dgInterfaceCommand(9); break;
    case 30: dgInterfaceCommand(11); break;
    case 31: dgInterfaceCommand(16); break;
    case 32: kerRating() = 0; break;
    case 33: pipRating() = 0; break;
    case 34: aciCash += 5000; break;
    case 35: zStatus = 2; break;
    case 36: zStatus = 1; break;
    case 37: {
        dgRoom* r = diagenDispatcher ? diagenDispatcher->findRoomOrFail("O", 1) : nullptr;
        // The assignment below relies on dgFail not returning, since the room is null here.
        if (!r)
            dgFail("Room not found", "O");
        r->allVisits = 0;
        break;
    }
    case 38: penalty(1000); break;
    case 39: penalty(10000); break;
    case 40: universeAllowItem37(); break;
    case 41: universeAllowItem38(); break;
    case 42: set_world_flag(0, 0); break;
    case 43: set_world_flag(0, 1); break;
    case 44: set_world_flag(1, 0); break;
    case 45: set_world_flag(1, 1); break;
    case 46: ektBoorawchickReturnClear(); break;
    case 47: if (WorldTable[9]) WorldTable[9]->visits = 0; break;
    case 48: dgRubeecated = 1; break;
    default: break;
    }
    // The status commands point the room counter back at the counter of the cell's room kind.
    if ((code >= 6 && code <= 9) || code == 36)
        if (cell && cell->room && cell->room->kind >= 0 && cell->room->kind <= 3)
            dgRoomCounter = cell->room->kind;
}

}  // namespace

// The match is exact, including case; -1 marks an unknown word, which the list reader reports as a
// failure.
int dgCommandCode(const char* token) {
    for (int i = 0; i < 49; ++i)
        if (std::strcmp(token, commandNames[i]) == 0)
            return i;
    return -1;
}

int dgRunCommandList(dgFile& f, dgCell* cell) {
    if (!f.opened())
        return 0;
    // The same list can be run again, so reading has to begin at its first word each time.
    f.rewind();
    int continues = 0;
    while (const char* t = f.nextToken(true)) {
        const int code = dgCommandCode(t);
        if (code < 0)
            dgFail("Unknown CMD", t);
        // This comes after the check for unknown words, so a silent pass still finds those. The
        // abort flag ends the loop in silentRun.
        if (dgSilent) {
            if (code == 0)
                dgAborted = 1;
            continue;
        }
        if (code == 4)
            ++continues;
        execute(code, cell);
    }
    // The result is the number of continue words, and a silent pass reports 0 so that it opens no
    // neighbours through findFiring.
    return dgSilent ? 0 : continues;
}

int dgCell::runCommands(int start) {
    // Faults raised while a list is read or carried out end here and do not reach the conversation
    // code. No value is returned after dgAbort, so it must not come back.
    try {
        return dgRunCommandList(start ? startCommands : endCommands, this);
    } catch (const DgFault& fault) {
        dgAbort(fault);
    }
}

void diagenStateReset() {
    // Not deleted: a dispatcher a test pointed it at is not the program's own (the game's own is deleted when the
    // next one is made).
    diagenDispatcher = nullptr;
    // The ranks are cleared together with the talk's flags, so a reset also discards the Gamer's
    // standing in the dialogue.
    eStatus = bStatus = zStatus = sStatus = 0;
    dgLanguage = gameEdition.russian;
    dgRandomArmed = dgCleared = dgRubeecated = dgLastChoice = dgEnterSStatus = dgEndedByCommand = dgSilent = 0;
    dgRoomCounter = 0;
    dgMood = dgTownDead = dgRoomClosed = dgAborted = dgLoading = dgExactAnswers = 0;
    diagenTalkEnded = diagenChoiceOpen = 0;
    // The random source and the interface command return to their defaults; a caller with its own
    // functions has to set them again after a reset.
    dgRandom = std::rand;
    dgInterfaceCommand = [](int) {};
}

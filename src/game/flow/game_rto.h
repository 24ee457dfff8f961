// The game's run-time objects: their base with flags and next identifier, every state object of the game and the
// game flow's shared variables (the identifiers and the switch requests are in core/game_switch.h).
#pragma once

#include <cstdint>

#include "core/game_switch.h"
#include "lib/zurur/xrto.h"
#include "menus/iscreen_game.h"  // iscreen_load_requested: the menus chose a saved game

// Slots of the run-time object table (12 and 13 stay empty).
constexpr int RTO_TABLE_SLOTS = 13;

// BaseRTO flag bits.
enum : int32_t {
    RTO_FLAG_SET_UP = 1,      // the object's one-time set-up is done
    RTO_FLAG_QUANT_RUN = 2,   // the object's first Quant has run
    RTO_FLAG_REAL_FINIT = 4,  // the next Finit is a real one
};

class BaseRTO : public XRuntimeObject {
public:
    int32_t Flags = 0;    // RTO_FLAG_* bits
    int32_t NextID = -1;  // the identifier Quant returns when done

    BaseRTO(int id, int timer) : XRuntimeObject(id, timer) {}
};

// One game frame per Quant (every 50 ms).
class GameQuantRTO : public BaseRTO {
public:
    GameQuantRTO() : BaseRTO(RTO_GAME_QUANT_ID, 50) {}
    void Init(int) override;
    int Quant() override;
};

// Start of a game: universe, interface, game data.
class LoadingRTO1 : public BaseRTO {
public:
    LoadingRTO1() : BaseRTO(RTO_LOADING1_ID, 1) {}
    void Init(int) override;
    void Finit() override;
    int Quant() override;
};

// Loading of a world and creation of the game view.
class LoadingRTO2 : public BaseRTO {
public:
    LoadingRTO2() : BaseRTO(RTO_LOADING2_ID, 1) {}
    void Init(int) override;
    void Finit() override;
    int Quant() override;
};

// Leaving the game.
class LoadingRTO3 : public BaseRTO {
public:
    LoadingRTO3() : BaseRTO(RTO_LOADING3_ID, 1) {}
    void Init(int) override;
    void Finit() override;
    int Quant() override;
};

// The main menu screens.
class MainMenuRTO : public BaseRTO {
public:
    MainMenuRTO() : BaseRTO(RTO_MAIN_MENU_ID, 50) {}
    void Init(int) override;
    void Finit() override;
    int Quant() override;
};

// The first town of a new or loaded game.
class FirstEscaveRTO : public BaseRTO {
public:
    FirstEscaveRTO() : BaseRTO(RTO_FIRST_ESCAVE_ID, 50) {}
    void Init(int) override;
    void Finit() override;
    int Quant() override;
};

// Leaving the first town.
class FirstEscaveOutRTO : public BaseRTO {
public:
    FirstEscaveOutRTO() : BaseRTO(RTO_FIRST_ESCAVE_OUT_ID, 50) {}
    void Init(int) override;
    void Finit() override;
    int Quant() override;
};

// A town entered from the game.
class EscaveRTO : public BaseRTO {
public:
    EscaveRTO() : BaseRTO(RTO_ESCAVE_ID, 50) {}
    void Init(int) override;
    void Finit() override;
    int Quant() override;
};

// Leaving a town back to the game.
class EscaveOutRTO : public BaseRTO {
public:
    EscaveOutRTO() : BaseRTO(RTO_ESCAVE_OUT_ID, 50) {}
    void Init(int) override;
    void Finit() override;
    int Quant() override;
};

// The copy of gameEndType that the leaving object keeps for the picture object; -1 once used.
extern int32_t endTypeCopy;
// The leave mode of the next game release: 0 game data only, 1 close the world, 2 also free the map; 1 after use.
extern int32_t gameFinishMode;
// Done flag of the palette transformations the run-time objects start; cleared when one ends.
extern int32_t fadeDone;
// The game view's half sizes, taken from the interface's view record when a game starts.
extern int32_t viewHalfWidth, viewHalfHeight;

// NextID of the registered object `id` := `next`; nothing when the slot is empty.
void setRTONextID(int id, int next);

// Builds the eleven game objects into a new 13-slot table, registered in the order 1, 5, 8, 9, 6, 7, 10, 2,
// 3, 4, 11. A second call builds a new table with new objects.
void gameRegisterRuntimeObjects();

// Observer of the state objects (null in the game): called with the object's identifier and the previous
// object's identifier at every Init of a game object.
extern void (*rtoInitTrace)(int id, int previousId);
inline void traceRtoInit(int id, int previousId) {
    if (rtoInitTrace)
        rtoInitTrace(id, previousId);
}

// Run-time objects, their table and the main loop; exit and per-pass function lists; the quit path.
#pragma once

class XRuntimeObject {
public:
    int ID = 0;
    int Timer = 0;     // period of Quant in ms; 0 = every pass
    XRuntimeObject* next = nullptr;

    XRuntimeObject() = default;
    XRuntimeObject(int id, int timer = 0) : ID(id), Timer(timer) {}
    virtual ~XRuntimeObject() = default;

    virtual void Init(int previousId);
    virtual void Finit() {}
    virtual int Quant();
};

struct XRuntimeTable {
    int count = 0;
    XRuntimeObject** table = nullptr;
    XRuntimeObject* first = nullptr;
    XRuntimeObject* last = nullptr;
};
extern XRuntimeTable* xtRuntimeObjects;

// Length of the last paced step in units of 50 ms.
extern double xtFrameRatio;

void rto_table_create(int count);
void rto_register(XRuntimeObject* object);
XRuntimeObject* rto_get(int id);

using XFunction = void (*)();
struct XFunctionEntry {
    XFunctionEntry* next = nullptr;
    XFunctionEntry* prev = nullptr;
    int id = 0;
    int flags = 0;   // bit 0: already done
    XFunction fn = nullptr;
};
struct XFunctionList {
    int count = 0;
    XFunctionEntry* first = nullptr;
    XFunctionEntry* last = nullptr;
};
extern XFunctionList xtExitFunctions;
extern XFunctionList xtQuantFunctions;

void xt_add_exit_function(XFunction fn, int id);
void xt_exit_function_done(int id);
void xt_remove_exit_function(int id);
void xt_run_exit_functions();
void xt_add_quant_function(XFunction fn, int id);
void xt_run_quant_functions();

[[noreturn]] void xt_quit();

// As at start-up: no runtime object table (its objects are not the table's), no exit or quant function, the
// platform clock and delay, no present hook, a frame ratio of 1.
void xtRuntimeStateReset();

// The platform clock; tests may replace both with a clock of their own.
extern int (*xtTicksFunction)();
extern void (*xtDelayFunction)(int ms);
int xt_ticks();

// Called after the input pump on every pass to present the frame (installed by the screen).
extern void (*xtPresentFunction)();

// Runs run-time objects from `firstId` until a Quant ends the loop.
void xt_run_loop(int firstId);

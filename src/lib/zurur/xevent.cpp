// The input pump over the platform's event queue.
#include "lib/zurur/xevent.h"

#include <SDL.h>

#include "lib/zurur/xrto.h"

void xt_event_pump() {
    xt_run_quant_functions();
    if (!SDL_WasInit(SDL_INIT_EVENTS))
        return;
    SDL_Event event;
    while (SDL_PollEvent(&event))
        if (event.type == SDL_QUIT)
            xt_quit();
}

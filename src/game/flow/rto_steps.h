// The calls that the game's run-time objects make into the menus, the interface, the universe and the game's
// own loaders, gathered so that a recording version can take their place.
#pragma once

struct GameFlowSteps {
    // Menus.
    void (*iscreenPrepare)();
    void (*iscreenInit)();
    void (*iscreenRestoreState)();
    void (*iscreenFinit)();
    int (*iscreenQuant)();
    int (*iscreenResult)();  // the menus' exit code after iscreenQuant ended
    void (*iscreenKeybufReset)();
    void (*iscreenFlushScreen)();
    void (*iscreenEscaveOpen)();
    void (*iscreenEscaveOutEvent)();
    int (*iscreenEscaveOutRedraw)();
    void (*iscreenEscaveOutReset)();
    void (*paletteFadeOut)(unsigned char* work, int step);
    int (*inTown)();  // iscreen_in_town
    // In-game interface.
    void (*aciInit)();
    void (*aciFinit)();
    void (*aciFreeActIntLists)();
    void (*aciLoadGame)();
    void (*aciEnterLocation)();
    void (*aciLeaveLocation)();
    void (*aciPrepareImages)();
    void (*aciPrepareExitImage)();
    int (*aciImageQuant)();
    // Universe and dialogue.
    void (*uniTovrPrepare)();
    void (*ektPrepareWorld)(int resume);
    void (*ektLoadWorld)();
    void (*ektPlaceTovrels)();
    void (*ektEnterWorld)();
    void (*ektEnterEscave)();
    void (*ektFirstEscaveEnter)(int resume);
    void (*createDiagenDispatcher)();
    // The game's own steps.
    void (*loadingBanner)(int clear);
    void (*viewSetUp)();          // the 3-D view set-up
    void (*loadGameData)();
    void (*finishGame)(int mode);
    void (*createWorldMap)();     // the terrain map of "wrlds.dat" and the current world, and its row cache
    void (*loadWorldSounds)();    // the effects of the world's "sound" directory
    void (*loadMobileLocations)();
    void (*prepareLight)();
    void (*prepareDeformSets)();
    void (*loadMoleImages)();
    void (*setUpWorldPalette)();  // palette buffers, then the world palette
    void (*createGameView)(int x, int y, int halfWidth, int halfHeight);
    void (*centerMapWindow)();
    void (*drawFrame)();
    void (*soundGameStart)();     // mute or effects volume from the sound options
    void (*soundApplyOptions)();  // panning, mechanical and background sounds from the options
    void (*soundFreeWorld)();
    void (*soundOff)();
    void (*musicPlayIdle)(int track);
    void (*musicPlay)(int track);
    void (*musicQuant)();
    void (*musicStop)();
};

// The steps in use: gameFlowDefaultSteps() unless a test put others in their place.
extern GameFlowSteps gameFlowSteps;
// The real steps.
GameFlowSteps gameFlowDefaultSteps();

// STUB: being written.
#include "game.h"
extern "C" int InitGame(GameState*) { return 0; }
extern "C" int UpdateDrawFrame(GameState*) { return 0; }
int updateGame(GameState*) { return 0; }
int drawGame(GameState*) { return 0; }
void handleEvents(GameState*) {}
int setVideoRes(GameState*, int, int, Uint32) { return 0; }
int drawVScreenScaled(GameState*) { return 0; }
void endFrame(GameState*) {}
static RenderInfo rinfo;
const RenderInfo* GetRenderInfo(void) { return &rinfo; }
int GetQuitTimer(void) { return 0; }
void FillDemoRoom(Room*) {}

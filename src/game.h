// The game shell: the one game-state record, start-up, the frame, events and the video mode.
#pragma once

#include <SDL.h>

#include "input.h"
#include "player.h"
#include "room.h"
#include "scene.h"
#include "textbox.h"
#include "textdraw.h"
#include "ticks.h"
#include "video.h"
#include "world.h"

// RES_WIDTH, RES_HEIGHT, SCREEN_BPP and the video flags come with video.h.
enum {
    WORLD_RES_WIDTH = 320,  // world screen width
    WORLD_RES_HEIGHT = 240, // world screen height
};

enum {
    TICK_RATE = 33,           // frame period, milliseconds
    QUIT_TIMER_DURATION = 30, // frames of holding Escape before the quit flag is raised
};

typedef struct UserConfig {
    KeyBinds keys; // the thirteen bound keys; always the defaults
} UserConfig;

typedef struct GameState {
    UserConfig cfg;
    Fonts fonts;
    Player player;
    Room room;
    Textbox textbox;
    SDL_Surface* screen;     // window surface; owned by SDL, replaced by every mode change
    SDL_Surface* vScreen240; // world screen, 320 x 240, window's pixel format
    SDL_Surface* vScreen480; // overlay screen, 640 x 480, window's pixel format
    SDL_Event event;         // the event being handled
    Uint32 vPad;             // virtual pad: InputButton bits
    Uint32 statusFlags;      // status word: StatusFlag bits
    Scene scene;             // the world in play: its rooms, doors, events, progress, camera
} GameState;

// Timing of the last completed frame.
typedef struct RenderInfo {
    Uint32 start;      // ticks at the start of the frame
    Uint32 end;        // ticks once drawn and the pressed bits cleared
    Uint32 renderTime; // end - start, milliseconds
    Uint32 delay;      // milliseconds slept at the end of the frame
    float fps;         // 1000 / (renderTime + delay)
} RenderInfo;

extern "C" {
// Start-up, and the reload of F6: 0, or the first failing step's non-zero result. With a map,
// the map is read first (unless LoadGameMap just did); when it fails, its lines are printed,
// nothing else changes and the result is 1.
int InitGame(GameState* state);
// One frame: events, updates, drawing, then the sleep to the end of the 33 ms period.
int UpdateDrawFrame(GameState* state);
}

// UpdateDrawFrame without the sleep: events, updates, drawing and the frame's timing. Where a
// frame may not sleep (a browser page), the caller keeps the 33 ms pace itself.
int stepFrame(GameState* state);
// Names the map the game plays (NULL or "" for the classroom); 1 when the path does not fit.
int SetGameMap(GameState* state, const char* path);
// Reads and checks the game's map and every room its doors reach, with their tilesets and
// pictures, for the next InitGame, which takes it and starts in the map's room. Every problem is
// printed on standard error, one line each. 0, or 1 when anything failed; then nothing changes.
int LoadGameMap(GameState* state);
// The room being played, as its world keeps it (the classroom's too). The room play changes is
// GameState.room, a copy: its objects' counts go to progress when the player leaves it.
const WorldRoom* GetLiveWorldRoom(const GameState* state);
// The world being played: a map's rooms, or the classroom's one.
const World* GetLiveWorld(const GameState* state);
// Releases every surface the game state and the shell hold; the window stays SDL's.
void FreeGame(GameState* state);
// The frame's two halves, callable without the sleep (tests, soak runs, benchmarks). drawGame
// shows the overlay through drawVScreenScaled: nothing else may draw into the window between
// frames.
int updateGame(GameState* state);
int drawGame(GameState* state);
// The game's window over video.h, with what it changes taken from the game state.
// Sets a video mode; 1 when SDL refuses it (the previous mode is then asked for again).
int setVideoRes(GameState* state, int width, int height, Uint32 flags);
// Scales the overlay screen into the window at 4:3, centred, and shows it (present.h); a raised
// STATUS_WINDOW_RESIZED is consumed here and makes it a whole copy at a scaling worked out again.
int drawVScreenScaled(GameState* state);
// F4: full screen at the largest mode, or back to a 640 x 480 window.
void toggleFullscreen(GameState* state);
// Drains SDL's event queue into the status word, the pad and the developer keys.
void handleEvents(GameState* state);
// Clears the pressed pad bits and the resize signal, as the end of every frame does.
void endFrame(GameState* state);
// Fills ri's duration, sleep and rate for a frame that ran from tick start to tick end.
void MeasureFrame(RenderInfo* ri, Uint32 start, Uint32 end);
// Formats the three-line frame-rate text of ri into buf; the text's length.
int FormatFrameTimeText(char* buf, size_t size, const RenderInfo* ri);
// Writes the demo classroom's walls, slopes, objects and messages into a zero-filled room.
void FillDemoRoom(Room* r);
// The classroom as a world room: FillDemoRoom's content, an entity for each object with its fixed
// id, and the player's start. Its pictures are loaded by InitGame.
void BuildDemoRoom(WorldRoom* room);
// Timing of the last completed frame.
const RenderInfo* GetRenderInfo(void);
// Frames for which Escape has been held.
int GetQuitTimer(void);

// The error band: the first line of a failed load, shown across the top of the overlay screen
// for a few seconds, for a maker who cannot see standard error.
#pragma once

#include <SDL.h>

#include "textdraw.h"
#include "types.h"

enum {
    ERROR_BAND_FRAMES = 150, // frames the band stays, 5 seconds, unless a key goes first
    ERROR_BAND_COLUMNS = 40, // characters of a line: 40 advances of 16 pixels fill the 640
    ERROR_BAND_LINES = 2,    // lines of text at most; what does not fit is cut
    ERROR_BAND_PADDING = 6,  // band above the first line's cells and below the last one's
    ERROR_BAND_EDGE = 2,     // the band's lighter bottom rows, within ERROR_BAND_PADDING
    ERROR_BAND_READ = 1024,  // characters of a line looked at: far more than two lines show
    // The text shown: the lines and the line feeds between them.
    ERROR_BAND_CAPACITY = ERROR_BAND_LINES * (ERROR_BAND_COLUMNS + 1),
};

typedef struct ErrorBand {
    char text[ERROR_BAND_CAPACITY]; // the lines shown, separated by a line feed
    Uint32 len;                     // bytes of text
    int lines;                      // lines of text, 1 or 2 while the band shows
    int framesLeft;                 // frames the band still shows, this one included; 0: hidden
} ErrorBand;

// Hidden, as at start-up.
void InitErrorBand(ErrorBand* band);
// Shows an error line from the frame in which it is called (frame 1) to frame ERROR_BAND_FRAMES:
// its first line (up to a line feed), the path before its first ": " replaced by the file's base
// name, turned from UTF-8, as the console has it, into the font's Latin-1 (a character beyond it
// shows as "?", a byte that is not UTF-8 as itself), wrapped at spaces to ERROR_BAND_COLUMNS
// columns and cut after ERROR_BAND_LINES lines; only its first ERROR_BAND_READ characters are
// looked at. A band already showing is replaced. An empty line changes nothing.
void ShowErrorBand(ErrorBand* band, String line);
// A key was pressed: a band shown in an earlier frame goes. The press that showed it, in the
// frame it was shown, does not take it away.
void ErrorBandKeyPressed(ErrorBand* band);
// One frame has passed: called once a frame, after the band has been drawn.
void ErrorBandFramePassed(ErrorBand* band);
// SDL_TRUE while the band shows.
SDL_bool ErrorBandShowing(const ErrorBand* band);
// The band's rectangle on the overlay screen: the full width, from the top, as high as its lines
// need; w and h are 0 while it is hidden.
SDL_Rect ErrorBandRect(const ErrorBand* band);
// Draws the band over whatever the overlay holds: a dark red band with a lighter bottom edge and
// the text in the dark world's font, the engine's own as in the frame-rate text, whatever the
// world mode. 0 when hidden; else the first failing step's result.
int DrawErrorBand(const ErrorBand* band, Fonts* fnt, SDL_Surface* screen);

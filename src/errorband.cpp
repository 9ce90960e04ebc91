// The error band: when a reload fails, its first error line also shows in the window, where a
// maker who started the game from a file manager (or on Windows, with no console) sees it. The
// line keeps standard error's wording with the file's base name for its path, on a red band
// across the top that goes after 5 seconds or at the next key.
#include "errorband.h"

#include "textwrap.h"
#include "utils.h"

enum {
    OVERLAY_WIDTH = 640, // the band spans the overlay screen
};

// The band's colours: a dark red that white text reads on, and a lighter edge that sets it off
// from the picture below.
static constexpr Uint8 bandRGB[3] = {0x78, 0x10, 0x14};
static constexpr Uint8 edgeRGB[3] = {0xE0, 0x48, 0x40};

static Uint32 latin1FromUtf8(const char* in, Uint32 len, char* out, Uint32 capacity);

void InitErrorBand(ErrorBand* band) {
    band->len = 0;
    band->lines = 0;
    band->framesLeft = 0;
}

void ShowErrorBand(ErrorBand* band, String line) {
    Uint32 end = 0;
    while (end < line.len && line.data[end] != '\0' && line.data[end] != '\n') {
        end++;
    }
    // The path is what comes before the first ": "; its base name is what follows its last
    // separator, of either system.
    Uint32 start = 0;
    for (Uint32 i = 0; i + 1 < end; i++) {
        if (line.data[i] == ':' && line.data[i + 1] == ' ') {
            for (Uint32 k = 0; k < i; k++) {
                if (line.data[k] == '/' || line.data[k] == '\\') {
                    start = k + 1;
                }
            }
            break;
        }
    }
    char latin1[ERROR_BAND_READ] = {};
    const Uint32 len = latin1FromUtf8(line.data + start, end - start, latin1, sizeof(latin1));
    // One page of the band's size: the first lines, whole, whatever does not fit.
    char text[ERROR_BAND_CAPACITY] = {};
    TextPage page = {0, 0};
    WrapOutput out = {text, (Uint32)sizeof(text), 0, &page, 1, 0};
    WrapText(String{latin1, len}, ERROR_BAND_COLUMNS, ERROR_BAND_LINES, &out);
    if (out.pagesLen < 1 || page.len == 0) {
        return;
    }
    band->len = page.len;
    band->lines = 1;
    for (Uint32 i = 0; i < page.len; i++) {
        band->text[i] = text[page.start + i];
        band->lines += band->text[i] == '\n' ? 1 : 0;
    }
    band->framesLeft = ERROR_BAND_FRAMES;
}

void ErrorBandKeyPressed(ErrorBand* band) {
    if (band->framesLeft < ERROR_BAND_FRAMES) {
        band->framesLeft = 0;
    }
}

void ErrorBandFramePassed(ErrorBand* band) {
    if (band->framesLeft > 0) {
        band->framesLeft--;
    }
}

SDL_bool ErrorBandShowing(const ErrorBand* band) {
    return band->framesLeft > 0 ? SDL_TRUE : SDL_FALSE;
}

SDL_Rect ErrorBandRect(const ErrorBand* band) {
    if (band->framesLeft <= 0) {
        return SDL_Rect{0, 0, 0, 0};
    }
    const int h =
        2 * ERROR_BAND_PADDING + (band->lines - 1) * TEXT_LINE_SPACING_DEFAULT + TEXT_CHAR_HEIGHT;
    return SDL_Rect{0, 0, (Uint16)OVERLAY_WIDTH, (Uint16)h};
}

int DrawErrorBand(const ErrorBand* band, Fonts* fnt, SDL_Surface* screen) {
    if (band->framesLeft <= 0) {
        return 0;
    }
    if (screen == NULL) {
        SDL_SetError("DrawErrorBand: no surface to draw into");
        return -1;
    }
    SDL_Rect rect = ErrorBandRect(band);
    SDL_Rect edge = {rect.x, (Sint16)(rect.y + rect.h - ERROR_BAND_EDGE), rect.w,
                     (Uint16)ERROR_BAND_EDGE};
    int err =
        FillSurfaceRect(screen, &rect, MapSurfaceRGB(screen, bandRGB[0], bandRGB[1], bandRGB[2]));
    const int step =
        FillSurfaceRect(screen, &edge, MapSurfaceRGB(screen, edgeRGB[0], edgeRGB[1], edgeRGB[2]));
    err = err != 0 ? err : step;
    const int text = DrawText(String{band->text, band->len}, fnt, screen, FONT_MAIN_DW,
                              Vec2{0.0f, (float)ERROR_BAND_PADDING});
    return err != 0 ? err : text;
}

// The characters of in as the font's Latin-1, as many as capacity holds; their count.
static Uint32 latin1FromUtf8(const char* in, Uint32 len, char* out, Uint32 capacity) {
    Uint32 n = 0;
    Uint32 i = 0;
    while (i < len && n < capacity) {
        const unsigned char c = (unsigned char)in[i];
        const Uint32 extra = c >= 0xC2 && c <= 0xDF   ? 1
                             : c >= 0xE0 && c <= 0xEF ? 2
                             : c >= 0xF0 && c <= 0xF4 ? 3
                                                      : 0;
        Uint32 k = 1;
        while (k <= extra && i + k < len && ((unsigned char)in[i + k] & 0xC0) == 0x80) {
            k++;
        }
        if (extra == 0 || k <= extra) {
            out[n] = (char)c; // ASCII, or a byte that starts no whole sequence
            i++;
        } else {
            // Two bytes reach U+07FF: those up to U+00FF are Latin-1; longer sequences never are.
            const Uint32 code = ((Uint32)(c & 0x1F) << 6) | ((unsigned char)in[i + 1] & 0x3Fu);
            out[n] = extra == 1 && code <= 0xFF ? (char)code : '?';
            i += extra + 1;
        }
        n++;
    }
    return n;
}

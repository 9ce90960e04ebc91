// Text pictures: the two font sheets, rendered from the 16 x 32 console fonts of Debian's
// console-setup-linux (derived from the Terminus Font, SIL Open Font License 1.1; licence and
// attribution beside the sheets in res/rip/fnt/), and the two dialogue box frames.
#include "mkassets.h"

#include <cstdio>

#include <zlib.h>

// Font sheet layout read by the text drawing: cells of 17 x 33, 30 across and 9 down, the
// cell of code c at column c mod 30 and row c div 30.
constexpr int CELL_W = 17;
constexpr int CELL_H = 33;
constexpr int SHEET_COLS = 30;
constexpr int SHEET_ROWS = 9;
constexpr int GLYPH_W = 16;
constexpr int GLYPH_H = 32;

constexpr const char* FONT_LW_FILE = "Uni2-Terminus32x16.psf.gz";
constexpr const char* FONT_DW_FILE = "Uni2-TerminusBold32x16.psf.gz";

// Dialogue box frames: 593 x 167 each, dark world above, light world below. The text's three
// 33-pixel lines start 34 pixels from the frame's left and 28 from its top, and 33 glyphs of
// 16 pixels end at 34 + 528 = 562; both styles keep their borders outside that area.
constexpr int BOX_W = 593;
constexpr int BOX_H = 167;

constexpr std::uint8_t PSF1_MAGIC0 = 0x36;
constexpr std::uint8_t PSF1_MAGIC1 = 0x04;
constexpr std::uint8_t PSF1_MODE512 = 0x01;
constexpr std::uint8_t PSF1_MODEHASTAB = 0x02;
constexpr std::uint8_t PSF1_MODESEQ = 0x04;
constexpr std::uint32_t PSF2_MAGIC = 0x864ab572;
constexpr std::uint32_t PSF2_HAS_UNICODE_TABLE = 0x01;
constexpr std::uint8_t PSF2_SEPARATOR = 0xFF;
constexpr std::uint8_t PSF2_STARTSEQ = 0xFE;

// A console font after parsing: glyph bitmaps and, per glyph, the one code point it shows
// on its own (sequences of combining characters are skipped).
struct ConsoleFont {
    int width;
    int height;
    int bytesPerRow;
    int glyphBytes;
    int glyphCount;
    std::vector<std::uint8_t> bitmaps;
    // codepointGlyph[u] for u below 256: the glyph index, or -1 when the font lacks it.
    int codepointGlyph[256];
};

static int readGzip(const std::string& path, std::vector<std::uint8_t>* out);
static int parsePsf(const std::vector<std::uint8_t>& data, ConsoleFont* font);
static void noteCodepoint(ConsoleFont* font, std::uint32_t codepoint, int glyph);
static Canvas renderSheet(const ConsoleFont& font);
static void drawDarkBox(Canvas* c, int top);
static void drawLightBox(Canvas* c, int top);

int MakeFontSheets(const std::string& root, const std::string& fontDir) {
    struct Sheet {
        const char* fontFile;
        const char* out;
    };
    const Sheet sheets[] = {
        {FONT_LW_FILE, "res/rip/fnt/maintext-lw.png"},
        {FONT_DW_FILE, "res/rip/fnt/maintext-dw.png"},
    };
    int err = 0;
    for (const Sheet& s : sheets) {
        std::vector<std::uint8_t> data;
        ConsoleFont font = {};
        const std::string path = fontDir + "/" + s.fontFile;
        if (readGzip(path, &data) != 0 || parsePsf(data, &font) != 0) {
            std::fprintf(stderr, "mkassets: cannot use the console font %s\n", path.c_str());
            err = 1;
            continue;
        }
        err |= SavePng(renderSheet(font), root + "/" + s.out);
    }
    return err;
}

int MakeTextbox(const std::string& root) {
    Canvas c = MakeCanvas(BOX_W, BOX_H * 2, CLEAR);
    drawDarkBox(&c, 0);
    drawLightBox(&c, BOX_H);
    return SavePng(c, root + "/res-temp/textbox.png");
}

static int readGzip(const std::string& path, std::vector<std::uint8_t>* out) {
    gzFile f = gzopen(path.c_str(), "rb");
    if (f == NULL) {
        return 1;
    }
    std::uint8_t buf[16384] = {};
    int n = 0;
    while ((n = gzread(f, buf, sizeof buf)) > 0) {
        out->insert(out->end(), buf, buf + n);
    }
    const int closed = gzclose(f);
    return (n < 0 || closed != Z_OK) ? 1 : 0;
}

static std::uint32_t le32(const std::vector<std::uint8_t>& d, size_t at) {
    return (std::uint32_t)d[at] | ((std::uint32_t)d[at + 1] << 8) |
           ((std::uint32_t)d[at + 2] << 16) | ((std::uint32_t)d[at + 3] << 24);
}

static int parsePsf(const std::vector<std::uint8_t>& d, ConsoleFont* font) {
    for (int& g : font->codepointGlyph) {
        g = -1;
    }
    size_t tableAt = 0;
    bool hasTable = false;
    bool psf2 = false;
    if (d.size() >= 4 && d[0] == PSF1_MAGIC0 && d[1] == PSF1_MAGIC1) {
        font->width = 8;
        font->height = d[3];
        font->glyphCount = (d[2] & PSF1_MODE512) ? 512 : 256;
        font->bytesPerRow = 1;
        font->glyphBytes = font->height;
        hasTable = (d[2] & (PSF1_MODEHASTAB | PSF1_MODESEQ)) != 0;
        tableAt = 4;
    } else if (d.size() >= 32 && le32(d, 0) == PSF2_MAGIC) {
        psf2 = true;
        tableAt = le32(d, 8);
        hasTable = (le32(d, 12) & PSF2_HAS_UNICODE_TABLE) != 0;
        font->glyphCount = (int)le32(d, 16);
        font->glyphBytes = (int)le32(d, 20);
        font->height = (int)le32(d, 24);
        font->width = (int)le32(d, 28);
        font->bytesPerRow = (font->width + 7) / 8;
    } else {
        return 1;
    }
    const size_t glyphsEnd = tableAt + (size_t)font->glyphCount * (size_t)font->glyphBytes;
    if (glyphsEnd > d.size() || font->glyphBytes < font->bytesPerRow * font->height) {
        return 1;
    }
    font->bitmaps.assign(d.begin() + (long)tableAt, d.begin() + (long)glyphsEnd);
    if (!hasTable) {
        // Without a table the glyph index is the code itself.
        for (int u = 0; u < 256 && u < font->glyphCount; u++) {
            font->codepointGlyph[u] = u;
        }
        return 0;
    }
    size_t at = glyphsEnd;
    for (int glyph = 0; glyph < font->glyphCount && at < d.size(); glyph++) {
        bool inSequence = false;
        if (psf2) {
            // UTF-8 code points; 0xFE starts combining sequences, 0xFF ends the glyph's entry.
            while (at < d.size() && d[at] != PSF2_SEPARATOR) {
                if (d[at] == PSF2_STARTSEQ) {
                    inSequence = true;
                    at++;
                    continue;
                }
                const std::uint8_t lead = d[at];
                int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
                std::uint32_t cp = extra == 3   ? (lead & 0x07u)
                                   : extra == 2 ? (lead & 0x0Fu)
                                   : extra == 1 ? (lead & 0x1Fu)
                                                : lead;
                at++;
                for (; extra > 0 && at < d.size(); extra--, at++) {
                    cp = (cp << 6) | (d[at] & 0x3Fu);
                }
                if (!inSequence) {
                    noteCodepoint(font, cp, glyph);
                }
            }
            at++;
        } else {
            // 16-bit little-endian code points; 0xFFFE starts sequences, 0xFFFF ends the entry.
            while (at + 1 < d.size()) {
                const std::uint32_t cp = (std::uint32_t)d[at] | ((std::uint32_t)d[at + 1] << 8);
                at += 2;
                if (cp == 0xFFFF) {
                    break;
                }
                if (cp == 0xFFFE) {
                    inSequence = true;
                } else if (!inSequence) {
                    noteCodepoint(font, cp, glyph);
                }
            }
        }
    }
    return 0;
}

static void noteCodepoint(ConsoleFont* font, std::uint32_t codepoint, int glyph) {
    if (codepoint < 256 && font->codepointGlyph[codepoint] < 0) {
        font->codepointGlyph[codepoint] = glyph;
    }
}

static Canvas renderSheet(const ConsoleFont& font) {
    Canvas c = MakeCanvas(SHEET_COLS * CELL_W, SHEET_ROWS * CELL_H, CLEAR);
    for (int code = 0; code < 256; code++) {
        // The control ranges of Latin-1 stay empty: they are never meant to be drawn.
        const bool control = code < 0x20 || (code >= 0x7F && code < 0xA0);
        const int glyph = font.codepointGlyph[code];
        if (control || glyph < 0) {
            continue;
        }
        const int cellX = (code % SHEET_COLS) * CELL_W;
        const int cellY = (code / SHEET_COLS) * CELL_H;
        const std::uint8_t* bits = font.bitmaps.data() + (size_t)glyph * (size_t)font.glyphBytes;
        for (int y = 0; y < font.height && y < GLYPH_H; y++) {
            for (int x = 0; x < font.width && x < GLYPH_W; x++) {
                const std::uint8_t byte = bits[y * font.bytesPerRow + x / 8];
                if ((byte & (0x80 >> (x % 8))) != 0) {
                    Plot(&c, cellX + x, cellY + y, WHITE);
                }
            }
        }
    }
    return c;
}

// Dark world: black with a white double border, square corners trimmed by one overlay pixel.
static void drawDarkBox(Canvas* c, int top) {
    FillRect(c, 0, top, BOX_W, BOX_H, BLACK);
    FillRect(c, 0, top, BOX_W, 6, WHITE);
    FillRect(c, 0, top + BOX_H - 6, BOX_W, 6, WHITE);
    FillRect(c, 0, top, 6, BOX_H, WHITE);
    FillRect(c, BOX_W - 6, top, 6, BOX_H, WHITE);
    FrameRect(c, 10, top + 10, BOX_W - 20, BOX_H - 20, WHITE);
    FrameRect(c, 11, top + 11, BOX_W - 22, BOX_H - 22, WHITE);
    const int corners[4][2] = {
        {0, top}, {BOX_W - 1, top}, {0, top + BOX_H - 1}, {BOX_W - 1, top + BOX_H - 1}};
    for (const auto& k : corners) {
        Plot(c, k[0], k[1], CLEAR);
    }
}

// Light world: navy with a rounded cream border and a thin blue inner line, drawn in 2 x 2
// blocks like the world pictures it sits over.
static void drawLightBox(Canvas* c, int top) {
    constexpr int RADIUS = 12;
    auto inRounded = [&](int x, int y, int inset, int radius) {
        const int l = inset;
        const int t = inset;
        const int r = BOX_W - 1 - inset;
        const int b = BOX_H - 1 - inset;
        if (x < l || x > r || y < t || y > b) {
            return false;
        }
        const int cx = x < l + radius ? l + radius : x > r - radius ? r - radius : x;
        const int cy = y < t + radius ? t + radius : y > b - radius ? b - radius : y;
        const int dx = x - cx;
        const int dy = y - cy;
        return dx * dx + dy * dy <= radius * radius;
    };
    for (int y = 0; y < BOX_H; y++) {
        for (int x = 0; x < BOX_W; x++) {
            // Snap to the 2 x 2 grid (centred on the frame) so the curves have world-size steps.
            const int gx = x - (x % 2);
            const int gy = y - (y % 2);
            Rgba colour = CLEAR;
            if (inRounded(gx, gy, 0, RADIUS)) {
                colour = BOX_CREAM;
            }
            if (inRounded(gx, gy, 6, RADIUS - 6)) {
                colour = BOX_NAVY;
            }
            if (inRounded(gx, gy, 10, RADIUS - 8) && !inRounded(gx, gy, 12, RADIUS - 10)) {
                colour = BOX_BLUE;
            }
            Plot(c, x, top + y, colour);
        }
    }
}

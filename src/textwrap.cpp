// Wrapping dialogue text: a maker writes sentences of any length, and the box shows lines of 33
// characters, three at a time. The text is broken at spaces into lines and the lines grouped
// into pages, each page to be shown as one message of the box; words too long for a line are
// cut, and the map check names them.
#include "textwrap.h"

#include <cstdio>

enum {
    LONG_WORD_SHOWN = 64, // characters of a long word that its warning quotes
};

// Where the wrapped text is being written: the line and page under way.
typedef struct WrapWriter {
    WrapOutput* out;
    int columns;
    int linesPerPage;
    int lineLen;      // characters on the current line
    int linesEnded;   // lines of the current page already ended by a line feed
    Uint32 pageStart; // offset of the current page's first byte
    int failed;       // 1 once a buffer was too small
} WrapWriter;

static Uint32 textEnd(String text);
static void wrapLine(WrapWriter* w, const char* data, Uint32 from, Uint32 to);
static void putWordAtLineStart(WrapWriter* w, const char* data, Uint32 at, Uint32 len);
static void putBytes(WrapWriter* w, const char* data, Uint32 len);
static void putSpaces(WrapWriter* w, Uint32 count);
static void putByte(WrapWriter* w, char c);
static void breakLine(WrapWriter* w);
static void endPage(WrapWriter* w);

int WrapText(String text, int columns, int linesPerPage, WrapOutput* out) {
    out->textLen = 0;
    out->pagesLen = 0;
    if (columns < 1 || linesPerPage < 1) {
        return 1;
    }
    WrapWriter w = {out, columns, linesPerPage, 0, 0, 0, 0};

    // What ends the text shows nothing and would only cost typing frames, or an empty page.
    Uint32 end = textEnd(text);
    while (end > 0 && (text.data[end - 1] == ' ' || text.data[end - 1] == '\n')) {
        end--;
    }
    Uint32 lineStart = 0;
    for (;;) {
        Uint32 lineEnd = lineStart;
        while (lineEnd < end && text.data[lineEnd] != '\n') {
            lineEnd++;
        }
        wrapLine(&w, text.data, lineStart, lineEnd);
        if (lineEnd >= end) {
            break;
        }
        breakLine(&w);
        lineStart = lineEnd + 1;
    }
    endPage(&w);
    return w.failed;
}

int NextLongWord(String text, int columns, Uint32* from, char* why, size_t whyCapacity) {
    if (whyCapacity > 0) {
        why[0] = '\0';
    }
    const Uint32 end = textEnd(text);
    Uint32 i = *from;
    while (i < end) {
        while (i < end && (text.data[i] == ' ' || text.data[i] == '\n')) {
            i++;
        }
        const Uint32 start = i;
        while (i < end && text.data[i] != ' ' && text.data[i] != '\n') {
            i++;
        }
        const Uint32 len = i - start;
        if (columns < 1 || len <= (Uint32)columns) {
            continue;
        }
        // The word as the maker typed it: Latin-1 back to UTF-8.
        char word[LONG_WORD_SHOWN * 2 + sizeof("...")] = {};
        size_t at = 0;
        for (Uint32 k = 0; k < len && k < (Uint32)LONG_WORD_SHOWN; k++) {
            const unsigned char c = (unsigned char)text.data[start + k];
            if (c < 0x80) {
                word[at++] = (char)c;
            } else {
                word[at++] = (char)(0xC0 | (c >> 6));
                word[at++] = (char)(0x80 | (c & 0x3F));
            }
        }
        snprintf(word + at, sizeof(word) - at, "%s", len > (Uint32)LONG_WORD_SHOWN ? "..." : "");
        if (whyCapacity > 0) {
            snprintf(why, whyCapacity, "the word \"%s\" has %u characters; the box cuts it at %d",
                     word, (unsigned)len, columns);
        }
        *from = i;
        return 1;
    }
    *from = end > *from ? end : *from;
    return 0;
}

// The text ends at its length or at its first NUL, as the box draws it.
static Uint32 textEnd(String text) {
    Uint32 end = 0;
    while (end < text.len && text.data[end] != '\0') {
        end++;
    }
    return end;
}

// One line of the text as written (no line feed inside), wrapped into one or more lines.
static void wrapLine(WrapWriter* w, const char* data, Uint32 from, Uint32 to) {
    const Uint32 columns = (Uint32)w->columns;
    bool firstWord = true;
    Uint32 i = from;
    while (i < to) {
        Uint32 wordStart = i;
        while (wordStart < to && data[wordStart] == ' ') {
            wordStart++;
        }
        if (wordStart == to) {
            break; // spaces after the last word
        }
        Uint32 wordEnd = wordStart;
        while (wordEnd < to && data[wordEnd] != ' ') {
            wordEnd++;
        }
        const Uint32 spaces = wordStart - i;
        const Uint32 len = wordEnd - wordStart;
        if (firstWord) {
            if (spaces + len <= columns) {
                putSpaces(w, spaces);
                putBytes(w, data + wordStart, len);
            } else {
                putWordAtLineStart(w, data, wordStart, len);
            }
        } else if ((Uint32)w->lineLen + spaces + len <= columns) {
            putSpaces(w, spaces);
            putBytes(w, data + wordStart, len);
        } else {
            breakLine(w);
            putWordAtLineStart(w, data, wordStart, len);
        }
        firstWord = false;
        i = wordEnd;
    }
}

// A word on an empty line: cut every columns characters when it is longer than a line.
static void putWordAtLineStart(WrapWriter* w, const char* data, Uint32 at, Uint32 len) {
    const Uint32 columns = (Uint32)w->columns;
    while (len > columns) {
        putBytes(w, data + at, columns);
        breakLine(w);
        at += columns;
        len -= columns;
    }
    putBytes(w, data + at, len);
}

static void putBytes(WrapWriter* w, const char* data, Uint32 len) {
    for (Uint32 k = 0; k < len; k++) {
        putByte(w, data[k]);
    }
    w->lineLen += (int)len;
}

static void putSpaces(WrapWriter* w, Uint32 count) {
    for (Uint32 k = 0; k < count; k++) {
        putByte(w, ' ');
    }
    w->lineLen += (int)count;
}

static void putByte(WrapWriter* w, char c) {
    if (w->out->textLen >= w->out->textCapacity) {
        w->failed = 1;
        return;
    }
    w->out->text[w->out->textLen] = c;
    w->out->textLen++;
}

// Ends the current line: with a line feed inside a page, or by ending the page.
static void breakLine(WrapWriter* w) {
    w->lineLen = 0;
    if (w->linesEnded + 1 >= w->linesPerPage) {
        endPage(w);
        w->linesEnded = 0;
    } else {
        putByte(w, '\n');
        w->linesEnded++;
    }
}

static void endPage(WrapWriter* w) {
    WrapOutput* out = w->out;
    // A page cut short by a full buffer is not a page: those before it stay whole.
    if (w->failed) {
        return;
    }
    if (out->pagesLen >= out->pagesCapacity) {
        w->failed = 1;
    } else {
        out->pages[out->pagesLen] = TextPage{w->pageStart, out->textLen - w->pageStart};
        out->pagesLen++;
    }
    w->pageStart = out->textLen;
}

// Wrapping Latin-1 text to a grid of fixed-width characters: lines broken at spaces, grouped
// into pages of a few lines, and the check for words too long for a line.
#pragma once

#include <SDL.h>

#include <cstddef>

#include "types.h"

enum {
    WRAP_BOX_COLUMNS = 33, // characters of a line of the dialogue box
    WRAP_BOX_LINES = 3,    // lines of a page of the dialogue box
};

// One page of wrapped text: a run of the output, its lines separated by line feeds.
typedef struct TextPage {
    Uint32 start; // offset of the page's first byte in WrapOutput.text
    Uint32 len;   // bytes of the page
} TextPage;

// The caller's buffers that WrapText fills, and how much of them it filled.
typedef struct WrapOutput {
    char* text;          // the pages one after another, nothing between them
    Uint32 textCapacity; // bytes text holds
    Uint32 textLen;      // bytes written
    TextPage* pages;     // the pages, in order
    int pagesCapacity;   // pages holds this many
    int pagesLen;        // pages written; at least 1 after a success
} WrapOutput;

// Wraps text (Latin-1, ending at len or at a NUL) into lines of at most columns characters and
// pages of at most linesPerPage lines:
// - a line breaks at a space, which the break replaces; the rest of a run of spaces at a break
//   is dropped, so a continued line never starts with a space;
// - a line feed always breaks; a line of only spaces is an empty line, and empty lines are kept,
//   except at the end of the text, where line feeds and spaces are dropped;
// - spaces before the first word of a line the text starts (an indent) are kept when they and
//   that word fit in the line, and dropped otherwise; spaces between words are kept as written
//   when the next word fits after them; spaces after the last word of a line are dropped;
// - a word longer than a line starts a line of its own and is cut every columns characters;
// - only the space (32) separates words: a no-break space (160) joins them like a letter;
// - the break between two pages is the page's end: no line feed ends a page.
// An empty text is one empty page. The output never holds more than len + len / columns bytes.
// 0, or 1 when columns or linesPerPage is below 1 or the output does not fit its buffers; then
// the pages written are whole and right, and the rest is missing.
int WrapText(String text, int columns, int linesPerPage, WrapOutput* out);

// Looks for the next word of more than columns characters in text, from byte *from on. When
// there is one, writes what a map's maker reads about it into why (for instance: the word
// "Abrakadabrakadabra..." has 40 characters; the box cuts it at 33), with the word as UTF-8
// and shortened to 64 characters and "..." when longer, moves *from past it and returns 1;
// otherwise returns 0. why is always NUL-terminated, cut at whyCapacity.
int NextLongWord(String text, int columns, Uint32* from, char* why, size_t whyCapacity);

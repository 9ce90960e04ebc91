// UTF-8 checked byte by byte, as the map files' texts need it: the first offset that breaks it,
// for the parsers' reports, and the conversion to the font's Latin-1, for the messages. No
// library's notion of UTF-8 is used, so that every platform refuses the same bytes.
#include "utf8.h"

#include <SDL.h>

#include <cstdio>

size_t Utf8FirstBadByte(const std::string& text) {
    const unsigned char* p = (const unsigned char*)text.data();
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        const unsigned char c = p[i];
        int more = 0;
        unsigned lowest = 0;
        if (c < 0x80) {
            i++;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            more = 1;
            lowest = 0x80;
        } else if (c >= 0xE0 && c <= 0xEF) {
            more = 2;
            lowest = 0x800;
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3;
            lowest = 0x10000;
        } else {
            return i;
        }
        if (i + (size_t)more >= n) {
            return i;
        }
        unsigned cp = c & (0x3Fu >> more);
        for (int k = 1; k <= more; k++) {
            if ((p[i + k] & 0xC0) != 0x80) {
                return i;
            }
            cp = (cp << 6) | (p[i + k] & 0x3Fu);
        }
        if (cp < lowest || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            return i;
        }
        i += (size_t)more + 1;
    }
    return n;
}

// UTF-8 to the font's Latin-1: every character must be a well-formed sequence of U+0000 to
// U+00FF.
bool Utf8ToLatin1(const std::string& utf8, std::string* out, std::string* why) {
    out->clear();
    size_t i = 0;
    while (i < utf8.size()) {
        const unsigned char c = (unsigned char)utf8[i];
        Uint32 code = 0;
        size_t n = 0;
        if (c < 0x80) {
            code = c;
            n = 1;
        } else if (c >= 0xC2 && c <= 0xDF) {
            code = c & 0x1Fu;
            n = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            code = c & 0x0Fu;
            n = 3;
        } else if (c >= 0xF0 && c <= 0xF4) {
            code = c & 0x07u;
            n = 4;
        } else {
            *why = "not valid UTF-8 at byte " + std::to_string(i + 1);
            return false;
        }
        if (i + n > utf8.size()) {
            *why = "not valid UTF-8 at byte " + std::to_string(i + 1);
            return false;
        }
        for (size_t k = 1; k < n; k++) {
            const unsigned char t = (unsigned char)utf8[i + k];
            if ((t & 0xC0u) != 0x80u) {
                *why = "not valid UTF-8 at byte " + std::to_string(i + 1);
                return false;
            }
            code = code << 6 | (t & 0x3Fu);
        }
        // Overlong forms, surrogates and code points past U+10FFFF are not UTF-8.
        if ((n == 3 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF))) ||
            (n == 4 && (code < 0x10000 || code > 0x10FFFF))) {
            *why = "not valid UTF-8 at byte " + std::to_string(i + 1);
            return false;
        }
        if (code > 0xFF) {
            char name[16] = "";
            snprintf(name, sizeof(name), "U+%04X", (unsigned)code);
            *why = std::string("character ") + name +
                   " is not in Latin-1, the only characters the font has";
            return false;
        }
        *out += (char)(unsigned char)code;
        i += n;
    }
    return true;
}

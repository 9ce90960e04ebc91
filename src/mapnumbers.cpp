// Numbers and names as the map files write them, shared by the two parsers and the reader: whole
// strings as ints, floats and gids, an object alignment's name, a colour, and the line of a byte
// offset. Nothing is trimmed: a value with a blank in it is malformed.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>

#include "mapparse.h"

// Converts text to values for the parsers and the reader, and counts newlines to turn a byte
// offset into a line number. The converters return false on malformed text and write their result
// only on success, so a caller's default survives a failure. None of them reports anything; the
// caller words the error.
int MapLineOf(const std::string& text, size_t offset) {
    const size_t end = std::min(offset, text.size());
    return 1 + (int)std::count(text.begin(), text.begin() + (long)end, '\n');
}

bool MapParseAlignment(const std::string& name, MapAlignment* out) {
    // The index is cast to MapAlignment, so this order must match the enum's.
    static const char* const names[] = {"unspecified", "topleft",    "top",   "topright",
                                        "left",        "center",     "right", "bottomleft",
                                        "bottom",      "bottomright"};
    for (int i = 0; i < (int)(sizeof(names) / sizeof(names[0])); i++) {
        if (name == names[i]) {
            *out = (MapAlignment)i;
            return true;
        }
    }
    return false;
}

bool MapParseInt(const std::string& text, long long lo, long long hi, int* out) {
    // strtoll skips leading blanks, so they are refused first; *end catches trailing text and
    // errno a value too large for long long.
    if (text.empty() || isspace((unsigned char)text[0])) {
        return false;
    }
    char* end = nullptr;
    errno = 0;
    const long long v = strtoll(text.c_str(), &end, 10);
    if (*end != '\0' || errno != 0 || v < lo || v > hi) {
        return false;
    }
    *out = (int)v;
    return true;
}

bool MapParseFloat(const std::string& text, float* out) {
    if (text.empty() || isspace((unsigned char)text[0])) {
        return false;
    }
    char* end = nullptr;
    const double v = strtod(text.c_str(), &end);
    // strtod also accepts "nan" and "inf"; the negated range refuses both and keeps the cast to
    // float finite.
    if (*end != '\0' || !(v >= -3.0e38 && v <= 3.0e38)) {
        return false;
    }
    *out = (float)v;
    return true;
}

bool MapParseGid(const std::string& text, Uint32* out) {
    // strtoull would accept "-1" and wrap it to a huge number, so the first character must be a
    // digit.
    if (text.empty() || text[0] < '0' || text[0] > '9') {
        return false;
    }
    char* end = nullptr;
    errno = 0;
    const unsigned long long v = strtoull(text.c_str(), &end, 10);
    if (*end != '\0' || errno != 0 || v > 0xFFFFFFFFull) {
        return false;
    }
    *out = (Uint32)v;
    return true;
}

bool MapParseColour(const std::string& text, Uint32* argb) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') {
        return false;
    }
    Uint32 v = 0;
    for (size_t i = 1; i < text.size(); i++) {
        const char c = text[i];
        int d = 0;
        if (c >= '0' && c <= '9') {
            d = c - '0';
        } else if (c >= 'a' && c <= 'f') {
            d = c - 'a' + 10;
        } else if (c >= 'A' && c <= 'F') {
            d = c - 'A' + 10;
        } else {
            return false;
        }
        // Each digit moves in four bits: #FF8000 gives 0xFF8000, then 0xFFFF8000 once the opaque
        // alpha is added.
        v = (v << 4) | (Uint32)d;
    }
    *argb = text.size() == 7 ? (0xFF000000u | v) : v;
    return true;
}

bool MapParseTrans(const std::string& text, Uint32* rgb) {
    Uint32 argb = 0;
    // An empty text becomes "#" and fails the length check.
    if (!MapParseColour(text.empty() || text[0] != '#' ? "#" + text : text, &argb)) {
        return false;
    }
    *rgb = argb & 0xFFFFFFu;
    return true;
}

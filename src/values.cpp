// The store of named values: names checked and filed in an open-addressing hash table over fixed
// arrays, so that a condition read every frame costs a probe and a compare, never a search; the
// reasons a limit gives, which quote outside text safely on one line.
#include "values.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

// A padded name is compared in whole words, which stay inside its VALUE_NAME_MAX + 1 bytes.
static_assert(VALUE_NAME_MAX % 8 == 0, "the words of a name end at VALUE_NAME_MAX");

static const char NAME_RULE[] = "names are lower-case letters, digits, \"_\" and \".\" and start "
                                "with a letter or \"_\"";
// What a name never set reads as: false.
static const Value NEVER_SET = {};

static void writeReason(char* why, size_t whyCapacity, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
static bool samePaddedName(const char* a, const char* b, size_t len);
static const char* ordinalSuffix(int n);
static int setValue(ValueStore* store, const char* name, size_t len, int kind, Sint32 integer,
                    const char* text, size_t length, char* why, size_t whyCapacity);

void ClearValues(ValueStore* store) {
    memset(store, 0, sizeof *store);
}

int CheckValueName(const char* name, size_t len, char* why, size_t whyCapacity) {
    bool wellFormed = len > 0 && (name[0] == '_' || (name[0] >= 'a' && name[0] <= 'z'));
    for (size_t i = 1; wellFormed && i < len; i++) {
        const char c = name[i];
        wellFormed = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.';
    }
    if (wellFormed && len <= VALUE_NAME_MAX) {
        return 0;
    }
    char quoted[VALUE_QUOTE_MAX * 4 + 6] = {};
    QuoteValueText(name, len, quoted, sizeof quoted);
    if (!wellFormed) {
        writeReason(why, whyCapacity, "%s is not a value's name: %s", quoted, NAME_RULE);
    } else {
        writeReason(why, whyCapacity,
                    "%s is not a value's name: a name is at most %d characters, not %u", quoted,
                    (int)VALUE_NAME_MAX, (unsigned)len);
    }
    return 1;
}

Uint32 ValueNameHash(const char* name, size_t len) {
    Uint32 hash = 2166136261u;
    for (size_t i = 0; i < len; i++) {
        hash = (hash ^ (unsigned char)name[i]) * 16777619u;
    }
    return hash;
}

int FindValue(const ValueStore* store, const char* name, size_t len) {
    return FindValueHashed(store, name, len, ValueNameHash(name, len));
}

// The table is never more than half full, so a probe always meets a free slot.
int FindValueHashed(const ValueStore* store, const char* name, size_t len, Uint32 hash) {
    Uint32 slot = hash & (VALUE_TABLE_SLOTS - 1);
    for (;;) {
        const int entry = store->table[slot];
        if (entry == 0) {
            return -1;
        }
        const Value* v = &store->values[entry - 1];
        if (v->hash == hash && v->nameLen == len && memcmp(v->name, name, len) == 0) {
            return entry - 1;
        }
        slot = (slot + 1) & (VALUE_TABLE_SLOTS - 1);
    }
}

int FindPaddedValue(const ValueStore* store, const char padded[VALUE_NAME_MAX + 1], size_t len,
                    Uint32 hash) {
    Uint32 slot = hash & (VALUE_TABLE_SLOTS - 1);
    for (;;) {
        const int entry = store->table[slot];
        if (entry == 0) {
            return -1;
        }
        const Value* v = &store->values[entry - 1];
        if (v->hash == hash && v->nameLen == len && samePaddedName(v->name, padded, len)) {
            return entry - 1;
        }
        slot = (slot + 1) & (VALUE_TABLE_SLOTS - 1);
    }
}

const Value* ReadValue(const ValueStore* store, const char* name, size_t len) {
    const int at = FindValue(store, name, len);
    return at >= 0 ? &store->values[at] : &NEVER_SET;
}

int SetValueBoolean(ValueStore* store, const char* name, size_t len, SDL_bool truth, char* why,
                    size_t whyCapacity) {
    return setValue(store, name, len, VALUE_BOOLEAN, truth ? 1 : 0, NULL, 0, why, whyCapacity);
}

int SetValueInteger(ValueStore* store, const char* name, size_t len, Sint32 number, char* why,
                    size_t whyCapacity) {
    return setValue(store, name, len, VALUE_INTEGER, number, NULL, 0, why, whyCapacity);
}

int SetValueWideInteger(ValueStore* store, const char* name, size_t len, long long number,
                        char* why, size_t whyCapacity) {
    if (number < -2147483647LL - 1 || number > 2147483647LL) {
        // The name first: a bad one is the first thing to say.
        if (CheckValueName(name, len, why, whyCapacity) != 0) {
            return 1;
        }
        writeReason(why, whyCapacity,
                    "an integer value is from -2147483648 to 2147483647, not %lld", number);
        return 1;
    }
    return setValue(store, name, len, VALUE_INTEGER, (Sint32)number, NULL, 0, why, whyCapacity);
}

int SetValueString(ValueStore* store, const char* name, size_t len, const char* text, size_t length,
                   char* why, size_t whyCapacity) {
    return setValue(store, name, len, VALUE_STRING, 0, text, length, why, whyCapacity);
}

SDL_bool ValueIsTrue(const Value* value) {
    if (value->kind == VALUE_STRING) {
        return value->length > 0 ? SDL_TRUE : SDL_FALSE;
    }
    return value->integer != 0 ? SDL_TRUE : SDL_FALSE;
}

SDL_bool ValueNumber(const Value* value, Sint32* number) {
    if (value->kind == VALUE_STRING) {
        return SDL_FALSE;
    }
    *number = value->integer;
    return SDL_TRUE;
}

int ValuesByName(const ValueStore* store, int order[VALUE_MAX_NAMES]) {
    const int n = store->valuesLen;
    for (int i = 0; i < n; i++) {
        order[i] = i;
    }
    // Names hold no NUL, and no two are the same.
    std::sort(order, order + n, [store](int a, int b) {
        return strcmp(store->values[a].name, store->values[b].name) < 0;
    });
    return n;
}

SDL_bool ValuesEqual(const ValueStore* a, const ValueStore* b) {
    if (a->valuesLen != b->valuesLen) {
        return SDL_FALSE;
    }
    for (int i = 0; i < a->valuesLen; i++) {
        const Value* x = &a->values[i];
        const int at = FindPaddedValue(b, x->name, x->nameLen, x->hash);
        if (at < 0) {
            return SDL_FALSE;
        }
        const Value* y = &b->values[at];
        if (x->kind != y->kind || x->integer != y->integer || x->length != y->length ||
            memcmp(x->text, y->text, x->length) != 0) {
            return SDL_FALSE;
        }
    }
    return SDL_TRUE;
}

void QuoteValueText(const char* text, size_t len, char* out, size_t outCapacity) {
    if (outCapacity == 0) {
        return;
    }
    size_t shown = len;
    const bool cut = len > VALUE_QUOTE_MAX;
    if (cut) {
        // The byte at `shown` is the first one left out: a continuation byte there would split
        // a UTF-8 character, so the cut moves back to that character's start.
        shown = VALUE_QUOTE_MAX;
        while (shown > 0 && ((unsigned char)text[shown] & 0xC0) == 0x80) {
            shown--;
        }
    }
    size_t at = 0;
    auto put = [&](const char* piece) {
        for (const char* p = piece; *p != '\0' && at + 1 < outCapacity; p++) {
            out[at++] = *p;
        }
    };
    put("\"");
    for (size_t i = 0; i < shown; i++) {
        const unsigned char c = (unsigned char)text[i];
        char piece[5] = {};
        if (c == '\n') {
            memcpy(piece, "\\n", 2);
        } else if (c == '\r') {
            memcpy(piece, "\\r", 2);
        } else if (c == '\t') {
            memcpy(piece, "\\t", 2);
        } else if (c < 0x20 || c == 0x7F) {
            static const char hex[] = "0123456789ABCDEF";
            piece[0] = '\\';
            piece[1] = 'x';
            piece[2] = hex[c >> 4];
            piece[3] = hex[c & 15];
        } else {
            piece[0] = (char)c;
        }
        put(piece);
    }
    put(cut ? "...\"" : "\"");
    out[at] = '\0';
}

static void writeReason(char* why, size_t whyCapacity, const char* format, ...) {
    if (why == NULL || whyCapacity == 0) {
        return;
    }
    va_list args;
    va_start(args, format);
    vsnprintf(why, whyCapacity, format, args);
    va_end(args);
}

// Two names of len bytes, each NUL-padded to VALUE_NAME_MAX + 1 bytes: the words that hold the
// names (at most VALUE_NAME_MAX bytes in all) are equal, padding included.
static bool samePaddedName(const char* a, const char* b, size_t len) {
    for (size_t i = 0; i < len; i += 8) {
        Uint64 x = 0;
        Uint64 y = 0;
        memcpy(&x, a + i, 8);
        memcpy(&y, b + i, 8);
        if (x != y) {
            return false;
        }
    }
    return true;
}

static const char* ordinalSuffix(int n) {
    if (n % 100 >= 11 && n % 100 <= 13) {
        return "th";
    }
    switch (n % 10) {
        case 1:
            return "st";
        case 2:
            return "nd";
        case 3:
            return "rd";
        default:
            return "th";
    }
}

// Checks everything before changing anything, so a refusal leaves the store as it was. A value
// keeps its place when its kind changes; the bytes a shorter string no longer uses are zeroed,
// so equal histories give equal records.
static int setValue(ValueStore* store, const char* name, size_t len, int kind, Sint32 integer,
                    const char* text, size_t length, char* why, size_t whyCapacity) {
    if (CheckValueName(name, len, why, whyCapacity) != 0) {
        return 1;
    }
    if (kind == VALUE_STRING && length > VALUE_STRING_MAX) {
        writeReason(why, whyCapacity, "a string value holds at most %d bytes, not %u",
                    (int)VALUE_STRING_MAX, (unsigned)length);
        return 1;
    }
    const Uint32 hash = ValueNameHash(name, len);
    int at = FindValueHashed(store, name, len, hash);
    if (at < 0) {
        if (store->valuesLen >= VALUE_MAX_NAMES) {
            char quoted[VALUE_QUOTE_MAX * 4 + 6] = {};
            QuoteValueText(name, len, quoted, sizeof quoted);
            const int nth = VALUE_MAX_NAMES + 1;
            writeReason(why, whyCapacity, "too many values: %s would be the %d%s name", quoted, nth,
                        ordinalSuffix(nth));
            return 1;
        }
        at = store->valuesLen;
        store->valuesLen++;
        Value* added = &store->values[at];
        memset(added, 0, sizeof *added);
        added->hash = hash;
        added->nameLen = (Uint8)len;
        memcpy(added->name, name, len);
        Uint32 slot = hash & (VALUE_TABLE_SLOTS - 1);
        while (store->table[slot] != 0) {
            slot = (slot + 1) & (VALUE_TABLE_SLOTS - 1);
        }
        store->table[slot] = (Uint16)(at + 1);
    }
    Value* v = &store->values[at];
    // The text may be the value's own (a string set from what it holds): moved before the old
    // bytes past its end are zeroed.
    if (length > 0) {
        memmove(v->text, text, length);
    }
    if (v->length > length) {
        memset(v->text + length, 0, v->length - length);
    }
    v->kind = (Uint8)kind;
    v->integer = integer;
    v->length = (Uint16)length;
    return 0;
}

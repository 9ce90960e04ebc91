// Named values: the game's own state, which the map's conditions and effects and the scripts read
// and write. A value has a name and holds a boolean, a 32-bit integer or a string of bytes; a name
// never set reads as false. Names are only ever added, or all cleared at once.
//
// The store is one plain record of fixed size with no pointers, so progress can hold it, copy it
// and compare it: a zero-filled store is an empty one, and two stores that went through the same
// writes are equal byte for byte (ValuesEqual compares what they hold, in any order). Reading is
// a hash probe over fixed arrays; a caller that reads the same name every frame keeps its hash
// (ValueNameHash) and asks FindValueHashed.
//
// A refusal writes its reason into why (at most whyCapacity bytes, NUL included), a text the
// caller puts after its place: the script and line, or the map and object.
#pragma once

#include <SDL.h>

#include <cstddef>

enum {
    VALUE_MAX_NAMES = 1024,      // names a store holds
    VALUE_NAME_MAX = 64,         // bytes of a name
    VALUE_STRING_MAX = 256,      // bytes of a string value
    VALUE_TABLE_SLOTS = 2048,    // the hash table's slots: a power of two, twice the names
    VALUE_REASON_CAPACITY = 512, // bytes a refusal's reason needs, NUL included
    VALUE_QUOTE_MAX = 64,        // bytes of outside text a reason quotes before "..."
};

// Value.kind
enum {
    VALUE_BOOLEAN,
    VALUE_INTEGER,
    VALUE_STRING,
};

// One named value. Bytes past the name's and the text's ends are zero.
typedef struct Value {
    Uint32 hash;                     // ValueNameHash of the name
    Sint32 integer;                  // VALUE_BOOLEAN: 0 or 1; VALUE_INTEGER: the number
    Uint16 length;                   // VALUE_STRING: bytes in text
    Uint8 nameLen;                   // bytes in name
    Uint8 kind;                      // VALUE_BOOLEAN, VALUE_INTEGER or VALUE_STRING
    char name[VALUE_NAME_MAX + 1];   // [a-z_][a-z0-9_.]*, NUL-terminated
    char text[VALUE_STRING_MAX + 1]; // VALUE_STRING: the bytes as set (UTF-8 from maps and
                                     // scripts; a NUL among them is kept), then a NUL
} Value;

typedef struct ValueStore {
    Value values[VALUE_MAX_NAMES]; // in the order their names were first set
    int valuesLen;
    Uint16 table[VALUE_TABLE_SLOTS]; // 1 + an index into values, or 0 for a free slot; a name's
                                     // probe starts at hash % VALUE_TABLE_SLOTS and goes up
} ValueStore;

// Every name gone, the record zero-filled (F6; F7 keeps the values).
void ClearValues(ValueStore* store);

// 0 when name (len bytes) is a value's name, else 1 with the reason:
// "\"x-y\" is not a value's name: names are lower-case letters, digits, \"_\" and \".\" and
// start with a letter or \"_\"" (the empty name too), or "\"<name>...\" is not a value's name:
// a name is at most 64 characters, not 70".
int CheckValueName(const char* name, size_t len, char* why, size_t whyCapacity);
// The hash the store files a name under (FNV-1a, 32 bits).
Uint32 ValueNameHash(const char* name, size_t len);

// The index of the name's value in store->values, or -1 when it was never set.
int FindValue(const ValueStore* store, const char* name, size_t len);
// FindValue with the name's hash worked out before.
int FindValueHashed(const ValueStore* store, const char* name, size_t len, Uint32 hash);
// FindValueHashed for a name kept as a record keeps it, NUL-padded to VALUE_NAME_MAX + 1 bytes
// (Value.name, Condition.name): compared a word at a time, the cheapest read of a value.
int FindPaddedValue(const ValueStore* store, const char padded[VALUE_NAME_MAX + 1], size_t len,
                    Uint32 hash);
// The name's value; a name never set (or no name) reads as a value that is false.
const Value* ReadValue(const ValueStore* store, const char* name, size_t len);

// Sets a value, adding its name if new: 0, or 1 with the reason and nothing changed. Reasons: the
// name's (CheckValueName), "a string value holds at most 256 bytes, not 300", and
// "too many values: \"n\" would be the 1025th name".
int SetValueBoolean(ValueStore* store, const char* name, size_t len, SDL_bool truth, char* why,
                    size_t whyCapacity);
int SetValueInteger(ValueStore* store, const char* name, size_t len, Sint32 number, char* why,
                    size_t whyCapacity);
// SetValueInteger for a number from outside that may not fit (a script's): one out of 32 bits is
// refused with "an integer value is from -2147483648 to 2147483647, not 3000000000".
int SetValueWideInteger(ValueStore* store, const char* name, size_t len, long long number,
                        char* why, size_t whyCapacity);
int SetValueString(ValueStore* store, const char* name, size_t len, const char* text, size_t length,
                   char* why, size_t whyCapacity);

// A value alone is true unless it is false, 0 or the empty string.
SDL_bool ValueIsTrue(const Value* value);
// The number a comparison sees: false 0, true 1, an integer itself. SDL_FALSE for a string.
SDL_bool ValueNumber(const Value* value, Sint32* number);

// Fills order with the indices of store->values sorted by name (byte order), the stable order of
// a save file; gives their count.
int ValuesByName(const ValueStore* store, int order[VALUE_MAX_NAMES]);
// SDL_TRUE when both hold the same names with the same kinds and contents, in any order.
SDL_bool ValuesEqual(const ValueStore* a, const ValueStore* b);

// Outside text (len bytes) as a reason shows it, written into out: in double quotes, control
// characters escaped as the report's lines escape them (\n, \r, \t, \xNN), and past
// VALUE_QUOTE_MAX bytes cut at a character's start and followed by "..." inside the quotes.
// out must hold VALUE_QUOTE_MAX * 4 + 6 bytes to take any text whole; less cuts it short.
void QuoteValueText(const char* text, size_t len, char* out, size_t outCapacity);

// Conditions and effects written in a map: an object's `if` (whether it is there) and its `set`
// (what it writes into the named values when it fires), read once when the room is built and
// kept as plain records of fixed size.
//
// `if` is NAME, !NAME or NAME OP INTEGER, OP one of == != < <= > >=:
// - Blanks (space, tab, line feed, carriage return) may stand before and after the whole, around
//   the operator and after "!". None may stand inside NAME, OP or INTEGER.
// - NAME alone holds unless the value is false, 0 or the empty string; !NAME is its opposite; a
//   name never set is false.
// - INTEGER is decimal, with an optional "-" or "+" sign right before its digits and any leading
//   zeros, from -2147483648 to 2147483647.
// - A comparison counts false as 0 and true as 1. A string value makes it false, and the
//   evaluation says so (CONDITION_MET_STRING) so that the caller warns once.
//
// `set` is one or more NAME=VALUE separated by ";":
// - Blanks may stand around "=" and ";" and before and after the whole.
// - An empty statement does nothing: a ";" at the start or the end, or ";;", is allowed. At
//   least one assignment must be there.
// - VALUE is true, false, an INTEGER as above, or a string in double quotes. In a string,
//   \" is a quote and \\ a backslash; a backslash before anything else is an error, and ";" is
//   part of the string. A string holds at most 256 bytes once read and must be valid UTF-8; its
//   bytes are kept as UTF-8 (the dialogue converts to Latin-1 where it shows them, as for text
//   from a script).
// - A set holds at most EFFECT_MAX_ASSIGNMENTS assignments and is at most EFFECT_TEXT_MAX bytes
//   long as written. The same name may come twice; the assignments apply in order.
//
// A malformed `if` or `set` gives a reason starting "if: " or "set: ", which the caller puts
// after the object's place.
#pragma once

#include <SDL.h>

#include <cstddef>

#include "types.h"
#include "values.h"

enum {
    CONDITION_REASON_CAPACITY = 1024, // bytes a reason or a warning needs, NUL included
    EFFECT_MAX_ASSIGNMENTS = 16,      // assignments of one set
    EFFECT_TEXT_MAX = 1024,           // bytes of one set as written in the map
};

// Condition.op
enum {
    CONDITION_HOLDS,    // NAME
    CONDITION_NOT,      // !NAME
    CONDITION_EQUAL,    // ==
    CONDITION_UNEQUAL,  // !=
    CONDITION_LESS,     // <
    CONDITION_AT_MOST,  // <=
    CONDITION_GREATER,  // >
    CONDITION_AT_LEAST, // >=
};

// What EvaluateCondition finds.
enum {
    CONDITION_FALSE = 0,
    CONDITION_TRUE = 1,
    CONDITION_MET_STRING = 2, // false: the comparison met a string value
};

// Condition.flags
enum {
    CONDITION_STRING_WARNED = 1, // the warning about a string value was given
};

typedef struct Condition {
    Uint32 hash;                   // ValueNameHash of the name, for the probe each frame
    Sint32 operand;                // the INTEGER of a comparison
    Uint32 flags;                  // CONDITION_STRING_WARNED
    Uint8 op;                      // CONDITION_HOLDS ...
    Uint8 nameLen;                 // bytes in name
    char name[VALUE_NAME_MAX + 1]; // NUL-terminated
} Condition;

// One NAME=VALUE of a set. The name and a string's bytes are in the set's text.
typedef struct Assignment {
    Sint32 integer; // VALUE_BOOLEAN: 0 or 1; VALUE_INTEGER: the number
    Uint16 nameAt;  // where the name starts in Effect.text
    Uint16 textAt;  // VALUE_STRING: where its bytes start in Effect.text
    Uint16 textLen; // VALUE_STRING: its bytes
    Uint8 nameLen;  // bytes of the name
    Uint8 kind;     // VALUE_BOOLEAN, VALUE_INTEGER or VALUE_STRING
} Assignment;

typedef struct Effect {
    Assignment assignments[EFFECT_MAX_ASSIGNMENTS];
    int assignmentsLen;
    char text[EFFECT_TEXT_MAX]; // the names and the strings' bytes, one after another
    int textLen;
} Effect;

// Reads an `if` (len bytes): 0, or 1 with why set ("if: ...") and *condition unspecified.
int ParseCondition(const char* text, size_t len, Condition* condition, char* why,
                   size_t whyCapacity);
// Whether the condition holds for the values now: CONDITION_TRUE, CONDITION_FALSE, or
// CONDITION_MET_STRING when a comparison met a string.
int EvaluateCondition(const Condition* condition, const ValueStore* values);
// SDL_TRUE the first time it is asked for this condition (it then sets CONDITION_STRING_WARNED):
// the caller warns about a string value once per object.
SDL_bool TakeConditionWarning(Condition* condition);
// The warning for CONDITION_MET_STRING, for after the object's place:
// "if: \"score >= 3\" is false, since \"score\" holds a string, not a number".
void ConditionStringWarning(const Condition* condition, char* out, size_t outCapacity);
// The condition written out in its plain form: "door.open", "!door.open", "score >= -3".
void ConditionText(const Condition* condition, char* out, size_t outCapacity);
// The name the condition reads.
String ConditionName(const Condition* condition);

// Reads a `set` (len bytes): 0, or 1 with why set ("set: ...") and *effect unspecified.
int ParseEffect(const char* text, size_t len, Effect* effect, char* why, size_t whyCapacity);
// Writes the assignments into the values in order. 0, or 1 with why set to the first refusal,
// "set: too many values: \"n\" would be the 1025th name"; the other assignments still apply.
int ApplyEffect(const Effect* effect, ValueStore* values, char* why, size_t whyCapacity);
// The name the effect's i-th assignment writes (0 <= i < assignmentsLen).
String EffectName(const Effect* effect, int i);

// The readers of an object's `if` and `set`, which name the offending part of what the map maker
// wrote, and the work done with them in play: a condition evaluated at each frame start (a hash
// probe with the hash kept from the load) and an effect applied when its object fires.
#include "condition.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "bitflag.h"
#include "utf8.h"

enum {
    QUOTE_CAPACITY = VALUE_QUOTE_MAX * 4 + 6, // a quoted piece of outside text, whole
};

// readInteger's results.
enum {
    // The three results let callers word the refusal differently. A stray character outranks size:
    // 99999999999x is malformed, not out of range, because the range is judged only after every
    // digit has been read.
    INTEGER_READ = 0,
    INTEGER_MALFORMED = 1,
    INTEGER_OUT_OF_RANGE = 2,
};

static const char SHAPE[] = "NAME, !NAME or NAME OP INTEGER with OP one of == != < <= > >=";
// For reasons only; parsing goes by OPERATOR_TEXT. A new operator has to be added here, in SHAPE,
// in OPERATOR_TEXT at the place its Condition.op gives it, and in the switch of EvaluateCondition.
static const char OPERATORS[] = "== != < <= > >=";
static const char RANGE[] = "an INTEGER is from -2147483648 to 2147483647";
static const char VALUE_FORMS[] = "true, false, an INTEGER or a string in double quotes";
// Indexed by Condition.op from CONDITION_EQUAL on.
static const char* const OPERATOR_TEXT[] = {"==", "!=", "<", "<=", ">", ">="};

// A piece of outside text quoted for a reason; the pieces of one reason each have their own.
typedef struct Quoted {
    // An array held by value, so quote can return it and several quotes can stand in one
    // writeReason call without sharing a buffer. A quote made inside the argument list lives until
    // that call has returned.
    char text[QUOTE_CAPACITY];
} Quoted;

// The attribute lets the compiler check the arguments from the fourth on against the format, as it
// does for printf.
static void writeReason(char* why, size_t whyCapacity, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
static Quoted quote(const char* text, size_t len);
static bool isBlank(char c);
static bool isOperatorChar(char c);
static size_t skipBlanks(const char* text, size_t at, size_t len);
static size_t trimEnd(const char* text, size_t from, size_t to);
static int readInteger(const char* text, size_t len, Sint32* out);
static int operatorOf(const char* text, size_t len);
static int parseStatement(const char* text, size_t len, size_t* at, Effect* effect, char* why,
                          size_t whyCapacity);
static size_t statementEnd(const char* text, size_t at, size_t len);
static int readString(const char* text, size_t len, size_t* at, Effect* effect, Assignment* a,
                      const Quoted& name, char* why, size_t whyCapacity);

// Reads from left to right, NAME, then OP, then INTEGER, and fills the condition as each part is
// recognised. A refusal gives 1 and may leave the earlier parts filled in, so only a condition
// that gave 0 is complete.
int ParseCondition(const char* text, size_t len, Condition* condition, char* why,
                   size_t whyCapacity) {
    // The zeros also end the name: the memcpy below adds no NUL, yet condition->name is later
    // printed with %s. They clear the flags too, so a newly read condition has not warned yet.
    memset(condition, 0, sizeof *condition);
    const size_t first = skipBlanks(text, 0, len);
    const size_t last = trimEnd(text, first, len);
    // Made before anything is checked because most reasons below show the whole condition, without
    // its outer blanks.
    const Quoted whole = quote(text + first, last - first);
    if (first == last) {
        writeReason(why, whyCapacity, "if: the condition is empty: write %s", SHAPE);
        return 1;
    }
    size_t at = first;
    // A leading "!" is taken off before the name, and blanks may follow it, so "! door" reads as
    // "!door". A second "!" is not taken: in "!!door" the name would start at an operator
    // character and is found empty below.
    const bool negated = text[at] == '!';
    if (negated) {
        at = skipBlanks(text, at + 1, last);
    }
    // NAME: everything up to a blank or an operator's character, checked as a name.
    const size_t nameAt = at;
    // Stopping at operator characters as well as blanks makes blanks around OP optional: "hp>=3"
    // gives the name "hp" and leaves ">=3".
    while (at < last && !isBlank(text[at]) && !isOperatorChar(text[at])) {
        at++;
    }
    // Reached by a lone "!", by "== 3" and by "!!door", where no byte of a name precedes the end
    // or an operator.
    if (at == nameAt) {
        writeReason(why, whyCapacity, "if: %s is not a condition: %s", whole.text, SHAPE);
        return 1;
    }
    char nameWhy[VALUE_REASON_CAPACITY] = {};
    // Has to come before the cast to Uint8 and the copy, neither of which tests the length itself.
    if (CheckValueName(text + nameAt, at - nameAt, nameWhy, sizeof nameWhy) != 0) {
        writeReason(why, whyCapacity, "if: %s", nameWhy);
        return 1;
    }
    condition->nameLen = (Uint8)(at - nameAt);
    memcpy(condition->name, text + nameAt, at - nameAt);
    condition->hash = ValueNameHash(condition->name, condition->nameLen);
    at = skipBlanks(text, at, last);
    // A name with nothing after it is a truth test, and the operand stays 0, unused.
    if (at == last) {
        condition->op = negated ? CONDITION_NOT : CONDITION_HOLDS;
        return 0;
    }
    // OP: a run of operator characters, or whatever word stands where it belongs.
    const size_t opAt = at;
    // The run is taken whole, so "=>" or "===" is refused as one wrong operator instead of being
    // split into a valid one and a rest. In "hp is 3" the other branch takes "is", so that the
    // reason can name it.
    if (isOperatorChar(text[at])) {
        while (at < last && isOperatorChar(text[at])) {
            at++;
        }
    } else {
        while (at < last && !isBlank(text[at]) && !isOperatorChar(text[at])) {
            at++;
        }
    }
    // Decided before the operator is looked up, so "!hp => 3" is told about the "!" and not about
    // "=>". "!door open" gets the other reason, since "open" is no operator.
    if (negated) {
        if (isOperatorChar(text[opAt])) {
            writeReason(why, whyCapacity,
                        "if: %s is not a condition: \"!\" goes before a NAME alone, never before "
                        "a comparison",
                        whole.text);
        } else {
            writeReason(why, whyCapacity,
                        "if: %s follows a whole condition in %s: an if holds "
                        "one condition",
                        quote(text + opAt, last - opAt).text, whole.text);
        }
        return 1;
    }
    const int op = operatorOf(text + opAt, at - opAt);
    if (op < 0) {
        writeReason(why, whyCapacity, "if: %s is not an operator in %s: OP is one of %s",
                    quote(text + opAt, at - opAt).text, whole.text, OPERATORS);
        return 1;
    }
    condition->op = (Uint8)op;
    // INTEGER: everything up to a blank.
    at = skipBlanks(text, at, last);
    const size_t numberAt = at;
    // Only a blank ends the number, so in "hp > 3<4" the reason quotes "3<4" as a whole and not a
    // 3 with something odd behind it.
    while (at < last && !isBlank(text[at])) {
        at++;
    }
    if (at == numberAt) {
        writeReason(why, whyCapacity, "if: no INTEGER follows \"%s\" in %s",
                    OPERATOR_TEXT[op - CONDITION_EQUAL], whole.text);
        return 1;
    }
    const Quoted number = quote(text + numberAt, at - numberAt);
    // The operand is written only when the whole piece is an integer in range; otherwise it keeps
    // its 0.
    const int read = readInteger(text + numberAt, at - numberAt, &condition->operand);
    if (read == INTEGER_OUT_OF_RANGE) {
        writeReason(why, whyCapacity, "if: %s is out of range in %s: %s", number.text, whole.text,
                    RANGE);
        return 1;
    }
    if (read != INTEGER_READ) {
        const size_t n = at - numberAt;
        // Someone writing "door == true" most likely wants a truth test, so the reason spells out
        // the two forms to use, "door" and "!door". The lengths are compared first so that memcmp
        // stays within the piece.
        if ((n == 4 && memcmp(text + numberAt, "true", 4) == 0) ||
            (n == 5 && memcmp(text + numberAt, "false", 5) == 0)) {
            writeReason(why, whyCapacity,
                        "if: %s is not an INTEGER in %s: a value that is true or false is "
                        "tested as \"%s\" or \"!%s\"",
                        number.text, whole.text, condition->name, condition->name);
        } else {
            writeReason(why, whyCapacity,
                        "if: %s is not an INTEGER in %s: write a whole number such as 3 or -5",
                        number.text, whole.text);
        }
        return 1;
    }
    at = skipBlanks(text, at, last);
    // Conditions cannot be joined: "hp > 3 and mp > 2" stops here, with "and mp > 2" quoted as the
    // part too many.
    if (at < last) {
        writeReason(why, whyCapacity,
                    "if: %s follows a whole condition in %s: an if holds one condition",
                    quote(text + at, last - at).text, whole.text);
        return 1;
    }
    return 0;
}

// Looks the name up once, then either tests the value's truth or compares it as a number. A value
// never set counts as false and as 0: "door" fails, "!door" holds, "hp == 0" holds and "hp > 0"
// does not.
int EvaluateCondition(const Condition* condition, const ValueStore* values) {
    const int at = FindPaddedValue(values, condition->name, condition->nameLen, condition->hash);
    if (condition->op == CONDITION_HOLDS || condition->op == CONDITION_NOT) {
        const bool holds = at >= 0 && ValueIsTrue(&values->values[at]);
        // One comparison serves both forms: NOT is true exactly when the value does not hold,
        // which includes a missing value.
        return holds == (condition->op == CONDITION_HOLDS) ? CONDITION_TRUE : CONDITION_FALSE;
    }
    Sint32 number = 0;
    // A result of its own rather than CONDITION_FALSE, so that the caller can tell a comparison
    // that failed from one that could not be made, and warn about it. A missing value skips the
    // test and leaves number at 0.
    if (at >= 0 && !ValueNumber(&values->values[at], &number)) {
        return CONDITION_MET_STRING;
    }
    const Sint32 operand = condition->operand;
    bool holds = false;
    switch (condition->op) {
        case CONDITION_EQUAL:
            holds = number == operand;
            break;
        case CONDITION_UNEQUAL:
            holds = number != operand;
            break;
        case CONDITION_LESS:
            holds = number < operand;
            break;
        case CONDITION_AT_MOST:
            holds = number <= operand;
            break;
        case CONDITION_GREATER:
            holds = number > operand;
            break;
        case CONDITION_AT_LEAST:
            holds = number >= operand;
            break;
        default:
            break;
    }
    return holds ? CONDITION_TRUE : CONDITION_FALSE;
}

// Tests and sets in one call: SDL_TRUE the first time, SDL_FALSE afterwards. The mark is kept in
// the condition itself, so a condition evaluated at each frame start warns once, until
// ParseCondition fills the record anew.
SDL_bool TakeConditionWarning(Condition* condition) {
    if (CheckFlag(condition->flags, CONDITION_STRING_WARNED)) {
        return SDL_FALSE;
    }
    SetFlag(&condition->flags, CONDITION_STRING_WARNED);
    return SDL_TRUE;
}

void ConditionStringWarning(const Condition* condition, char* out, size_t outCapacity) {
    char plain[QUOTE_CAPACITY] = {};
    ConditionText(condition, plain, sizeof plain);
    writeReason(out, outCapacity, "if: \"%s\" is false, since \"%s\" holds a string, not a number",
                plain, condition->name);
}

// Rebuilds the text from the parsed fields, not from what the map maker typed, so the spacing and
// the number come out in one form: "hp>=+3" shows as "hp >= 3".
void ConditionText(const Condition* condition, char* out, size_t outCapacity) {
    if (condition->op == CONDITION_HOLDS || condition->op == CONDITION_NOT) {
        writeReason(out, outCapacity, "%s%s", condition->op == CONDITION_NOT ? "!" : "",
                    condition->name);
        return;
    }
    // An op outside the comparisons falls back to index 0, so the table is never read out of
    // bounds.
    const int op = condition->op >= CONDITION_EQUAL && condition->op <= CONDITION_AT_LEAST
                       ? condition->op - CONDITION_EQUAL
                       : 0;
    writeReason(out, outCapacity, "%s %s %d", condition->name, OPERATOR_TEXT[op],
                (int)condition->operand);
}

String ConditionName(const Condition* condition) {
    return String{condition->name, condition->nameLen};
}

// Splits the text into statements and has parseStatement append each to the effect. The first bad
// statement ends the reading with 1, leaving the earlier ones in the effect, so the result must be
// checked before the effect is used.
int ParseEffect(const char* text, size_t len, Effect* effect, char* why, size_t whyCapacity) {
    memset(effect, 0, sizeof *effect);
    // Tested first because parseStatement and readString copy into effect->text, and narrow its
    // offsets to Uint16, without a length check of their own.
    if (len > EFFECT_TEXT_MAX) {
        writeReason(why, whyCapacity, "set: a set is at most %d bytes long, not %u",
                    (int)EFFECT_TEXT_MAX, (unsigned)len);
        return 1;
    }
    size_t at = 0;
    for (;;) {
        at = skipBlanks(text, at, len);
        if (at == len) {
            break;
        }
        // Empty statements are passed over: "a=1;;b=2;" holds two assignments. A text of blanks
        // and semicolons alone gets through the loop and is refused below for having none.
        if (text[at] == ';') {
            at++;
            continue;
        }
        if (parseStatement(text, len, &at, effect, why, whyCapacity) != 0) {
            return 1;
        }
    }
    if (effect->assignmentsLen == 0) {
        writeReason(why, whyCapacity,
                    "set: there is no assignment: write NAME=VALUE, several separated by \";\"");
        return 1;
    }
    return 0;
}

// Carries out the assignments in the order written. A refused one neither stops those after it nor
// undoes those before it; the result is 1 if at least one was refused, and why is written only
// then.
int ApplyEffect(const Effect* effect, ValueStore* values, char* why, size_t whyCapacity) {
    int failed = 0;
    char first[VALUE_REASON_CAPACITY] = {};
    for (int i = 0; i < effect->assignmentsLen; i++) {
        const Assignment* a = &effect->assignments[i];
        const char* name = effect->text + a->nameAt;
        // Only the first refusal is told; the later ones still try their own names.
        char* reason = failed ? NULL : first;
        const size_t room = failed ? 0 : sizeof first;
        int err = 0;
        switch (a->kind) {
            case VALUE_BOOLEAN:
                // The parser keeps a boolean as 1 or 0 in integer, so it is turned back here.
                err = SetValueBoolean(values, name, a->nameLen, a->integer ? SDL_TRUE : SDL_FALSE,
                                      reason, room);
                break;
            case VALUE_INTEGER:
                err = SetValueInteger(values, name, a->nameLen, a->integer, reason, room);
                break;
            default:
                err = SetValueString(values, name, a->nameLen, effect->text + a->textAt, a->textLen,
                                     reason, room);
                break;
        }
        failed = failed || err != 0;
    }
    if (failed) {
        writeReason(why, whyCapacity, "set: %s", first);
    }
    return failed;
}

// The names and strings lie end to end in effect->text with no NUL between them, so a name is only
// usable together with its length. The index is not checked: i must be below assignmentsLen.
String EffectName(const Effect* effect, int i) {
    const Assignment& a = effect->assignments[i];
    const String name = {effect->text + a.nameAt, a.nameLen};
    return name;
}

// Texts from maps are far under 4 GiB (files are read with a size cap), so a length shows as %u.
static void writeReason(char* why, size_t whyCapacity, const char* format, ...) {
    // A caller that wants no reason passes NULL or a capacity of 0 and still learns of the failure
    // from the result. Otherwise vsnprintf cuts a long reason to fit and ends it with a NUL.
    if (why == NULL || whyCapacity == 0) {
        return;
    }
    va_list args;
    va_start(args, format);
    vsnprintf(why, whyCapacity, format, args);
    va_end(args);
}

static Quoted quote(const char* text, size_t len) {
    Quoted q = {};
    QuoteValueText(text, len, q.text, sizeof q.text);
    return q;
}

static bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

static bool isOperatorChar(char c) {
    return c == '=' || c == '!' || c == '<' || c == '>';
}

// Gives len when only blanks are left, which is why callers compare the result with the end before
// reading a byte there.
static size_t skipBlanks(const char* text, size_t at, size_t len) {
    while (at < len && isBlank(text[at])) {
        at++;
    }
    return at;
}

// The end of [from, to) with its trailing blanks left out.
static size_t trimEnd(const char* text, size_t from, size_t to) {
    // Never goes below from, so a stretch of blanks gives an empty piece instead of running back
    // into the text before it.
    while (to > from && isBlank(text[to - 1])) {
        to--;
    }
    return to;
}

// A decimal integer filling all len bytes: an optional sign, then digits.
static int readInteger(const char* text, size_t len, Sint32* out) {
    size_t at = 0;
    bool negative = false;
    if (at < len && (text[at] == '-' || text[at] == '+')) {
        negative = text[at] == '-';
        at++;
    }
    // Catches an empty piece as well as a sign without digits.
    if (at == len) {
        return INTEGER_MALFORMED;
    }
    // Past 2^31 the magnitude stops growing, so any run of digits is read without overflow.
    const long long limit = 2147483648LL;
    long long magnitude = 0;
    for (; at < len; at++) {
        if (text[at] < '0' || text[at] > '9') {
            return INTEGER_MALFORMED;
        }
        magnitude = magnitude * 10 + (text[at] - '0');
        // One above the limit is too large for either sign, and ten times that is larger still, so
        // a number once out of range stays so. The loop runs on regardless, to find a character
        // that is not a digit.
        if (magnitude > limit) {
            magnitude = limit + 1;
        }
    }
    // The negative side reaches one further: -2147483648 passes with a magnitude equal to limit,
    // while 2147483648 exceeds limit - 1 and is refused. The sign is applied in long long, where
    // neither overflows.
    if (magnitude > (negative ? limit : limit - 1)) {
        return INTEGER_OUT_OF_RANGE;
    }
    *out = (Sint32)(negative ? -magnitude : magnitude);
    return INTEGER_READ;
}

// Condition.op of the operator text, or -1.
static int operatorOf(const char* text, size_t len) {
    for (int op = CONDITION_EQUAL; op <= CONDITION_AT_LEAST; op++) {
        const char* written = OPERATOR_TEXT[op - CONDITION_EQUAL];
        // The length must match too, or "<" would be taken for the start of "<=". The loop relies
        // on the comparison values of Condition.op being consecutive and in the order of
        // OPERATOR_TEXT.
        if (strlen(written) == len && memcmp(written, text, len) == 0) {
            return op;
        }
    }
    return -1;
}

// Where the statement at `at` ends: its ";" or the end, strings not looked into (only for
// quoting a statement in a reason).
static size_t statementEnd(const char* text, size_t at, size_t len) {
    while (at < len && text[at] != ';') {
        at++;
    }
    return at;
}

// One NAME=VALUE from *at (a non-blank that is not ";"), leaving *at past it and its ";".
static int parseStatement(const char* text, size_t len, size_t* at, Effect* effect, char* why,
                          size_t whyCapacity) {
    const size_t start = *at;
    // Shows the statement only up to its first semicolon, even one inside a string: a="x;y" is
    // quoted as a="x. The parse itself does not use this end.
    const Quoted statement =
        quote(text + start, trimEnd(text, start, statementEnd(text, start, len)) - start);
    // Has to precede taking the slot below, which would otherwise lie past the end of assignments.
    if (effect->assignmentsLen >= EFFECT_MAX_ASSIGNMENTS) {
        writeReason(why, whyCapacity, "set: a set holds at most %d assignments; %s is one more",
                    (int)EFFECT_MAX_ASSIGNMENTS, statement.text);
        return 1;
    }
    size_t i = start;
    // The first "=" splits the statement, so "a==1" has the name "a" and the value "=1", which is
    // refused later. Stopping at ";" keeps "open; a=1" from giving the name "open; a".
    while (i < len && text[i] != '=' && text[i] != ';') {
        i++;
    }
    if (i == len || text[i] == ';') {
        writeReason(why, whyCapacity,
                    "set: %s is not an assignment: write NAME=VALUE, several separated by \";\"",
                    statement.text);
        return 1;
    }
    const size_t nameEnd = trimEnd(text, start, i);
    if (nameEnd == start) {
        writeReason(why, whyCapacity, "set: %s has no NAME before \"=\"", statement.text);
        return 1;
    }
    char nameWhy[VALUE_REASON_CAPACITY] = {};
    if (CheckValueName(text + start, nameEnd - start, nameWhy, sizeof nameWhy) != 0) {
        writeReason(why, whyCapacity, "set: %s", nameWhy);
        return 1;
    }
    Assignment* a = &effect->assignments[effect->assignmentsLen];
    // The names and strings read are never longer than what was written, so the text holds them.
    a->nameAt = (Uint16)effect->textLen;
    // Names and strings are packed in the order read. For a=1;bc="hi" the text becomes "abchi":
    // "a" at 0, "bc" at 1, "hi" at 3, and textLen ends at 5.
    a->nameLen = (Uint8)(nameEnd - start);
    memcpy(effect->text + effect->textLen, text + start, nameEnd - start);
    effect->textLen += (int)(nameEnd - start);
    const Quoted name = quote(text + start, nameEnd - start);

    i = skipBlanks(text, i + 1, len);
    // Only a missing value is refused here. An empty string, a="", starts with a quote and is
    // accepted with length 0.
    if (i == len || text[i] == ';') {
        writeReason(why, whyCapacity, "set: %s has no VALUE after \"=\": write %s", name.text,
                    VALUE_FORMS);
        return 1;
    }
    if (text[i] == '"') {
        // Moves i past the closing quote, so semicolons inside the string do not end the
        // statement.
        if (readString(text, len, &i, effect, a, name, why, whyCapacity) != 0) {
            return 1;
        }
        i = skipBlanks(text, i, len);
        if (i < len && text[i] != ';') {
            writeReason(why, whyCapacity, "set: %s follows the string of %s where \";\" belongs",
                        quote(text + i, trimEnd(text, i, statementEnd(text, i, len)) - i).text,
                        name.text);
            return 1;
        }
    } else {
        // A value without an opening quote cannot hold a string, so its first semicolon really is
        // the end of the statement. Blanks within it stay in the word: "1 2" is refused as one
        // piece.
        const size_t end = statementEnd(text, i, len);
        const size_t wordEnd = trimEnd(text, i, end);
        const size_t n = wordEnd - i;
        const Quoted word = quote(text + i, n);
        // Compared byte for byte, so "True" is neither a boolean nor an integer and is refused.
        if (n == 4 && memcmp(text + i, "true", 4) == 0) {
            a->kind = VALUE_BOOLEAN;
            a->integer = 1;
        } else if (n == 5 && memcmp(text + i, "false", 5) == 0) {
            a->kind = VALUE_BOOLEAN;
            a->integer = 0;
        } else {
            const int read = readInteger(text + i, n, &a->integer);
            if (read == INTEGER_OUT_OF_RANGE) {
                writeReason(why, whyCapacity, "set: %s is out of range for %s: %s", word.text,
                            name.text, RANGE);
                return 1;
            }
            if (read != INTEGER_READ) {
                writeReason(why, whyCapacity, "set: %s is not a VALUE for %s: write %s", word.text,
                            name.text, VALUE_FORMS);
                return 1;
            }
            a->kind = VALUE_INTEGER;
        }
        // Like the string branch, this leaves i on the semicolon or at the end of the text.
        i = end;
    }
    if (i < len) {
        i++; // the ";"
    }
    // Counted only once everything about it is known, so an assignment refused halfway is never
    // among those that assignmentsLen covers.
    effect->assignmentsLen++;
    *at = i;
    return 0;
}

// A string from its opening quote at *at, its bytes added to the effect's text; *at is left past
// the closing quote.
static int readString(const char* text, size_t len, size_t* at, Effect* effect, Assignment* a,
                      const Quoted& name, char* why, size_t whyCapacity) {
    // Copies the string while undoing its escapes. Each step writes one byte for one or two read,
    // so the result never outgrows what was written. effect->textLen moves only on success; until
    // then the copied bytes do not count as part of the text.
    size_t i = *at + 1;
    const size_t textAt = (size_t)effect->textLen;
    size_t out = textAt;
    for (;;) {
        if (i == len) {
            writeReason(why, whyCapacity, "set: the string of %s has no closing quote", name.text);
            return 1;
        }
        const char c = text[i];
        if (c == '"') {
            i++;
            break;
        }
        if (c == '\\') {
            // A backslash as the very last byte has nothing to escape, and reading the next one
            // would pass the end of the text.
            if (i + 1 == len) {
                writeReason(why, whyCapacity, "set: the string of %s has no closing quote",
                            name.text);
                return 1;
            }
            const char next = text[i + 1];
            if (next != '"' && next != '\\') {
                // The escape quoted whole: the backslash and the character after it.
                size_t n = 2;
                // Takes in the UTF-8 continuation bytes, so that the quote does not cut a
                // character in two: a backslash before é, which is C3 A9, gives n = 3.
                while (i + n < len && ((unsigned char)text[i + n] & 0xC0) == 0x80) {
                    n++;
                }
                writeReason(why, whyCapacity,
                            "set: %s is not an escape in the string of %s: write \\\" for a quote "
                            "and \\\\ for a backslash",
                            quote(text + i, n).text, name.text);
                return 1;
            }
            effect->text[out++] = next;
            i += 2;
            continue;
        }
        effect->text[out++] = c;
        i++;
    }
    const size_t length = out - textAt;
    // Measured in bytes after the escapes are undone, so an escaped quote counts as one. It comes
    // before the length is narrowed to Uint16.
    if (length > VALUE_STRING_MAX) {
        writeReason(why, whyCapacity,
                    "set: the string of %s holds %u bytes; a string value holds at most %d",
                    name.text, (unsigned)length, (int)VALUE_STRING_MAX);
        return 1;
    }
    // Checks the bytes as stored, so the position reported counts from 1 within the unescaped
    // string: a bad byte right after an escaped quote is byte 2, though it is the third one
    // written.
    const size_t bad = Utf8FirstBadByte(std::string(effect->text + textAt, length));
    if (bad < length) {
        writeReason(why, whyCapacity, "set: the string of %s is not valid UTF-8 at byte %u",
                    name.text, (unsigned)(bad + 1));
        return 1;
    }
    a->kind = VALUE_STRING;
    a->textAt = (Uint16)textAt;
    a->textLen = (Uint16)length;
    effect->textLen = (int)out;
    *at = i;
    return 0;
}

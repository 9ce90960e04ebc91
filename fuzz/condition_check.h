// The promises of the `if` and `set` readers, checked on one input read as both: the fuzz target
// aborts on a broken one, and the unit tests replay fuzz/regressions/ through the same checks.
// A refusal is one line that starts with its property and was not cut short. What is read is
// well-formed, reads back the same from its plain form, evaluates as worked out here from its
// parts, and an effect applied leaves each name holding its last assignment.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "condition.h"

// "" when the reason keeps its promises, else what broke.
inline std::string CheckConditionReason(const char* why, const char* prefix) {
    const size_t n = strnlen(why, CONDITION_REASON_CAPACITY);
    if (n == 0 || strncmp(why, prefix, strlen(prefix)) != 0) {
        return std::string("a refusal does not start with \"") + prefix + "\": " + why;
    }
    if (n >= CONDITION_REASON_CAPACITY - 1) {
        return std::string("a refusal was cut short: ") + why;
    }
    for (size_t i = 0; i < n; i++) {
        const unsigned char c = (unsigned char)why[i];
        if (c < 0x20 || c == 0x7F) {
            return std::string("a refusal is more than one line: ") + why;
        }
    }
    return "";
}

// What a comparison of number against operand gives, worked out apart from the reader's code.
inline bool ConditionCompares(int op, long long number, long long operand) {
    switch (op) {
        case CONDITION_EQUAL:
            return number == operand;
        case CONDITION_UNEQUAL:
            return number != operand;
        case CONDITION_LESS:
            return number < operand;
        case CONDITION_AT_MOST:
            return number <= operand;
        case CONDITION_GREATER:
            return number > operand;
        default:
            return number >= operand;
    }
}

inline std::string CheckConditionRead(const Condition& c, ValueStore* store) {
    if (CheckValueName(c.name, c.nameLen, NULL, 0) != 0 || strlen(c.name) != c.nameLen) {
        return std::string("a condition was read with a bad name: ") + c.name;
    }
    if (c.hash != ValueNameHash(c.name, c.nameLen) || c.op > CONDITION_AT_LEAST || c.flags != 0) {
        return std::string("a condition was read with bad parts: ") + c.name;
    }
    char plain[CONDITION_REASON_CAPACITY] = {};
    ConditionText(&c, plain, sizeof plain);
    Condition again = {};
    char why[CONDITION_REASON_CAPACITY] = {};
    if (ParseCondition(plain, strlen(plain), &again, why, sizeof why) != 0 ||
        memcmp(&again, &c, sizeof c) != 0) {
        return std::string("a condition's plain form reads differently: ") + plain + ": " + why;
    }
    const bool alone = c.op == CONDITION_HOLDS || c.op == CONDITION_NOT;
    // Never set: false, or 0.
    ClearValues(store);
    int expected = alone ? c.op == CONDITION_NOT : ConditionCompares(c.op, 0, c.operand);
    if (EvaluateCondition(&c, store) != expected) {
        return std::string("a name never set evaluates wrongly in ") + plain;
    }
    // A string that is not empty: true alone, and every comparison meets it.
    SetValueString(store, c.name, c.nameLen, "x", 1, NULL, 0);
    expected = alone ? (int)(c.op == CONDITION_HOLDS) : (int)CONDITION_MET_STRING;
    if (EvaluateCondition(&c, store) != expected) {
        return std::string("a string evaluates wrongly in ") + plain;
    }
    // The operand itself (a name alone: 7).
    SetValueInteger(store, c.name, c.nameLen, alone ? 7 : c.operand, NULL, 0);
    expected = alone ? c.op == CONDITION_HOLDS : ConditionCompares(c.op, c.operand, c.operand);
    if (EvaluateCondition(&c, store) != expected) {
        return std::string("an integer evaluates wrongly in ") + plain;
    }
    return "";
}

// The effect written back as a set: names, true, false, numbers, strings with \" and \\.
inline std::string EffectPlainText(const Effect& e) {
    std::string text;
    for (int i = 0; i < e.assignmentsLen; i++) {
        const Assignment& a = e.assignments[i];
        text += (i > 0 ? ";" : "") + std::string(e.text + a.nameAt, a.nameLen) + "=";
        if (a.kind == VALUE_BOOLEAN) {
            text += a.integer ? "true" : "false";
        } else if (a.kind == VALUE_INTEGER) {
            text += std::to_string(a.integer);
        } else {
            text += "\"";
            for (int k = 0; k < a.textLen; k++) {
                const char ch = e.text[a.textAt + k];
                if (ch == '"' || ch == '\\') {
                    text += '\\';
                }
                text += ch;
            }
            text += "\"";
        }
    }
    return text;
}

inline bool SameAssignment(const Effect& x, int i, const Effect& y, int j) {
    const Assignment& a = x.assignments[i];
    const Assignment& b = y.assignments[j];
    return a.kind == b.kind && a.integer == b.integer && a.nameLen == b.nameLen &&
           memcmp(x.text + a.nameAt, y.text + b.nameAt, a.nameLen) == 0 &&
           (a.kind != VALUE_STRING ||
            (a.textLen == b.textLen &&
             memcmp(x.text + a.textAt, y.text + b.textAt, a.textLen) == 0));
}

inline std::string CheckEffectRead(const Effect& e, ValueStore* store) {
    if (e.assignmentsLen < 1 || e.assignmentsLen > EFFECT_MAX_ASSIGNMENTS || e.textLen < 0 ||
        e.textLen > EFFECT_TEXT_MAX) {
        return "an effect was read with counts out of their limits";
    }
    for (int i = 0; i < e.assignmentsLen; i++) {
        const Assignment& a = e.assignments[i];
        if (a.nameAt + a.nameLen > e.textLen ||
            CheckValueName(e.text + a.nameAt, a.nameLen, NULL, 0) != 0 || a.kind > VALUE_STRING ||
            (a.kind == VALUE_BOOLEAN && a.integer != 0 && a.integer != 1)) {
            return "an effect was read with a bad assignment";
        }
        if (a.kind == VALUE_STRING &&
            (a.textLen > VALUE_STRING_MAX || a.textAt + a.textLen > e.textLen)) {
            return "an effect was read with a string out of its limits";
        }
    }
    static Effect again;
    const std::string plain = EffectPlainText(e);
    char why[CONDITION_REASON_CAPACITY] = {};
    if (ParseEffect(plain.data(), plain.size(), &again, why, sizeof why) != 0 ||
        again.assignmentsLen != e.assignmentsLen) {
        return "an effect's plain form reads differently: " + plain + ": " + why;
    }
    for (int i = 0; i < e.assignmentsLen; i++) {
        if (!SameAssignment(e, i, again, i)) {
            return "an effect's plain form reads differently: " + plain;
        }
    }
    ClearValues(store);
    if (ApplyEffect(&e, store, why, sizeof why) != 0) {
        return std::string("an effect was refused on an empty store: ") + why;
    }
    // Each name holds what its last assignment wrote; no other name is there.
    int names = 0;
    for (int i = e.assignmentsLen - 1; i >= 0; i--) {
        const Assignment& a = e.assignments[i];
        bool later = false;
        for (int k = i + 1; k < e.assignmentsLen; k++) {
            later = later ||
                    (e.assignments[k].nameLen == a.nameLen &&
                     memcmp(e.text + e.assignments[k].nameAt, e.text + a.nameAt, a.nameLen) == 0);
        }
        if (later) {
            continue;
        }
        names++;
        const Value* v = ReadValue(store, e.text + a.nameAt, a.nameLen);
        const bool same =
            v->kind == a.kind &&
            (a.kind == VALUE_STRING
                 ? v->length == a.textLen && memcmp(v->text, e.text + a.textAt, a.textLen) == 0
                 : v->integer == a.integer);
        if (!same) {
            return "an applied effect left a value other than its last assignment: " + plain;
        }
    }
    if (store->valuesLen != names) {
        return "an applied effect left other names: " + plain;
    }
    return "";
}

// "" when the input read as an `if` and as a `set` keeps every promise, else what broke.
inline std::string CheckConditionInput(const uint8_t* data, size_t size) {
    static ValueStore store;
    static Effect effect;
    const char* text = (const char*)data;
    Condition c = {};
    char why[CONDITION_REASON_CAPACITY] = {};
    const int readIf = ParseCondition(text, size, &c, why, sizeof why);
    std::string broken;
    if (readIf != 0 && readIf != 1) {
        return "the if reader gave " + std::to_string(readIf);
    }
    broken = readIf != 0 ? CheckConditionReason(why, "if: ") : CheckConditionRead(c, &store);
    if (!broken.empty()) {
        return broken;
    }
    memset(why, 0, sizeof why);
    const int readSet = ParseEffect(text, size, &effect, why, sizeof why);
    if (readSet != 0 && readSet != 1) {
        return "the set reader gave " + std::to_string(readSet);
    }
    return readSet != 0 ? CheckConditionReason(why, "set: ") : CheckEffectRead(effect, &store);
}

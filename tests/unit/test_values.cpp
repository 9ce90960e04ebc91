// Tests of the named values: which names are names and the exact reasons for those that are not,
// each kind set and read back, what is true, the limits (a string's bytes, the 1,025th name) with
// their reasons, clearing, the order by name, and the store as a plain record that copies and
// compares.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "values.h"

namespace {

static_assert(std::is_trivially_copyable_v<ValueStore> && std::is_standard_layout_v<ValueStore>,
              "progress keeps the store as a plain record");

const std::string NAME_RULE = "names are lower-case letters, digits, \"_\" and \".\" and start "
                              "with a letter or \"_\"";

// A zero-filled store on the heap (it is a third of a megabyte).
std::unique_ptr<ValueStore> NewStore() {
    return std::make_unique<ValueStore>();
}

std::string NameReason(const std::string& name) {
    char why[VALUE_REASON_CAPACITY] = {};
    if (CheckValueName(name.data(), name.size(), why, sizeof why) == 0) {
        return "OK";
    }
    return why;
}

int SetInt(ValueStore* s, const std::string& name, Sint32 n, std::string* why = nullptr) {
    char buf[VALUE_REASON_CAPACITY] = {};
    const int err = SetValueInteger(s, name.data(), name.size(), n, buf, sizeof buf);
    if (why != nullptr) {
        *why = buf;
    }
    return err;
}

int SetBool(ValueStore* s, const std::string& name, bool b) {
    return SetValueBoolean(s, name.data(), name.size(), b ? SDL_TRUE : SDL_FALSE, nullptr, 0);
}

int SetText(ValueStore* s, const std::string& name, const std::string& text,
            std::string* why = nullptr) {
    char buf[VALUE_REASON_CAPACITY] = {};
    const int err =
        SetValueString(s, name.data(), name.size(), text.data(), text.size(), buf, sizeof buf);
    if (why != nullptr) {
        *why = buf;
    }
    return err;
}

const Value* Read(const ValueStore* s, const std::string& name) {
    return ReadValue(s, name.data(), name.size());
}

std::string Quote(const std::string& text, size_t capacity = VALUE_QUOTE_MAX * 4 + 6) {
    std::vector<char> out(capacity + 1, '#');
    QuoteValueText(text.data(), text.size(), out.data(), capacity);
    EXPECT_EQ(out[capacity], '#') << "written past the capacity";
    return out.data();
}

struct NameCase {
    std::string name;
    std::string reason; // "OK" for a name
};

TEST(ValueNames, NamesAndTheReasonsForWhatIsNotOne) {
    const std::string a64(64, 'a');
    const std::string a65(65, 'a');
    const NameCase cases[] = {
        {"a", "OK"},
        {"_", "OK"},
        {"door.open", "OK"},
        {"_a1.b_2", "OK"},
        {"a..", "OK"},
        {"z9", "OK"},
        {a64, "OK"},
        {"x-y", "\"x-y\" is not a value's name: " + NAME_RULE},
        {"", "\"\" is not a value's name: " + NAME_RULE},
        {"1a", "\"1a\" is not a value's name: " + NAME_RULE},
        {".a", "\".a\" is not a value's name: " + NAME_RULE},
        {"Door", "\"Door\" is not a value's name: " + NAME_RULE},
        {"a b", "\"a b\" is not a value's name: " + NAME_RULE},
        {"a\nb", "\"a\\nb\" is not a value's name: " + NAME_RULE},
        {"caf\xC3\xA9", "\"caf\xC3\xA9\" is not a value's name: " + NAME_RULE},
        {std::string("a\0b", 3), "\"a\\x00b\" is not a value's name: " + NAME_RULE},
        {a65, "\"" + a64 + "...\" is not a value's name: a name is at most 64 characters, not 65"},
        // A long name with a character no name has gets the characters' reason.
        {a65 + "-", "\"" + a64 + "...\" is not a value's name: " + NAME_RULE},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NameReason(c.name), c.reason);
    }
}

TEST(ValueNames, AReasonIsCutToItsCapacity) {
    char why[8];
    memset(why, '#', sizeof why);
    EXPECT_EQ(CheckValueName("x-y", 3, why, 5), 1);
    EXPECT_STREQ(why, "\"x-y");
    EXPECT_EQ(why[5], '#');
    EXPECT_EQ(CheckValueName("x-y", 3, nullptr, 0), 1);
}

TEST(ValueQuote, ControlCharactersEscapedLongTextCutAtACharacter) {
    EXPECT_EQ(Quote("a\tb\r\x7F\x1F"), "\"a\\tb\\r\\x7F\\x1F\"");
    const std::string a64(64, 'a');
    EXPECT_EQ(Quote(a64), "\"" + a64 + "\"");
    EXPECT_EQ(Quote(a64 + "b"), "\"" + a64 + "...\"");
    // An e acute (2 bytes) across the 64th byte is left out whole.
    const std::string a63(63, 'a');
    EXPECT_EQ(Quote(a63 + "\xC3\xA9z"), "\"" + a63 + "...\"");
    // Twice 32 e acutes end on a character's start: all 32 are shown.
    std::string e32;
    for (int i = 0; i < 32; i++) {
        e32 += "\xC3\xA9";
    }
    EXPECT_EQ(Quote(e32 + "z"), "\"" + e32 + "...\"");
    // A short buffer gets what fits and its NUL.
    EXPECT_EQ(Quote("abcdef", 4), "\"ab");
    // 64 control bytes, each four characters, fit the documented size whole.
    const std::string controls(70, '\x01');
    std::string expected = "\"";
    for (int i = 0; i < 64; i++) {
        expected += "\\x01";
    }
    EXPECT_EQ(Quote(controls), expected + "...\"");
}

TEST(ValueStoreTest, ANameNeverSetReadsFalse) {
    auto s = NewStore();
    EXPECT_EQ(FindValue(s.get(), "never", 5), -1);
    const Value* v = Read(s.get(), "never");
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->kind, VALUE_BOOLEAN);
    EXPECT_EQ(v->integer, 0);
    EXPECT_FALSE(ValueIsTrue(v));
    Sint32 n = 99;
    EXPECT_TRUE(ValueNumber(v, &n));
    EXPECT_EQ(n, 0);
    // Not even a name: it is never set either.
    EXPECT_FALSE(ValueIsTrue(Read(s.get(), "Not A Name")));
}

TEST(ValueStoreTest, EachKindSetAndReadBackAndReplaced) {
    auto s = NewStore();
    ASSERT_EQ(SetBool(s.get(), "lever", true), 0);
    ASSERT_EQ(SetInt(s.get(), "coins", -42), 0);
    ASSERT_EQ(SetText(s.get(), "greeting", std::string("hi\0there", 8)), 0);
    EXPECT_EQ(s->valuesLen, 3);

    const Value* lever = Read(s.get(), "lever");
    EXPECT_EQ(lever->kind, VALUE_BOOLEAN);
    EXPECT_EQ(lever->integer, 1);
    EXPECT_STREQ(lever->name, "lever");
    const Value* coins = Read(s.get(), "coins");
    EXPECT_EQ(coins->kind, VALUE_INTEGER);
    EXPECT_EQ(coins->integer, -42);
    const Value* greeting = Read(s.get(), "greeting");
    EXPECT_EQ(greeting->kind, VALUE_STRING);
    ASSERT_EQ(greeting->length, 8);
    EXPECT_EQ(std::string(greeting->text, 8), std::string("hi\0there", 8));

    // A name keeps its place when its kind changes.
    const int at = FindValue(s.get(), "coins", 5);
    ASSERT_EQ(SetText(s.get(), "coins", "many"), 0);
    EXPECT_EQ(FindValue(s.get(), "coins", 5), at);
    EXPECT_EQ(Read(s.get(), "coins")->kind, VALUE_STRING);
    EXPECT_EQ(std::string(Read(s.get(), "coins")->text), "many");
    ASSERT_EQ(SetBool(s.get(), "coins", false), 0);
    EXPECT_EQ(Read(s.get(), "coins")->kind, VALUE_BOOLEAN);
    EXPECT_EQ(Read(s.get(), "coins")->length, 0);
    EXPECT_EQ(Read(s.get(), "coins")->text[0], '\0');
    EXPECT_EQ(s->valuesLen, 3);
}

// A string set from the bytes the value holds itself, whole or in part.
TEST(ValueStoreTest, AStringSetFromItsOwnBytes) {
    auto s = NewStore();
    ASSERT_EQ(SetText(s.get(), "t", "abcdef"), 0);
    const Value* t = Read(s.get(), "t");
    ASSERT_EQ(SetValueString(s.get(), "t", 1, t->text, t->length, nullptr, 0), 0);
    EXPECT_EQ(std::string(t->text, t->length), "abcdef");
    ASSERT_EQ(SetValueString(s.get(), "t", 1, t->text + 2, 3, nullptr, 0), 0);
    EXPECT_EQ(std::string(t->text, t->length), "cde");
    EXPECT_EQ(std::string(t->text, 7), std::string("cde\0\0\0\0", 7));
}

struct TruthCase {
    const char* what;
    int kind;
    Sint32 integer;
    std::string text;
    bool truth;
    bool isNumber;
    Sint32 number;
};

TEST(ValueStoreTest, WhatIsTrueAndWhatAComparisonSees) {
    const TruthCase cases[] = {
        {"false", VALUE_BOOLEAN, 0, "", false, true, 0},
        {"true", VALUE_BOOLEAN, 1, "", true, true, 1},
        {"0", VALUE_INTEGER, 0, "", false, true, 0},
        {"1", VALUE_INTEGER, 1, "", true, true, 1},
        {"-1", VALUE_INTEGER, -1, "", true, true, -1},
        {"-2147483648", VALUE_INTEGER, -2147483647 - 1, "", true, true, -2147483647 - 1},
        {"\"\"", VALUE_STRING, 0, "", false, false, 0},
        {"\"0\"", VALUE_STRING, 0, "0", true, false, 0},
        {"\"false\"", VALUE_STRING, 0, "false", true, false, 0},
    };
    auto s = NewStore();
    for (const TruthCase& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.kind == VALUE_BOOLEAN) {
            ASSERT_EQ(SetBool(s.get(), "v", c.integer != 0), 0);
        } else if (c.kind == VALUE_INTEGER) {
            ASSERT_EQ(SetInt(s.get(), "v", c.integer), 0);
        } else {
            ASSERT_EQ(SetText(s.get(), "v", c.text), 0);
        }
        const Value* v = Read(s.get(), "v");
        EXPECT_EQ(ValueIsTrue(v) == SDL_TRUE, c.truth);
        Sint32 n = 12345;
        EXPECT_EQ(ValueNumber(v, &n) == SDL_TRUE, c.isNumber);
        EXPECT_EQ(n, c.isNumber ? c.number : 12345);
    }
}

TEST(ValueLimits, AStringOfMoreThan256BytesIsRefusedAndChangesNothing) {
    auto s = NewStore();
    std::string why;
    ASSERT_EQ(SetText(s.get(), "note", std::string(256, 'x'), &why), 0) << why;
    EXPECT_EQ(Read(s.get(), "note")->length, 256);
    EXPECT_EQ(SetText(s.get(), "note", std::string(300, 'y'), &why), 1);
    EXPECT_EQ(why, "a string value holds at most 256 bytes, not 300");
    EXPECT_EQ(std::string(Read(s.get(), "note")->text), std::string(256, 'x'));
    EXPECT_EQ(SetText(s.get(), "other", std::string(257, 'y'), &why), 1);
    EXPECT_EQ(why, "a string value holds at most 256 bytes, not 257");
    EXPECT_EQ(FindValue(s.get(), "other", 5), -1);
    EXPECT_EQ(s->valuesLen, 1);
}

TEST(ValueLimits, ABadNameIsRefusedWithItsReason) {
    auto s = NewStore();
    std::string why;
    EXPECT_EQ(SetInt(s.get(), "x-y", 1, &why), 1);
    EXPECT_EQ(why, "\"x-y\" is not a value's name: " + NAME_RULE);
    EXPECT_EQ(SetText(s.get(), std::string(65, 'n'), "t", &why), 1);
    EXPECT_EQ(why, "\"" + std::string(64, 'n') +
                       "...\" is not a value's name: a name is at most 64 characters, not 65");
    EXPECT_EQ(s->valuesLen, 0);
}

// A script's integers are 64 bits: those past 32 are refused, a bad name is told first.
TEST(ValueLimits, AWideIntegerIsSetOnlyWhenItFits) {
    auto s = NewStore();
    char why[VALUE_REASON_CAPACITY] = {};
    ASSERT_EQ(SetValueWideInteger(s.get(), "lo", 2, -2147483648LL, why, sizeof why), 0) << why;
    ASSERT_EQ(SetValueWideInteger(s.get(), "hi", 2, 2147483647LL, why, sizeof why), 0) << why;
    EXPECT_EQ(Read(s.get(), "lo")->integer, -2147483647 - 1);
    EXPECT_EQ(Read(s.get(), "hi")->kind, VALUE_INTEGER);
    EXPECT_EQ(Read(s.get(), "hi")->integer, 2147483647);
    EXPECT_EQ(SetValueWideInteger(s.get(), "hi", 2, 3000000000LL, why, sizeof why), 1);
    EXPECT_STREQ(why, "an integer value is from -2147483648 to 2147483647, not 3000000000");
    EXPECT_EQ(SetValueWideInteger(s.get(), "lo", 2, -2147483649LL, why, sizeof why), 1);
    EXPECT_STREQ(why, "an integer value is from -2147483648 to 2147483647, not -2147483649");
    EXPECT_EQ(Read(s.get(), "hi")->integer, 2147483647);
    EXPECT_EQ(SetValueWideInteger(s.get(), "Hi", 2, 1LL << 40, why, sizeof why), 1);
    EXPECT_EQ(std::string(why), "\"Hi\" is not a value's name: " + NAME_RULE);
    EXPECT_EQ(SetValueWideInteger(s.get(), "Hi", 2, 1, why, sizeof why), 1);
    EXPECT_EQ(std::string(why), "\"Hi\" is not a value's name: " + NAME_RULE);
    EXPECT_EQ(s->valuesLen, 2);
}

// Every name found again among 1,024 (the table then has collisions to step over), and the
// 1,025th refused while the others can still change.
TEST(ValueLimits, The1025thNameIsRefused) {
    auto s = NewStore();
    for (int i = 0; i < VALUE_MAX_NAMES; i++) {
        ASSERT_EQ(SetInt(s.get(), "n" + std::to_string(i), i * 3), 0) << i;
    }
    std::string why;
    EXPECT_EQ(SetBool(s.get(), "n", true), 1);
    EXPECT_EQ(SetInt(s.get(), "n", 1, &why), 1);
    EXPECT_EQ(why, "too many values: \"n\" would be the 1025th name");
    EXPECT_EQ(FindValue(s.get(), "n", 1), -1);
    EXPECT_EQ(s->valuesLen, 1024);
    ASSERT_EQ(SetText(s.get(), "n1023", "last", &why), 0) << why;
    ASSERT_EQ(SetInt(s.get(), "n0", -5, &why), 0) << why;
    for (int i = 0; i < VALUE_MAX_NAMES; i++) {
        const std::string name = "n" + std::to_string(i);
        ASSERT_EQ(FindValue(s.get(), name.data(), name.size()), i) << name;
    }
    EXPECT_EQ(Read(s.get(), "n0")->integer, -5);
    EXPECT_EQ(Read(s.get(), "n512")->integer, 1536);
    EXPECT_EQ(std::string(Read(s.get(), "n1023")->text), "last");
}

// Two names of 15 bytes with one hash (found by a search over FNV-1a), alike in their first
// word: each is found as itself, by its text and by its padded record, and one set alone does not
// answer for the other.
TEST(ValueStoreTest, TwoNamesOfOneHashAreToldApart) {
    const char first[VALUE_NAME_MAX + 1] = "door.gate.joczw";
    const char second[VALUE_NAME_MAX + 1] = "door.gate.pfbpa";
    const Uint32 hash = ValueNameHash(first, 15);
    ASSERT_EQ(hash, 0xD535B857u);
    ASSERT_EQ(ValueNameHash(second, 15), hash);
    auto s = NewStore();
    ASSERT_EQ(SetInt(s.get(), second, 2), 0);
    EXPECT_EQ(FindValue(s.get(), first, 15), -1);
    EXPECT_EQ(FindPaddedValue(s.get(), first, 15, hash), -1);
    ASSERT_EQ(SetInt(s.get(), first, 1), 0);
    EXPECT_EQ(FindValue(s.get(), first, 15), 1);
    EXPECT_EQ(FindValue(s.get(), second, 15), 0);
    EXPECT_EQ(FindPaddedValue(s.get(), first, 15, hash), 1);
    EXPECT_EQ(FindPaddedValue(s.get(), second, 15, hash), 0);
    EXPECT_EQ(Read(s.get(), first)->integer, 1);
    EXPECT_EQ(Read(s.get(), second)->integer, 2);
}

TEST(ValueStoreTest, ClearingForgetsEveryNameAndLeavesAZeroRecord) {
    auto s = NewStore();
    auto zero = NewStore();
    ASSERT_EQ(SetText(s.get(), "a", "text"), 0);
    ASSERT_EQ(SetInt(s.get(), "b", 7), 0);
    ClearValues(s.get());
    EXPECT_EQ(s->valuesLen, 0);
    EXPECT_EQ(FindValue(s.get(), "a", 1), -1);
    EXPECT_FALSE(ValueIsTrue(Read(s.get(), "b")));
    EXPECT_EQ(memcmp(s.get(), zero.get(), sizeof(ValueStore)), 0);
    ASSERT_EQ(SetInt(s.get(), "b", 8), 0);
    EXPECT_EQ(FindValue(s.get(), "b", 1), 0);
    EXPECT_EQ(Read(s.get(), "b")->integer, 8);
}

TEST(ValueStoreTest, ListedByNameInByteOrder) {
    auto s = NewStore();
    for (const char* name : {"b", "a.b", "a", "_x", "a_b", "a0"}) {
        ASSERT_EQ(SetBool(s.get(), name, true), 0);
    }
    int order[VALUE_MAX_NAMES] = {};
    ASSERT_EQ(ValuesByName(s.get(), order), 6);
    std::vector<std::string> names;
    for (int i = 0; i < 6; i++) {
        names.push_back(s->values[order[i]].name);
    }
    // "." < "0" < "_" < "a" in bytes; a name before the longer names it starts.
    EXPECT_EQ(names, (std::vector<std::string>{"_x", "a", "a.b", "a0", "a_b", "b"}));
    auto empty = NewStore();
    EXPECT_EQ(ValuesByName(empty.get(), order), 0);
}

// The same names in the same order with the same contents make the same bytes, whatever was set
// before: a string that shrank, a kind that changed.
TEST(ValueStoreTest, EqualHistoriesGiveEqualRecords) {
    auto a = NewStore();
    auto b = NewStore();
    ASSERT_EQ(SetText(a.get(), "s", "a long string"), 0);
    ASSERT_EQ(SetText(a.get(), "s", "x"), 0);
    ASSERT_EQ(SetInt(a.get(), "n", 3), 0);
    ASSERT_EQ(SetInt(b.get(), "s", 77), 0);
    ASSERT_EQ(SetText(b.get(), "s", "x"), 0);
    ASSERT_EQ(SetText(b.get(), "n", "three"), 0);
    ASSERT_EQ(SetInt(b.get(), "n", 3), 0);
    EXPECT_EQ(memcmp(a.get(), b.get(), sizeof(ValueStore)), 0);
    EXPECT_TRUE(ValuesEqual(a.get(), b.get()));
}

TEST(ValueStoreTest, EqualMeansTheSameContentsInAnyOrder) {
    auto a = NewStore();
    auto b = NewStore();
    ASSERT_EQ(SetInt(a.get(), "x", 1), 0);
    ASSERT_EQ(SetText(a.get(), "y", "t"), 0);
    ASSERT_EQ(SetText(b.get(), "y", "t"), 0);
    ASSERT_EQ(SetInt(b.get(), "x", 1), 0);
    EXPECT_TRUE(ValuesEqual(a.get(), b.get()));
    EXPECT_TRUE(ValuesEqual(b.get(), a.get()));
    // A copy is a plain assignment of the record.
    auto copy = NewStore();
    *copy = *a;
    EXPECT_TRUE(ValuesEqual(copy.get(), a.get()));
    EXPECT_EQ(Read(copy.get(), "x")->integer, 1);

    ASSERT_EQ(SetBool(b.get(), "x", true), 0); // true is not the integer 1
    EXPECT_FALSE(ValuesEqual(a.get(), b.get()));
    ASSERT_EQ(SetInt(b.get(), "x", 1), 0);
    ASSERT_EQ(SetText(b.get(), "y", "u"), 0);
    EXPECT_FALSE(ValuesEqual(a.get(), b.get()));
    ASSERT_EQ(SetText(b.get(), "y", "t"), 0);
    ASSERT_EQ(SetBool(b.get(), "z", false), 0); // a name set to false is still a name
    EXPECT_FALSE(ValuesEqual(a.get(), b.get()));
    EXPECT_FALSE(ValuesEqual(b.get(), a.get()));
}

} // namespace

// Tests of an object's `if` and `set`: the forms read (blanks, signs, escapes, empty statements),
// every operator against every kind of value, each malformed form with its exact reason, the
// warning about a string once per object, and an effect applied in order past a refusal.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "condition.h"

namespace {

// These shared endings are part of the exact texts compared below, so they must match the parser's
// wording. They stand before the tables that use them because objects at namespace scope in one
// file are built in the order they are defined.
const std::string SHAPE = "NAME, !NAME or NAME OP INTEGER with OP one of == != < <= > >=";
const std::string OPS = "OP is one of == != < <= > >=";
const std::string NAME_RULE = "names are lower-case letters, digits, \"_\" and \".\" and start "
                              "with a letter or \"_\"";
const std::string RANGE = "an INTEGER is from -2147483648 to 2147483647";
const std::string VALUES = "true, false, an INTEGER or a string in double quotes";

// Each test builds its own store, so no name set by one test reaches another; the counts checked
// further down rely on it starting with no names.
std::unique_ptr<ValueStore> NewStore() {
    return std::make_unique<ValueStore>();
}

// The condition in its plain form, or "ERROR: <reason>".
std::string ReadIf(const std::string& text, Condition* out = nullptr) {
    Condition c = {};
    char why[CONDITION_REASON_CAPACITY] = {};
    if (ParseCondition(text.data(), text.size(), &c, why, sizeof why) != 0) {
        return std::string("ERROR: ") + why;
    }
    if (out != nullptr) {
        *out = c;
    }
    // Room for the longest plain form: a name of 64 characters, an operator with its blanks (4)
    // and -2147483648 (11) make 79 bytes, plus the closing zero.
    char plain[128] = {};
    ConditionText(&c, plain, sizeof plain);
    return plain;
}

// The effect as name=value pairs joined by "|", strings in brackets, or "ERROR: <reason>".
std::string ReadSet(const std::string& text, Effect* out = nullptr) {
    auto e = std::make_unique<Effect>();
    char why[CONDITION_REASON_CAPACITY] = {};
    if (ParseEffect(text.data(), text.size(), e.get(), why, sizeof why) != 0) {
        return std::string("ERROR: ") + why;
    }
    std::string shown;
    for (int i = 0; i < e->assignmentsLen; i++) {
        const Assignment& a = e->assignments[i];
        const String name = EffectName(e.get(), i);
        shown += (i > 0 ? "|" : "") + std::string(name.data, name.len) + "=";
        if (a.kind == VALUE_BOOLEAN) {
            shown += a.integer ? "true" : "false";
        } else if (a.kind == VALUE_INTEGER) {
            shown += std::to_string(a.integer);
        } else {
            // A string's bytes lie in the effect's shared text, found by offset and length; the
            // brackets make an empty string visible as [].
            shown += "[" + std::string(e->text + a.textAt, a.textLen) + "]";
        }
    }
    // The caller gets a copy, since the Effect on the heap is freed when this function returns. A
    // string's place is kept as an offset and not as a pointer, so it means the same in the copy.
    if (out != nullptr) {
        *out = *e;
    }
    return shown;
}

struct ReadCase {
    std::string text;
    std::string read; // the plain form, or "ERROR: " and the exact reason
};

// GoogleTest finds this function through the argument's type and uses it to show a row in its
// messages; without it, a struct like this is shown as raw bytes.
void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << '"' << c.text << '"';
}

// The plain form is normalised: one blank on each side of the operator, no "+", no leading zeros,
// and -0 becomes 0. Range is judged by value and not by the number of digits, so a long run of
// zeros before 12 is accepted. Operator characters are taken as a whole run, so "a===3" reports
// "===" and not "==" with a leftover, while "a<-0" ends the operator before the sign. Quotes in a
// reason show a newline as \n and stop after 64 characters with "...".
const ReadCase kConditions[] = {
    // The forms, with blanks where they are allowed.
    {"door.open", "door.open"},
    {"  door.open \t\r\n", "door.open"},
    {"!door.open", "!door.open"},
    {"! door.open", "!door.open"},
    {"\t!\n door.open ", "!door.open"},
    {"a==3", "a == 3"},
    {" a == 3 ", "a == 3"},
    {"a\t==\n3", "a == 3"},
    {"a!=-3", "a != -3"},
    {"a < +5", "a < 5"},
    {"a<=0", "a <= 0"},
    {"a > 007", "a > 7"},
    {"a>=-2147483648", "a >= -2147483648"},
    {"a >= 2147483647", "a >= 2147483647"},
    {"a<-0", "a < 0"},
    {"a == 00000000000000000000000012", "a == 12"},
    // Malformed: each with its line.
    {"", "ERROR: if: the condition is empty: write " + SHAPE},
    {" \t\n", "ERROR: if: the condition is empty: write " + SHAPE},
    {"a <> 3", "ERROR: if: \"<>\" is not an operator in \"a <> 3\": " + OPS},
    {"== 3", "ERROR: if: \"== 3\" is not a condition: " + SHAPE},
    {"!", "ERROR: if: \"!\" is not a condition: " + SHAPE},
    {"!!a", "ERROR: if: \"!!a\" is not a condition: " + SHAPE},
    {"!=3", "ERROR: if: \"!=3\" is not a condition: " + SHAPE},
    {"x-y", "ERROR: if: \"x-y\" is not a value's name: " + NAME_RULE},
    {"Door", "ERROR: if: \"Door\" is not a value's name: " + NAME_RULE},
    {" 2a == 1", "ERROR: if: \"2a\" is not a value's name: " + NAME_RULE},
    {std::string(65, 'a'), "ERROR: if: \"" + std::string(64, 'a') +
                               "...\" is not a value's name: a name is at most 64 characters, "
                               "not 65"},
    {"a = 3", "ERROR: if: \"=\" is not an operator in \"a = 3\": " + OPS},
    {"a => 3", "ERROR: if: \"=>\" is not an operator in \"a => 3\": " + OPS},
    {"a===3", "ERROR: if: \"===\" is not an operator in \"a===3\": " + OPS},
    {"a b", "ERROR: if: \"b\" is not an operator in \"a b\": " + OPS},
    {"a 3", "ERROR: if: \"3\" is not an operator in \"a 3\": " + OPS},
    {"a\nb", "ERROR: if: \"b\" is not an operator in \"a\\nb\": " + OPS},
    {"!a == 3", "ERROR: if: \"!a == 3\" is not a condition: \"!\" goes before a NAME alone, never "
                "before a comparison"},
    {"!a b c", "ERROR: if: \"b c\" follows a whole condition in \"!a b c\": an if holds one "
               "condition"},
    {"a ==", "ERROR: if: no INTEGER follows \"==\" in \"a ==\""},
    {"a < ", "ERROR: if: no INTEGER follows \"<\" in \"a <\""},
    {"a == x",
     "ERROR: if: \"x\" is not an INTEGER in \"a == x\": write a whole number such as 3 or -5"},
    {"a == 1.5",
     "ERROR: if: \"1.5\" is not an INTEGER in \"a == 1.5\": write a whole number such as 3 or -5"},
    {"a == 0x10", "ERROR: if: \"0x10\" is not an INTEGER in \"a == 0x10\": write a whole number "
                  "such as 3 or -5"},
    {"a == - 3",
     "ERROR: if: \"-\" is not an INTEGER in \"a == - 3\": write a whole number such as 3 or -5"},
    {"a == true", "ERROR: if: \"true\" is not an INTEGER in \"a == true\": a value that is true "
                  "or false is tested as \"a\" or \"!a\""},
    {"key != false", "ERROR: if: \"false\" is not an INTEGER in \"key != false\": a value that is "
                     "true or false is tested as \"key\" or \"!key\""},
    {"a == 2147483648",
     "ERROR: if: \"2147483648\" is out of range in \"a == 2147483648\": " + RANGE},
    {"a > -2147483649",
     "ERROR: if: \"-2147483649\" is out of range in \"a > -2147483649\": " + RANGE},
    {"a == 99999999999999999999999", "ERROR: if: \"99999999999999999999999\" is out of range in "
                                     "\"a == 99999999999999999999999\": " +
                                         RANGE},
    {"a == 3 && b",
     "ERROR: if: \"&& b\" follows a whole condition in \"a == 3 && b\": an if holds one condition"},
    {"a == 3 4",
     "ERROR: if: \"4\" follows a whole condition in \"a == 3 4\": an if holds one condition"},
};

class ConditionRead : public testing::TestWithParam<ReadCase> {};

TEST_P(ConditionRead, GivesThePlainFormOrTheExactReason) {
    EXPECT_EQ(ReadIf(GetParam().text), GetParam().read);
}

// No name generator is given, so GoogleTest numbers these tests by their place in the table, from
// 0; a row put in the middle shifts the numbers after it.
INSTANTIATE_TEST_SUITE_P(Conditions, ConditionRead, testing::ValuesIn(kConditions));

TEST(ConditionReadLong, AConditionLongerThanAQuoteIsCutInItsReason) {
    const std::string text = "a == 1 " + std::string(100, 'z');
    // Each quote is cut to 64 characters on its own. The leftover is 100 z, so 64 remain; the
    // whole condition begins with the 7 characters "a == 1 ", so 64 - 7 = 57 z remain.
    EXPECT_EQ(ReadIf(text), "ERROR: if: \"" + std::string(64, 'z') +
                                "...\" follows a whole condition in \"a == 1 " +
                                std::string(57, 'z') + "...\": an if holds one condition");
}

// The store every evaluation reads: one value of each kind and the extremes.
void FillStore(ValueStore* s) {
    // ASSERT_EQ can be used here because the function returns void. A failure leaves only
    // FillStore, not the test that called it, which then goes on with a partly filled store.
    ASSERT_EQ(SetValueBoolean(s, "f", 1, SDL_FALSE, nullptr, 0), 0);
    ASSERT_EQ(SetValueBoolean(s, "t", 1, SDL_TRUE, nullptr, 0), 0);
    ASSERT_EQ(SetValueInteger(s, "n", 1, 5, nullptr, 0), 0);
    ASSERT_EQ(SetValueInteger(s, "z", 1, 0, nullptr, 0), 0);
    ASSERT_EQ(SetValueInteger(s, "neg", 3, -3, nullptr, 0), 0);
    ASSERT_EQ(SetValueInteger(s, "max", 3, 2147483647, nullptr, 0), 0);
    ASSERT_EQ(SetValueInteger(s, "min", 3, -2147483647 - 1, nullptr, 0), 0);
    ASSERT_EQ(SetValueString(s, "s", 1, "abc", 3, nullptr, 0), 0);
    ASSERT_EQ(SetValueString(s, "e", 1, "", 0, nullptr, 0), 0);
    // The string "0" shows that a string's truth goes by whether it is empty and not by the number
    // it spells: the table expects s0 true and the empty e false.
    ASSERT_EQ(SetValueString(s, "s0", 2, "0", 1, nullptr, 0), 0);
}

struct EvalCase {
    const char* text;
    int result;
};

// A comparison takes a boolean as 0 or 1 and an unset name as 0: "t >= 2" becomes 1 >= 2, false,
// and "u > -1" becomes 0 > -1, true. A string gives CONDITION_MET_STRING only in a comparison;
// alone it counts as true unless empty, so "s" and "!e" both hold.
const EvalCase kEvaluations[] = {
    // A name alone and its opposite, for each kind; "u" is never set.
    {"f", CONDITION_FALSE},
    {"t", CONDITION_TRUE},
    {"n", CONDITION_TRUE},
    {"z", CONDITION_FALSE},
    {"neg", CONDITION_TRUE},
    {"s", CONDITION_TRUE},
    {"e", CONDITION_FALSE},
    {"s0", CONDITION_TRUE},
    {"u", CONDITION_FALSE},
    {"!f", CONDITION_TRUE},
    {"!t", CONDITION_FALSE},
    {"!n", CONDITION_FALSE},
    {"!z", CONDITION_TRUE},
    {"!s", CONDITION_FALSE},
    {"!e", CONDITION_TRUE},
    {"!u", CONDITION_TRUE},
    // Each operator on an integer, below, at and above it.
    {"n == 5", CONDITION_TRUE},
    {"n == 4", CONDITION_FALSE},
    {"n != 5", CONDITION_FALSE},
    {"n != 6", CONDITION_TRUE},
    {"n < 5", CONDITION_FALSE},
    {"n < 6", CONDITION_TRUE},
    {"n <= 5", CONDITION_TRUE},
    {"n <= 4", CONDITION_FALSE},
    {"n > 5", CONDITION_FALSE},
    {"n > 4", CONDITION_TRUE},
    {"n >= 5", CONDITION_TRUE},
    {"n >= 6", CONDITION_FALSE},
    {"neg < 0", CONDITION_TRUE},
    {"neg >= -3", CONDITION_TRUE},
    {"neg > -3", CONDITION_FALSE},
    {"max > 2147483646", CONDITION_TRUE},
    {"max == 2147483647", CONDITION_TRUE},
    {"min < -2147483647", CONDITION_TRUE},
    {"min == -2147483648", CONDITION_TRUE},
    // false is 0 and true is 1; never set is false.
    {"t == 1", CONDITION_TRUE},
    {"t > 0", CONDITION_TRUE},
    {"t != 1", CONDITION_FALSE},
    {"t >= 2", CONDITION_FALSE},
    {"f == 0", CONDITION_TRUE},
    {"f < 1", CONDITION_TRUE},
    {"f >= 1", CONDITION_FALSE},
    {"f != 0", CONDITION_FALSE},
    {"u == 0", CONDITION_TRUE},
    {"u <= 0", CONDITION_TRUE},
    {"u < 0", CONDITION_FALSE},
    {"u != 0", CONDITION_FALSE},
    {"u > -1", CONDITION_TRUE},
    // A string makes every comparison false, != too, and says so.
    {"s == 0", CONDITION_MET_STRING},
    {"s != 0", CONDITION_MET_STRING},
    {"s >= -5", CONDITION_MET_STRING},
    {"e < 1", CONDITION_MET_STRING},
    {"s0 == 0", CONDITION_MET_STRING},
};

TEST(ConditionEvaluate, EveryOperatorAgainstEveryKind) {
    auto s = NewStore();
    FillStore(s.get());
    for (const EvalCase& c : kEvaluations) {
        SCOPED_TRACE(c.text);
        Condition cond = {};
        // rfind with position 0 matches only at the start, so npos means the text was read. The
        // assertion ends the whole test and not just this row, since a condition that was not read
        // has nothing to evaluate.
        ASSERT_EQ(ReadIf(c.text, &cond).rfind("ERROR", 0), std::string::npos);
        EXPECT_EQ(EvaluateCondition(&cond, s.get()), c.result);
    }
}

// A wall's `if` read each frame: it follows the value as it changes, and a string met warns once.
TEST(ConditionEvaluate, FollowsTheValueAndWarnsOnceAboutAString) {
    auto s = NewStore();
    Condition cond = {};
    ASSERT_EQ(ReadIf("score >= 3", &cond), "score >= 3");
    // score has not been set yet and counts as 0, and 0 >= 3 is false. The next calls give the
    // same name an integer and then a string, without reading the condition again.
    EXPECT_EQ(EvaluateCondition(&cond, s.get()), CONDITION_FALSE);
    ASSERT_EQ(SetValueInteger(s.get(), "score", 5, 3, nullptr, 0), 0);
    EXPECT_EQ(EvaluateCondition(&cond, s.get()), CONDITION_TRUE);
    ASSERT_EQ(SetValueString(s.get(), "score", 5, "three", 5, nullptr, 0), 0);

    int warnings = 0;
    std::string warning;
    for (int frame = 0; frame < 3; frame++) {
        const int result = EvaluateCondition(&cond, s.get());
        EXPECT_EQ(result, CONDITION_MET_STRING);
        // The order matters: TakeConditionWarning is true once and then spent, so it is asked only
        // after a string was met. All three frames give CONDITION_MET_STRING, but just one of them
        // may count a warning.
        if (result == CONDITION_MET_STRING && TakeConditionWarning(&cond)) {
            char text[CONDITION_REASON_CAPACITY] = {};
            ConditionStringWarning(&cond, text, sizeof text);
            warning = text;
            warnings++;
        }
    }
    EXPECT_EQ(warnings, 1);
    EXPECT_EQ(warning, "if: \"score >= 3\" is false, since \"score\" holds a string, not a number");
    // A number in between does not renew the warning: 4 >= 3 is true again, then a string returns,
    // and the same Condition still refuses a second warning.
    ASSERT_EQ(SetValueInteger(s.get(), "score", 5, 4, nullptr, 0), 0);
    EXPECT_EQ(EvaluateCondition(&cond, s.get()), CONDITION_TRUE);
    ASSERT_EQ(SetValueString(s.get(), "score", 5, "x", 1, nullptr, 0), 0);
    EXPECT_EQ(EvaluateCondition(&cond, s.get()), CONDITION_MET_STRING);
    EXPECT_FALSE(TakeConditionWarning(&cond));

    // Another object with the same condition warns on its own.
    Condition other = {};
    ASSERT_EQ(ReadIf("score>=3", &other), "score >= 3");
    // The warning is tracked in the Condition and not by name or plain form: this one was read
    // from a different spelling with the same plain form, and its first request still succeeds.
    EXPECT_TRUE(TakeConditionWarning(&other));
}

TEST(ConditionNames, TheNameAConditionReads) {
    Condition cond = {};
    ASSERT_EQ(ReadIf(" ! keeper.answered ", &cond), "!keeper.answered");
    const String name = ConditionName(&cond);
    EXPECT_EQ(std::string(name.data, name.len), "keeper.answered");
    // The hash is taken over the bare name, 15 bytes, without the "!" or the blanks of the source
    // text.
    EXPECT_EQ(cond.hash, ValueNameHash("keeper.answered", 15));
}

// The upper bound is excluded: Numbered(0, 2) gives "a0=0;a1=1;". The closing ";" lets a caller
// append one more assignment directly.
std::string Numbered(int from, int to) {
    std::string text;
    for (int i = from; i < to; i++) {
        text += "a" + std::to_string(i) + "=" + std::to_string(i) + ";";
    }
    return text;
}

const std::string A300(300, 'a');

const ReadCase kEffects[] = {
    {"a=1", "a=1"},
    {" a = 1 ; b = true ;c=false ", "a=1|b=true|c=false"},
    {"a=1;", "a=1"},
    {";a=1", "a=1"},
    {"a=1;;b=2", "a=1|b=2"},
    {"a=1;\nb=2\n", "a=1|b=2"},
    {"a=1;a=2", "a=1|a=2"},
    {"n=-2147483648;m=+7;z=007", "n=-2147483648|m=7|z=7"},
    {"msg=\"say \\\"hi\\\"; then go\"", "msg=[say \"hi\"; then go]"},
    {"p=\"back\\\\slash\"", "p=[back\\slash]"},
    {"q=\"\\\"\\\"\\\"\"", "q=[\"\"\"]"},
    {"e=\"\"", "e=[]"},
    {"u=\"h\xC3\xA9llo\"", "u=[h\xC3\xA9llo]"},
    {"a = \"x\" ; b = 2", "a=[x]|b=2"},
    {"a=\"x=1;y=2\";b=\" \"", "a=[x=1;y=2]|b=[ ]"},
    {"s=\"" + std::string(256, 'x') + "\"", "s=[" + std::string(256, 'x') + "]"},
    {Numbered(0, 16), "a0=0|a1=1|a2=2|a3=3|a4=4|a5=5|a6=6|a7=7|a8=8|a9=9|a10=10|a11=11|a12=12|"
                      "a13=13|a14=14|a15=15"},
    // Malformed: each with its line.
    {"", "ERROR: set: there is no assignment: write NAME=VALUE, several separated by \";\""},
    {" ; ;", "ERROR: set: there is no assignment: write NAME=VALUE, several separated by \";\""},
    {"a", "ERROR: set: \"a\" is not an assignment: write NAME=VALUE, several separated by \";\""},
    {"a=1; b ;c=2",
     "ERROR: set: \"b\" is not an assignment: write NAME=VALUE, several separated by \";\""},
    {"=1", "ERROR: set: \"=1\" has no NAME before \"=\""},
    {"a=1; = 2", "ERROR: set: \"= 2\" has no NAME before \"=\""},
    {"x-y=1", "ERROR: set: \"x-y\" is not a value's name: " + NAME_RULE},
    {"my key = 1", "ERROR: set: \"my key\" is not a value's name: " + NAME_RULE},
    {"a=", "ERROR: set: \"a\" has no VALUE after \"=\": write " + VALUES},
    {"a= ;b=1", "ERROR: set: \"a\" has no VALUE after \"=\": write " + VALUES},
    {"a=yes", "ERROR: set: \"yes\" is not a VALUE for \"a\": write " + VALUES},
    {"a=TRUE", "ERROR: set: \"TRUE\" is not a VALUE for \"a\": write " + VALUES},
    {"a=1 2", "ERROR: set: \"1 2\" is not a VALUE for \"a\": write " + VALUES},
    {"a==1", "ERROR: set: \"=1\" is not a VALUE for \"a\": write " + VALUES},
    {"a=1.5", "ERROR: set: \"1.5\" is not a VALUE for \"a\": write " + VALUES},
    {"a='x'", "ERROR: set: \"'x'\" is not a VALUE for \"a\": write " + VALUES},
    {"a=2147483648", "ERROR: set: \"2147483648\" is out of range for \"a\": " + RANGE},
    {"a=-2147483649", "ERROR: set: \"-2147483649\" is out of range for \"a\": " + RANGE},
    {"a=\"abc", "ERROR: set: the string of \"a\" has no closing quote"},
    {"a=\"abc\\", "ERROR: set: the string of \"a\" has no closing quote"},
    {"a=\"abc\\\"", "ERROR: set: the string of \"a\" has no closing quote"},
    {"a=\"x;b=2", "ERROR: set: the string of \"a\" has no closing quote"},
    {"a=\"x\\ny\"", "ERROR: set: \"\\n\" is not an escape in the string of \"a\": write \\\" for a "
                    "quote and \\\\ for a backslash"},
    {"a=\"x\\\xC3\xA9\"", "ERROR: set: \"\\\xC3\xA9\" is not an escape in the string of \"a\": "
                          "write \\\" for a quote and \\\\ for a backslash"},
    {"a=\"x\" b=2", "ERROR: set: \"b=2\" follows the string of \"a\" where \";\" belongs"},
    {"a=\"x\"\"y\"", "ERROR: set: \"\"y\"\" follows the string of \"a\" where \";\" belongs"},
    {"s=\"" + std::string(257, 'x') + "\"",
     "ERROR: set: the string of \"s\" holds 257 bytes; a string value holds at most 256"},
    {"s=\"" + std::string(255, 'x') + "\\\"\\\\\"",
     "ERROR: set: the string of \"s\" holds 257 bytes; a string value holds at most 256"},
    {"a=\"x\xFFy\"", "ERROR: set: the string of \"a\" is not valid UTF-8 at byte 2"},
    {"a=\"\xC3\"", "ERROR: set: the string of \"a\" is not valid UTF-8 at byte 1"},
    {Numbered(0, 16) + "a16=16",
     "ERROR: set: a set holds at most 16 assignments; \"a16=16\" is one more"},
    {Numbered(0, 17), "ERROR: set: a set holds at most 16 assignments; \"a16=16\" is one more"},
    {"s=\"" + std::string(1020, 'x') + "\"",
     "ERROR: set: the string of \"s\" holds 1020 bytes; a string value holds at most 256"},
    {"s=\"" + std::string(1021, 'x') + "\"",
     "ERROR: set: a set is at most 1024 bytes long, not 1025"},
};

class EffectRead : public testing::TestWithParam<ReadCase> {};

TEST_P(EffectRead, GivesTheAssignmentsOrTheExactReason) {
    EXPECT_EQ(ReadSet(GetParam().text), GetParam().read);
}

INSTANTIATE_TEST_SUITE_P(Effects, EffectRead, testing::ValuesIn(kEffects));

// 1,024 bytes as written is the most a set may be, and what it reads fits its record.
TEST(EffectReadLong, ASetOfTheLongestLengthIsRead) {
    // Four strings of 240 bytes and a number, blanks to make up 1,024.
    std::string text;
    for (int i = 0; i < 4; i++) {
        text += "s" + std::to_string(i) + "=\"" + std::string(240, (char)('a' + i)) + "\";";
    }
    text += "xx=1";
    // Each string assignment is 2 + 1 + 242 + 1 = 246 bytes with its quotes and ";", so four make
    // 984; "xx=1" brings 988 and 36 blanks fill up to 1024. The blanks count towards the length
    // though they leave no trace in the result.
    text += std::string(1024 - text.size(), ' ');
    ASSERT_EQ(text.size(), 1024u);
    Effect e = {};
    const std::string read = ReadSet(text, &e);
    ASSERT_EQ(read.rfind("ERROR", 0), std::string::npos) << read;
    EXPECT_EQ(e.assignmentsLen, 5);
    // Only names and string contents are counted in text, with no quotes or closing zeros: four
    // times 2 + 240, then 2 for "xx", is 970. The number 1 is kept in its assignment and takes no
    // room here.
    EXPECT_EQ(e.textLen, 4 * (2 + 240) + 2);
    EXPECT_EQ(std::string(e.text + e.assignments[3].textAt, e.assignments[3].textLen),
              std::string(240, 'd'));
}

TEST(EffectApply, WritesInOrder) {
    auto s = NewStore();
    Effect e = {};
    ASSERT_EQ(ReadSet("a=1; msg=\"x;\\\"y\"; a=true; n=-4", &e), "a=1|msg=[x;\"y]|a=true|n=-4");
    // A text put in beforehand shows that a successful ApplyEffect leaves why alone; an empty
    // buffer could not tell that from an empty reason being written.
    char why[CONDITION_REASON_CAPACITY] = "untouched";
    ASSERT_EQ(ApplyEffect(&e, s.get(), why, sizeof why), 0);
    EXPECT_STREQ(why, "untouched");
    // Four assignments leave three names, because a is written twice. The later one wins and
    // changes the kind as well: a goes from the integer 1 to the boolean true.
    EXPECT_EQ(s->valuesLen, 3);
    const Value* a = ReadValue(s.get(), "a", 1);
    EXPECT_EQ(a->kind, VALUE_BOOLEAN);
    EXPECT_EQ(a->integer, 1);
    const Value* msg = ReadValue(s.get(), "msg", 3);
    EXPECT_EQ(msg->kind, VALUE_STRING);
    EXPECT_EQ(std::string(msg->text, msg->length), "x;\"y");
    EXPECT_EQ(ReadValue(s.get(), "n", 1)->integer, -4);
    // The names for --check, in the order written.
    std::vector<std::string> names;
    for (int i = 0; i < e.assignmentsLen; i++) {
        const String name = EffectName(&e, i);
        names.emplace_back(name.data, name.len);
    }
    // EffectName follows the assignments and not the store, so a is listed twice.
    EXPECT_EQ(names, (std::vector<std::string>{"a", "msg", "a", "n"}));
}

// With 1,023 names kept, the first new name is the 1,024th; the next is refused, the rest of the
// set still applies, and the first refusal is the one told.
TEST(EffectApply, The1025thNameIsRefusedAndTheRestStillApplied) {
    auto s = NewStore();
    // The names v0 to v1022 leave exactly one free place of 1024.
    for (int i = 0; i < VALUE_MAX_NAMES - 1; i++) {
        const std::string name = "v" + std::to_string(i);
        ASSERT_EQ(SetValueInteger(s.get(), name.data(), name.size(), i, nullptr, 0), 0);
    }
    Effect e = {};
    ASSERT_EQ(ReadSet("v5=true; fresh=1; late=2; v6=\"six\"; later=3", &e),
              "v5=true|fresh=1|late=2|v6=[six]|later=3");
    char why[CONDITION_REASON_CAPACITY] = {};
    // v5 and v6 already exist and need no new place, so both are overwritten, v6 even with the
    // store full. fresh takes place 1024; late and later are both refused. The result is 1 for
    // these two refusals, so it tells that something was refused and not how many.
    EXPECT_EQ(ApplyEffect(&e, s.get(), why, sizeof why), 1);
    EXPECT_STREQ(why, "set: too many values: \"late\" would be the 1025th name");
    EXPECT_EQ(s->valuesLen, 1024);
    EXPECT_EQ(ReadValue(s.get(), "v5", 2)->kind, VALUE_BOOLEAN);
    EXPECT_EQ(ReadValue(s.get(), "fresh", 5)->integer, 1);
    EXPECT_EQ(FindValue(s.get(), "late", 4), -1);
    // Built without a length, so this also requires the stored string to end with a zero byte.
    EXPECT_EQ(std::string(ReadValue(s.get(), "v6", 2)->text), "six");
    EXPECT_EQ(FindValue(s.get(), "later", 5), -1);
}

} // namespace

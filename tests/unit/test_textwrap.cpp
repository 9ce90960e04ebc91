// Tests of the wrapping of dialogue text: a table of texts and the pages they wrap to (spaces,
// line feeds, long words, Latin-1 letters, pages), the buffers' limits, and the check that
// names words longer than a line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "textwrap.h"

namespace {

// n copies of c: words whose lengths can be read off the table.
std::string Chars(int n, char c) {
    return std::string((size_t)n, c);
}

// The pages of text wrapped to the dialogue box (33 columns, 3 lines a page), or of the grid
// given; a failure shows in the result as a page "FAILED".
std::vector<std::string> Wrap(const std::string& text, int columns = WRAP_BOX_COLUMNS,
                              int lines = WRAP_BOX_LINES) {
    std::vector<char> buffer(text.size() * 2 + 8, '#');
    std::vector<TextPage> pages(64);
    WrapOutput out = {buffer.data(), (Uint32)buffer.size(), 0, pages.data(), (int)pages.size(), 0};
    const int err = WrapText(String{text.data(), (Uint32)text.size()}, columns, lines, &out);
    std::vector<std::string> result;
    for (int i = 0; i < out.pagesLen; i++) {
        result.emplace_back(buffer.data() + pages[(size_t)i].start, pages[(size_t)i].len);
    }
    if (err != 0) {
        result.emplace_back("FAILED");
    }
    // The wrapped text is the pages one after another, and never longer than its bound.
    if (err == 0) {
        Uint32 total = 0;
        for (const std::string& page : result) {
            total += (Uint32)page.size();
        }
        EXPECT_EQ(out.textLen, total);
        EXPECT_LE(out.textLen, (Uint32)(text.size() + text.size() / (size_t)columns));
    }
    return result;
}

struct WrapCase {
    const char* name;
    std::string text;
    std::vector<std::string> pages;
};

void PrintTo(const WrapCase& c, std::ostream* os) {
    *os << c.name;
}

const std::string A20 = Chars(20, 'a');
const std::string B12 = Chars(12, 'b');
const std::string L40 = Chars(40, 'L');
const std::string E30 = Chars(30, '\xE9'); // e acute, Latin-1

const WrapCase kWrapCases[] = {
    {"ShortTextIsOneLine", "Hello there.", {"Hello there."}},
    {"EmptyTextIsOneEmptyPage", "", {""}},
    {"ThirtyThreeCharactersFit", Chars(33, 'x'), {Chars(33, 'x')}},
    // 20 + 1 + 12 = 33 fits exactly; the next word does not and takes the space's place.
    {"BreakReplacesOneSpace", A20 + " " + B12 + " ccccc", {A20 + " " + B12 + "\nccccc"}},
    {"OneMoreCharacterBreaks", Chars(21, 'a') + " " + B12, {Chars(21, 'a') + "\n" + B12}},
    {"SpacesInsideALineStay", "ab   cd", {"ab   cd"}},
    // 27 + 3 + 3 = 33 fits with its spaces; 28 + 3 + 3 does not.
    {"SpacesCountTowardTheLine", Chars(27, 'a') + "   bbb", {Chars(27, 'a') + "   bbb"}},
    {"RunOfSpacesAtABreakGoes", Chars(28, 'a') + "   bbb", {Chars(28, 'a') + "\nbbb"}},
    {"IndentStays", "  " + Chars(10, 'a'), {"  " + Chars(10, 'a')}},
    // 3 + 31 = 34: the word alone fits, with its indent it does not.
    {"IndentThatDoesNotFitGoes", "   " + Chars(31, 'a'), {Chars(31, 'a')}},
    {"IndentOfALaterLineStays", "x\n  y", {"x\n  y"}},
    {"TrailingSpacesGo", "abc   ", {"abc"}},
    {"TrailingSpacesOfAnInnerLineGo", "abc   \ndef", {"abc\ndef"}},
    {"LineOfSpacesIsEmpty", "abc\n   \ndef", {"abc\n\ndef"}},
    {"EmptyLineStays", "abc\n\ndef", {"abc\n\ndef"}},
    {"LeadingEmptyLineStays", "\nabc", {"\nabc"}},
    {"TrailingLineFeedsGo", "abc \n \n\n", {"abc"}},
    {"LongWordIsCutAt33", L40, {Chars(33, 'L') + "\n" + Chars(7, 'L')}},
    {"LongWordOfTwoLinesHasNoEmptyThird", Chars(66, 'L'), {Chars(33, 'L') + "\n" + Chars(33, 'L')}},
    {"LongWordStartsItsOwnLine",
     "hi " + L40 + " yo",
     {"hi\n" + Chars(33, 'L') + "\n" + Chars(7, 'L') + " yo"}},
    {"LongWordOverThreeLinesMakesAPage",
     Chars(100, 'L'),
     {Chars(33, 'L') + "\n" + Chars(33, 'L') + "\n" + Chars(33, 'L'), "L"}},
    {"FourthLineStartsThePageAfter", "a\nb\nc\nd", {"a\nb\nc", "d"}},
    {"SixLinesAreTwoFullPages", "a\nb\nc\nd\ne\nf", {"a\nb\nc", "d\ne\nf"}},
    // Two words of 20 never share a line: four lines, the fourth on a page of its own, which
    // starts with the word and not with the space the break replaced.
    {"WrappedLinesFlowOntoTheNextPage",
     A20 + " " + Chars(20, 'b') + " " + Chars(20, 'c') + " " + Chars(20, 'd'),
     {A20 + "\n" + Chars(20, 'b') + "\n" + Chars(20, 'c'), Chars(20, 'd')}},
    {"IndentAtAPagesStartStays", "a\nb\nc\n  d", {"a\nb\nc", "  d"}},
    {"EmptyLineAtAPagesStartStays", "a\nb\nc\n\nd", {"a\nb\nc", "\nd"}},
    // Latin-1 letters are one column each: 30 + 1 + 3 = 34 breaks.
    {"Latin1LettersAreOneColumn", E30 + " \xC0\xC1\xC2", {E30 + "\n\xC0\xC1\xC2"}},
    {"Latin1LettersFit",
     Chars(29, '\xFC') + " \xDF\xE7\xF1",
     {Chars(29, '\xFC') + " \xDF\xE7\xF1"}},
    // The no-break space joins: one word of 41, cut at 33.
    {"NoBreakSpaceJoinsWords",
     A20 + "\xA0" + Chars(20, 'b'),
     {A20 + "\xA0" + B12 + "\n" + Chars(8, 'b')}},
    {"TabIsACharacter", "a\tb c", {"a\tb c"}},
};

class WrapTable : public testing::TestWithParam<WrapCase> {};

TEST_P(WrapTable, WrapsToItsPages) {
    EXPECT_EQ(Wrap(GetParam().text), GetParam().pages);
}

INSTANTIATE_TEST_SUITE_P(Texts, WrapTable, testing::ValuesIn(kWrapCases),
                         [](const testing::TestParamInfo<WrapCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(WrapText, TextEndsAtItsLengthOrAtANul) {
    const char data[] = "ab\0cd";
    std::vector<char> buffer(16, '#');
    TextPage page = {};
    WrapOutput out = {buffer.data(), 16, 0, &page, 1, 0};
    ASSERT_EQ(WrapText(String{data, 5}, 33, 3, &out), 0);
    EXPECT_EQ(std::string(buffer.data() + page.start, page.len), "ab");
    ASSERT_EQ(WrapText(String{"abcdef", 3}, 33, 3, &out), 0);
    EXPECT_EQ(std::string(buffer.data() + page.start, page.len), "abc");
}

// Another grid: the error band's 40 columns and 2 lines.
TEST(WrapText, OtherGrids) {
    EXPECT_EQ(Wrap(Chars(39, 'a') + " bb", 40, 2),
              (std::vector<std::string>{Chars(39, 'a') + "\nbb"}));
    EXPECT_EQ(Wrap(Chars(37, 'a') + " bb", 40, 2),
              (std::vector<std::string>{Chars(37, 'a') + " bb"}));
    EXPECT_EQ(Wrap(Chars(100, 'x'), 40, 2),
              (std::vector<std::string>{Chars(40, 'x') + "\n" + Chars(40, 'x'), Chars(20, 'x')}));
    EXPECT_EQ(Wrap("a b c", 1, 1), (std::vector<std::string>{"a", "b", "c"}));
}

TEST(WrapText, RefusesAnEmptyGrid) {
    EXPECT_EQ(Wrap("abc", 0, 3), (std::vector<std::string>{"FAILED"}));
    EXPECT_EQ(Wrap("abc", 33, 0), (std::vector<std::string>{"FAILED"}));
}

// A full buffer fails the call, and the pages written before it are whole.
TEST(WrapText, FullBuffersKeepTheWholePagesBeforeThem) {
    TextPage pages[2] = {};
    char text[64] = {};
    WrapOutput out = {text, sizeof(text), 0, pages, 2, 0};
    EXPECT_EQ(WrapText(String{"a\nb\nc\nd\ne", 9}, 33, 1, &out), 1);
    ASSERT_EQ(out.pagesLen, 2);
    EXPECT_EQ(std::string(text + pages[0].start, pages[0].len), "a");
    EXPECT_EQ(std::string(text + pages[1].start, pages[1].len), "b");

    // "aaaa" fills 4 of 6 bytes; "bbbb" does not fit after it.
    WrapOutput small = {text, 6, 0, pages, 2, 0};
    EXPECT_EQ(WrapText(String{"aaaa bbbb", 9}, 4, 1, &small), 1);
    ASSERT_EQ(small.pagesLen, 1);
    EXPECT_EQ(std::string(text + pages[0].start, pages[0].len), "aaaa");

    // Exactly the room needed: 8 bytes, two pages.
    WrapOutput exact = {text, 8, 0, pages, 2, 0};
    EXPECT_EQ(WrapText(String{"aaaa bbbb", 9}, 4, 1, &exact), 0);
    EXPECT_EQ(exact.pagesLen, 2);
    EXPECT_EQ(exact.textLen, 8u);
}

// ---- The check of long words ---------------------------------------------------------------

// Every warning NextLongWord gives for text, in order.
std::vector<std::string> LongWords(const std::string& text, int columns = WRAP_BOX_COLUMNS) {
    std::vector<std::string> found;
    Uint32 from = 0;
    char why[256] = {};
    while (NextLongWord(String{text.data(), (Uint32)text.size()}, columns, &from, why,
                        sizeof(why)) == 1) {
        found.emplace_back(why);
        if (found.size() > 10) {
            break;
        }
    }
    return found;
}

TEST(NextLongWord, NamesEachWordOverALine) {
    EXPECT_EQ(LongWords("short words only, " + Chars(33, 'x') + " and 33 is a line"),
              std::vector<std::string>{});
    EXPECT_EQ(LongWords("ok " + L40 + " fine\n" + Chars(34, 'M')),
              (std::vector<std::string>{
                  "the word \"" + L40 + "\" has 40 characters; the box cuts it at 33",
                  "the word \"" + Chars(34, 'M') + "\" has 34 characters; the box cuts it at 33"}));
}

TEST(NextLongWord, QuotesTheWordAsUtf8) {
    std::string e34;
    for (int i = 0; i < 34; i++) {
        e34 += "\xC3\xA9";
    }
    EXPECT_EQ(LongWords(Chars(34, '\xE9')),
              (std::vector<std::string>{"the word \"" + e34 +
                                        "\" has 34 characters; the box cuts it at 33"}));
}

TEST(NextLongWord, ShortensAWordOver64Characters) {
    EXPECT_EQ(LongWords(Chars(70, 'x')),
              (std::vector<std::string>{"the word \"" + Chars(64, 'x') +
                                        "...\" has 70 characters; the box cuts it at 33"}));
    EXPECT_EQ(LongWords(Chars(64, 'x')),
              (std::vector<std::string>{"the word \"" + Chars(64, 'x') +
                                        "\" has 64 characters; the box cuts it at 33"}));
}

TEST(NextLongWord, CutsItsTextAtTheCapacity) {
    const std::string text = Chars(40, 'x');
    Uint32 from = 0;
    char why[10] = {};
    EXPECT_EQ(NextLongWord(String{text.data(), 40}, 33, &from, why, sizeof(why)), 1);
    EXPECT_STREQ(why, "the word ");
    EXPECT_EQ(from, 40u);
    EXPECT_EQ(NextLongWord(String{text.data(), 40}, 33, &from, why, sizeof(why)), 0);
    EXPECT_STREQ(why, "");
}

} // namespace

/*
 * Tests for the word splitter, the character search and the trim and upper-case helpers, mostly as
 * tables of an input and its expected result. The split tests also fix what a caller reusing one
 * slot array relies on: the returned count alone tells which slots are current.
 */
#include "textio/words.h"

#include <gtest/gtest.h>

#include <vector>

namespace torvel {
namespace {

struct SplitCase {
    const char* text;
    std::vector<Text> words;
};

TEST(SplitWords, CutsAtBlanksAndStopsAtNumberSign) {
    // A '#' that begins a word still stores that word, empty: "a b #c" gives three words. In "a
    // b#c d" it ends the word b instead, so the count is two. Trailing blanks add no word, since
    // the text is trimmed first.
    const SplitCase cases[] = {
        {"", {""}},
        {"    ", {""}},
        {"#comment", {""}},
        {"CO2 350.5", {"CO2", "350.5"}},
        {"a   b", {"a", "b"}},
        {"  a b  ", {"a", "b"}},
        {"a b#c d", {"a", "b"}},
        {"a b #c", {"a", "b", ""}},
        {"a#", {"a"}},
        {"a\tb", {"a\tb"}},
        {"x y z#note", {"x", "y", "z"}},
        {"x y #note", {"x", "y", ""}},
        {"Mixed Case\x80\xff", {"Mixed", "Case\x80\xff"}},
    };
    for (const SplitCase& c : cases) {
        Text words[WordSlots];
        const Int16 count = splitWords(c.text, words, MaxWords);
        ASSERT_EQ(count, static_cast<Int16>(c.words.size())) << '"' << c.text << '"';
        for (std::size_t i = 0; i < c.words.size(); ++i)
            EXPECT_EQ(words[i], c.words[i]) << '"' << c.text << "\" word " << i;
    }
}

TEST(SplitWords, StoresAtMostCapWordsAndNeverSlotTen) {
    Text words[WordSlots];
    // Slot 10 is the eleventh, one past MaxWords, so the marker shows that a full split stops at
    // slot 9.
    words[10] = "untouched";
    EXPECT_EQ(splitWords("1 2 3 4 5 6 7 8 9 10 11 12", words, MaxWords), 10);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(words[i], std::to_string(i + 1));
    EXPECT_EQ(words[10], "untouched");

    EXPECT_EQ(splitWords("a b c", words, 1), 1);
    EXPECT_EQ(words[0], "a");
}

TEST(SplitWords, LeavesSlotsBeyondTheCountAsTheyWere) {
    Text words[WordSlots];
    // Fills slots 0 to 4, so that the shorter split below has old words to leave behind.
    splitWords("one two three four five", words, MaxWords);
    EXPECT_EQ(splitWords("x y z", words, MaxWords), 3);
    EXPECT_EQ(words[2], "z");
    EXPECT_EQ(words[3], "four");
    EXPECT_EQ(words[4], "five");
}

TEST(FindChar, FindsIgnoringCaseFromStart) {
    struct {
        const char* text;
        Int16 start;
        const char* ch;
        Int16 expected;
    } const cases[] = {
        {"A;B", 1, ";", 2},  {"abc", 1, "B", 2}, {"ABC", 1, "b", 2},  {"", 1, ";", -1},
        {"abc", 4, "a", -1}, {"abc", 1, "", -1}, {"a;b;c", 3, ";", 4}, {"abca", 2, "A", 4},
        {"x", 1, "xyz", 1},  {"\xe4", 1, "\xc4", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(findChar(c.text, c.start, c.ch), c.expected) << c.text << " from " << c.start;
}

TEST(TrimAndUpper, TouchOnlyBlanksAndLowerCaseLetters) {
    EXPECT_EQ(trimText("  x y  "), "x y");
    EXPECT_EQ(trimText("   "), "");
    EXPECT_EQ(trimText("\tx\t"), "\tx\t");
    EXPECT_EQ(upperText("co2-a"), "CO2-A");
    EXPECT_EQ(upperText("az{`@\x80\xe4\xff"), "AZ{`@\x80\xe4\xff");
}

}  // namespace
}  // namespace torvel

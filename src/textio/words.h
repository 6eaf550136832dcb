// Word splitting and the small text operations that several phases share.
//
// A blank is 20h and nothing else; upper-casing changes a to z only. Positions count from 1.
#pragma once

#include <cstddef>
#include <string_view>

#include "base/text.h"

namespace torvel {

inline constexpr Int16 MaxWords = 10;
inline constexpr int WordSlots = 11;
// Positions are 16-bit: a search by position reaches no further.
inline constexpr std::size_t MaxTextPosition = 32767;

// Splits text into blank-separated words, filling words (WordSlots texts) from slot 0; '#' ends
// the scan. Returns the number of words stored, at least 1 and at most cap. Only the slots of
// the words found are written; later slots keep what they held.
Int16 splitWords(const Text& text, Text* words, Int16 cap);

// The position of the first character from start on that equals the first character of ch,
// ignoring the case of a to z; -1 when there is none.
Int16 findChar(const Text& text, Int16 start, const Text& ch);

Text trimText(const Text& text);
Text upperText(const Text& text);
// trimText as a view into text, which allocates nothing.
std::string_view trimView(std::string_view text);
// Whether the two are the same text once a to z are upper-cased, without copying either.
bool sameUpperText(std::string_view a, std::string_view b);

}  // namespace torvel

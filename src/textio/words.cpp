#include "textio/words.h"

namespace torvel {

namespace {

char upperChar(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

Int16 splitWords(const Text& text, Text* words, Int16 cap) {
    const std::string_view work = trimView(text);
    std::size_t at = 0;  // start of the unscanned rest of work
    Int16 count = 0;
    for (;;) {
        while (at < work.size() && work[at] == ' ') ++at;
        std::size_t end = at;
        while (end < work.size() && work[end] != ' ' && work[end] != '#') ++end;
        words[count].assign(work.substr(at, end - at));
        ++count;
        // Go on only after a word that ended at a blank, and while there is room.
        if (end >= work.size() || count >= cap || work[end] == '#') return count;
        at = end;
    }
}

Int16 findChar(const Text& text, Int16 start, const Text& ch) {
    if (ch.empty() || start < 1) return -1;
    const char target = upperChar(ch[0]);
    for (std::size_t pos = static_cast<std::size_t>(start); pos <= text.size(); ++pos) {
        if (upperChar(text[pos - 1]) == target) {
            // Positions are int16; a text longer than that is searched only that far.
            return pos <= MaxTextPosition ? static_cast<Int16>(pos) : Int16{-1};
        }
        if (pos >= MaxTextPosition) break;
    }
    return -1;
}

Text trimText(const Text& text) { return Text(trimView(text)); }

std::string_view trimView(std::string_view text) {
    std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    std::size_t last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

bool sameUpperText(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (upperChar(a[i]) != upperChar(b[i])) return false;
    return true;
}

Text upperText(const Text& text) {
    Text upper = text;
    for (char& c : upper) c = upperChar(c);
    return upper;
}

}  // namespace torvel

/*
 * Joins the arguments into one line and cuts the tail out of it; the upper-cased tail is made from
 * the typed one, so both end at the same place.
 */
#include "run/command_tail.h"

#include "textio/words.h"

namespace torvel {

Text commandLineText(const std::vector<Text>& arguments) {
    Text text;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (i > 0) text += ' ';
        text += arguments[i];
    }
    return text;
}

Text typedCommandTail(const Text& commandLine) {
    std::size_t first = commandLine.find_first_not_of(' ');
    if (first == Text::npos) return {};
    // The explicit length 2 keeps the NUL in the search set.
    std::size_t end = commandLine.find_first_of(Text("\r\0", 2), first);
    return commandLine.substr(first, end == Text::npos ? Text::npos : end - first);
}

Text commandTail(const Text& commandLine) {
    return upperText(typedCommandTail(commandLine));
}

bool isCommandWord(const Text& name) {
    if (name.empty()) return false;
    Text words[WordSlots];
    // "a b" splits into two words, so it is refused.
    const Int16 count = splitWords(typedCommandTail(commandLineText({name})), words, MaxWords);
    return count == 1 && words[0] == name;
}

}  // namespace torvel

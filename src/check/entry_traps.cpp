#include "check/examiner.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>

#include "calibration/calibration_reader.h"
#include "calibration/channel_walk.h"
#include "check/check_text.h"
#include "measurement/record_type.h"
#include "textio/words.h"

namespace torvel {

void Examiner::examineEntries() {
    std::map<int, const EntryRead*> lastMatch;
    std::map<int, std::vector<const EntryRead*>> commaSplit;  // by line
    for (const EntryRead& entry : data.entries) {
        const SourceFile& file = data.calibration;
        const bool endsAtComma = entry.end > entry.start && file.bytes[entry.end - 1] == ',';
        const bool afterComma =
            entry.start > 0 && file.lineOf(entry.start - 1) == file.lineOf(entry.start) && [&] {
                std::size_t i = entry.start;
                while (i > 0 && file.bytes[i - 1] == ' ') --i;
                return i > 0 && file.bytes[i - 1] == ',';
            }();
        if (entry.wordCount < 2) {
            if (entry.name.empty()) continue;  // an empty line or a comment
            if (endsAtComma || afterComma) {
                commaSplit[file.lineOf(entry.start)].push_back(&entry);
            } else if (entry.name.find('\t') != Text::npos) {
                warnAt(entry,
                       "a TAB stands between name and value, but a TAB separates no words, "
                       "so the entry " +
                           quotedText(entry.item) + " has no value and sets nothing.");
            } else {
                warnAt(entry, "the entry " + quotedText(entry.item) +
                                  " has no value and sets nothing.");
            }
            continue;
        }
        if (entry.matched.empty()) {
            Text text = quotedText(entry.name) + " names no channel of " + data.results.name;
            if (entry.name.find('\t') != Text::npos) text += " (a TAB in it separates nothing)";
            warnAt(entry, text + ", so its value sets nothing.");
            continue;
        }
        for (int ch : entry.matched) {
            auto previous = lastMatch.find(ch);
            if (previous != lastMatch.end() && previous->second->value != entry.value)
                warnAt(entry,
                       label(ch) + " is named again (first on line " +
                           std::to_string(data.calibration.lineOf(previous->second->start)) +
                           "), and this value replaces the earlier one.");
            lastMatch[ch] = &entry;
        }
    }
    for (const auto& [line, entries] : commaSplit) {
        Text names;
        for (std::size_t k = 0; k < entries.size(); ++k) {
            if (k > 0) names += k + 1 == entries.size() ? " and " : ", ";
            names += quotedText(entries[k]->item);
        }
        const bool one = entries.size() == 1;
        warnAt(*entries[0], "a comma ends an entry, so " + names +
                                (one ? " is read as an entry without a value and sets "
                                       "nothing."
                                     : " are read as entries without a value, and none of "
                                       "them sets anything."));
    }
    for (const auto& [ch, entry] : lastMatch) {
        findings.channels[ch].calibratedBy = entry->number;
        if (entry->value == 0)
            warnAt(*entry, "the value " + quotedText(entry->valueText) + " of " + label(ch) +
                               " gives 0, so every " + label(ch) + " concentration is 0.");
    }
    for (int ch = 0; ch < data.channelCount(); ++ch) {
        if (findings.channels[ch].calibratedBy != 0) continue;
        const Text name = trimText(data.channelName(ch));
        Text text;
        if (name.empty()) {
            text = "channel " + std::to_string(ch + 1) +
                   " has an empty name, which no calibration entry can give";
        } else if (name.find(' ') != Text::npos) {
            text = "the channel name " + quotedText(name) +
                   " holds a blank, and a calibration entry names its channel with one word";
        } else {
            text = "no entry of " + data.calibration.name + " names " + name;
        }
        warn(WarningFile::Results, 1, 0,
             text + ", so its reference concentration is 0 and every " + label(ch) +
                 " concentration is 0.");
    }
}

}  // namespace torvel

#include <algorithm>
#include <map>

#include "check/check_text.h"
#include "check/examiner.h"
#include "textio/number_format.h"
#include "textio/words.h"

namespace torvel {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

// A results file given as the calibration file and the other way round: torvel reads no record
// and makes no entry of the records, and nothing says why.
void Examiner::lookForSwappedFiles() {
    if (!data.reads.empty() || !data.results.loaded || !data.calibration.loaded) return;
    int recordLines = 0;
    for (const Line& line : linesOf(data.calibration)) {
        const Text& b = data.calibration.bytes;
        if (std::count(b.begin() + static_cast<long>(line.start),
                       b.begin() + static_cast<long>(line.contentEnd), ',') >= 15)
            ++recordLines;
    }
    if (recordLines == 0) return;
    swapped = true;
    add(Grade::Warning, "files-swapped", FindingFile::None, 0, 0,
        "the two files look swapped: " + shownText(data.results.name) +
            ", named first, holds no results record, while " +
            countText(recordLines, "line", "lines") + " of " + shownText(data.calibration.name) +
            " hold 16 comma-separated fields like the records of a realtime results file; "
            "torvel takes the first file named as the realtime results file and the second as "
            "the calibration concentration file, so it writes a table of no rows.");
}

void Examiner::examineEntries() {
    std::map<int, const EntryRead*> lastMatch;
    std::map<int, std::vector<const EntryRead*>> commaSplit;  // by line
    const SourceFile& file = data.calibration;
    const auto endsAtComma = [&](const EntryRead& entry) {
        return entry.end > entry.start && file.bytes[entry.end - 1] == ',';
    };
    for (std::size_t k = 0; k < data.entries.size(); ++k) {
        const EntryRead& entry = data.entries[k];
        if (explainedEntries.count(entry.number) > 0) continue;
        const bool afterComma =
            entry.start > 0 && file.lineOf(entry.start - 1) == file.lineOf(entry.start) && [&] {
                std::size_t i = entry.start;
                while (i > 0 && file.bytes[i - 1] == ' ') --i;
                return i > 0 && file.bytes[i - 1] == ',';
            }();
        if (entry.wordCount < 2) {
            if (entry.name.empty()) continue;  // an empty line or a comment
            if (endsAtComma(entry) || afterComma) {
                commaSplit[file.lineOf(entry.start)].push_back(&entry);
            } else if (entry.name.find('\t') != Text::npos) {
                addAt(Grade::Warning, "tab-separator", entry,
                      "a TAB stands between name and value, but a TAB separates no words, "
                      "so the entry " +
                          quotedText(entry.item) + " has no value and sets nothing.");
            } else {
                addAt(Grade::Warning, "no-value", entry,
                      "the entry " + quotedText(entry.item) + " has no value and sets nothing.");
            }
            continue;
        }
        // 'CH4 1,9021': the comma ends the entry, and the decimals make an entry of their own.
        if (endsAtComma(entry) && k + 1 < data.entries.size()) {
            const EntryRead& rest = data.entries[k + 1];
            if (rest.wordCount == 1 && !rest.name.empty() && isDigit(rest.name[0]) &&
                file.lineOf(rest.start) == file.lineOf(entry.start)) {
                explainedEntries.insert(rest.number);
                const Text meant = entry.valueText + "." + rest.name;
                Text text = quotedText(entry.valueText + "," + rest.name) +
                            " is read as the entry " + quotedText(entry.item) + " and the entry " +
                            quotedText(rest.item) + ": a comma ends an entry, so ";
                text += entry.matched.empty() ? quotedText(entry.name) + " would get " +
                                                    formatSingle(entry.value) + ", not " + meant
                                              : labels(entry.matched) + " gets " +
                                                    formatSingle(entry.value) + ", not " + meant;
                addAt(Grade::Warning, "decimal-comma", entry, text + ".", entry.matched);
            }
        }
        if (entry.matched.empty()) {
            Text text =
                quotedText(entry.name) + " names no channel of " + shownText(data.results.name);
            if (entry.name.find('\t') != Text::npos) text += " (a TAB in it separates nothing)";
            addAt(Grade::Warning, "unmatched-entry", entry, text + ", so its value sets nothing.");
            continue;
        }
        for (int ch : entry.matched) {
            auto previous = lastMatch.find(ch);
            if (previous != lastMatch.end() && previous->second->value != entry.value)
                addAt(Grade::Warning, "named-again", entry,
                      label(ch) + " is named again (first on line " +
                          std::to_string(file.lineOf(previous->second->start)) +
                          "), and this value replaces the earlier one.",
                      {ch});
            lastMatch[ch] = &entry;
        }
    }
    for (const auto& [line, entries] : commaSplit) {
        std::vector<Text> names;
        for (const EntryRead* entry : entries) names.push_back(quotedText(entry->item));
        const bool one = entries.size() == 1;
        addAt(Grade::Warning, "comma-separator", *entries[0],
              "a comma ends an entry, so " + joinedText(names) +
                  (one ? " is read as an entry without a value and sets nothing."
                       : " are read as entries without a value, and none of them sets "
                         "anything."));
    }
    std::map<int, std::vector<int>> zeroBy;  // entry number: the channels it gives 0
    for (const auto& [ch, entry] : lastMatch) {
        findings.channels[static_cast<std::size_t>(ch)].calibratedBy = entry->number;
        if (entry->value == 0) zeroBy[entry->number].push_back(ch);
    }
    for (const auto& [number, channels] : zeroBy) {
        const EntryRead& entry = data.entries[static_cast<std::size_t>(number - 1)];
        addAt(Grade::Warning, "zero-value", entry,
              "the value " + quotedText(entry.valueText) + " of " + labels(channels) +
                  " gives 0, so every " + labels(channels) + " concentration is 0.",
              channels);
    }

    // Channels without an entry, grouped by the reason.
    std::map<int, std::vector<int>> byReason;  // 0 empty name, 1 a blank in it, 2 none names it
    for (int ch = 0; ch < data.channelCount(); ++ch) {
        if (findings.channels[static_cast<std::size_t>(ch)].calibratedBy != 0) continue;
        if (explainedChannels.count(ch) > 0) continue;
        const Text name = trimText(data.channelName(ch));
        byReason[name.empty() ? 0 : name.find(' ') != Text::npos ? 1 : 2].push_back(ch);
    }
    for (const auto& [reason, channels] : byReason) {
        const bool one = channels.size() == 1;
        Text text;
        if (reason == 0) {
            std::vector<Text> numbers;
            for (int ch : channels) numbers.push_back(std::to_string(ch + 1));
            text = (one ? "channel " : "channels ") + joinedText(numbers) +
                   (one ? " has an empty name" : " have empty names") +
                   ", which no calibration entry can give";
        } else if (reason == 1) {
            std::vector<Text> names;
            for (int ch : channels) names.push_back(quotedText(trimText(data.channelName(ch))));
            text = (one ? "the channel name " : "the channel names ") + joinedText(names) +
                   (one ? " holds a blank" : " hold blanks") +
                   ", and a calibration entry names its channel with one word";
        } else {
            text = "no entry of " + shownText(data.calibration.name) + " names " + labels(channels);
        }
        text += one ? ", so its reference concentration is 0 and every " + labels(channels) +
                          " concentration is 0."
                    : ", so their reference concentrations are 0 and so are all their "
                      "concentrations.";
        add(Grade::Warning, "uncalibrated-channel", FindingFile::Results, 1, 0, text, channels);
    }
}

}  // namespace torvel

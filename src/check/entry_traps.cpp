/*
 * Walks the calibration entries once in file order, then reports on the channels as the walk left
 * them. Entries with fewer than two words go to the check for lost values; the others go first to
 * the decimal-comma check and then to channel matching. The last entry matched per channel is
 * kept, and the zero-value findings, the uncalibrated channels and the returned vector all derive
 * from it, so they have to wait until the loop is done. The swapped-files test stands apart from
 * the walk and answers whether the rest is worth examining.
 */
#include "check/entry_traps.h"

#include <algorithm>
#include <map>
#include <set>

#include "check/byte_traps.h"
#include "check/check_text.h"
#include "measurement/results_reader.h"
#include "textio/number_format.h"
#include "textio/words.h"

namespace torvel {

namespace {

// Compares with the ASCII digits directly, so neither the locale nor a negative char value
// matters, as they would with std::isdigit.
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The entries are made as they are looked at, so what is kept of them are copies.
using ByChannel = std::map<int, EntryRead>;  // the last entry that names it
using ByLine = std::map<int, std::vector<EntryRead>>;

// The range of an entry includes the comma that ended it, and end is one past the last byte. An
// empty range is ruled out first, since the byte before end would then belong to something else or
// not exist.
bool endsAtComma(const SourceFile& file, const EntryRead& entry) {
    return entry.end > entry.start && file.bytes[entry.end - 1] == ',';
}

bool followsComma(const SourceFile& file, const EntryRead& entry) {
    // The first byte of the file has nothing before it to look at, and a comma on an earlier line
    // did not split this entry off.
    if (entry.start == 0 || file.lineOf(entry.start - 1) != file.lineOf(entry.start)) return false;
    // Steps back over spaces, so "400" in "CO2, 400" is still seen to follow the comma.
    std::size_t i = entry.start;
    while (i > 0 && file.bytes[i - 1] == ' ') --i;
    return i > 0 && file.bytes[i - 1] == ',';
}

// An entry of one word or none: split off by a comma (told per line later), or without a value.
void lintWordlessEntry(Examination& ex, const EntryRead& entry, ByLine& commaSplit) {
    const SourceFile& file = ex.data.calibration;
    if (entry.name.empty()) return;  // an empty line or a comment
    // Both halves of "CO2, 400" land here: "CO2," ends at the comma and "400" follows it.
    // Gathering them by line gives one finding for the pair instead of two. This test comes before
    // the TAB test, so an entry to which both apply is told as a comma split.
    if (endsAtComma(file, entry) || followsComma(file, entry)) {
        commaSplit[file.lineOf(entry.start)].push_back(entry);
    } else if (entry.name.find('\t') != Text::npos) {
        ex.addAt(Grade::Warning, "tab-separator", entry,
                 "a TAB stands between name and value, but a TAB separates no words, so the "
                 "entry " +
                     quotedText(entry.item) + " has no value and sets nothing.");
    } else {
        ex.addAt(Grade::Warning, "no-value", entry,
                 "the entry " + quotedText(entry.item) + " has no value and sets nothing.");
    }
}

// 'CH4 1,9021': the comma ends the entry k, and the decimals make an entry of their own, which
// this explains.
void lintDecimalComma(Examination& ex, const EntryRead& entry, std::size_t k,
                      std::set<int>& explained) {
    const DataSet& data = ex.data;
    // k is the index of this entry, so k + 1 has to exist before the decimals can be looked up
    // there.
    if (!endsAtComma(data.calibration, entry) || k + 1 >= data.entries.size()) return;
    const EntryRead& rest = data.entries[k + 1];
    // The next entry counts as decimals only if it is a single word that starts with a digit on
    // the same line. "CO2 400, CH4 1.9" is thus left alone: what follows its comma has two words.
    if (rest.wordCount != 1 || rest.name.empty() || !isDigit(rest.name[0]) ||
        data.calibration.lineOf(rest.start) != data.calibration.lineOf(entry.start))
        return;
    // Has to happen before the caller's loop reaches the next entry; otherwise the decimals would
    // be told a second time, as a comma split.
    explained.insert(rest.number);
    // For "CH4 1,9021" the value text is "1" and the next name "9021", so this shows 1.9021, while
    // the entry's own value is 1.
    const Text meant = shownText(entry.valueText + "." + rest.name);
    Text text = quotedText(entry.valueText + "," + rest.name) + " is read as the entry " +
                quotedText(entry.item) + " and the entry " + quotedText(rest.item) +
                ": a comma ends an entry, so ";
    // An entry that matches no channel sets nothing, hence "would get" with the name as written
    // rather than the channel labels.
    text +=
        entry.matched.empty()
            ? quotedText(entry.name) + " would get " + formatSingle(entry.value) + ", not " + meant
            : ex.labels(entry.matched) + " gets " + formatSingle(entry.value) + ", not " + meant;
    ex.addAt(Grade::Warning, "decimal-comma", entry, text + ".", entry.matched);
}

// Entries in a row that name no channel, told as one note at the first of them: a lab-wide
// file names many channels that a run lacks, and a note each would make the report many times
// the size of the file. Blank and comment lines between them keep the row; any other entry
// with a name ends it.
class UnmatchedRun {
public:
    void add(const DataSet& data, const EntryRead& entry) {
        const int line = data.calibration.lineOf(entry.start);
        // A count of 0 means that no row is open, so the first line is taken just then, while the
        // last line moves with each entry.
        if (count_ == 0) firstLine_ = line;
        lastLine_ = line;
        if (names_.size() < ShownNames) names_.push_back(quotedText(entry.name));
        ++count_;
    }
    // Closes the row and makes the object ready for the next one. With no open row it does
    // nothing, so callers need not check first.
    void tell(Examination& ex) {
        if (count_ == 0) return;
        const Text results = shownText(ex.data.results.name);
        Text text;
        if (count_ == 1) {
            text = names_[0] + " names no channel of " + results + ", so its value sets nothing.";
        } else {
            std::vector<Text> shown = names_;
            // With five entries the three kept names are followed by "2 more"; with three or fewer
            // the list is complete.
            if (count_ > static_cast<long long>(ShownNames))
                shown.push_back(std::to_string(count_ - static_cast<long long>(ShownNames)) +
                                " more");
            const Text lines = firstLine_ == lastLine_
                                   ? "line " + std::to_string(firstLine_)
                                   : "lines " + std::to_string(firstLine_) + " to " +
                                         std::to_string(lastLine_);
            text = std::to_string(count_) + " entries name no channel of " + results + " (" +
                   lines + ": " + joinedText(shown) + "), so their values set nothing.";
        }
        // Placed by line number, not by an entry, because the note speaks for the whole row.
        ex.add(Grade::Note, "unmatched-entry", FindingFile::Calibration, firstLine_, 0, text);
        count_ = 0;
        names_.clear();
    }

private:
    static constexpr std::size_t ShownNames = 3;  // so that the note stays short
    long long count_ = 0;
    int firstLine_ = 0;
    int lastLine_ = 0;
    std::vector<Text> names_;
};

// An entry with a value: the channels it names, or that it names none. A name with a TAB in it
// is told on its own, with why it matches nothing.
void lintMatches(Examination& ex, const EntryRead& entry, ByChannel& lastMatch,
                 UnmatchedRun& unmatched) {
    // The one path that leaves the row open: a plain name without a match joins it and is told
    // later.
    if (entry.matched.empty() && entry.name.find('\t') == Text::npos) {
        unmatched.add(ex.data, entry);
        return;
    }
    // The row is told before this entry's own findings, which keeps the findings in the order of
    // the file.
    unmatched.tell(ex);
    if (entry.matched.empty()) {
        ex.addAt(Grade::Note, "unmatched-entry", entry,
                 quotedText(entry.name) + " names no channel of " +
                     shownText(ex.data.results.name) +
                     " (a TAB in it separates nothing), so its value sets nothing.");
        return;
    }
    for (int ch : entry.matched) {
        auto previous = lastMatch.find(ch);
        // Repeating the same value changes nothing and stays silent. "CO2 400" followed by "co2
        // 401" is told.
        if (previous != lastMatch.end() && previous->second.value != entry.value)
            ex.addAt(Grade::Warning, "named-again", entry,
                     ex.label(ch) + " is named again (first on line " +
                         std::to_string(ex.data.calibration.lineOf(previous->second.start)) +
                         "), and this value replaces the earlier one.",
                     {ch});
        // Overwrites even when the value is equal, so the channel is credited to the last entry
        // that names it; a plain insert would keep the first.
        lastMatch.insert_or_assign(ch, entry);
    }
}

// Runs after the walk, when the pieces of each line are complete. A line is in the map only
// because an entry was put there, so entries[0] exists.
void tellCommaSplits(Examination& ex, const ByLine& commaSplit) {
    for (const auto& [line, entries] : commaSplit) {
        std::vector<Text> names;
        for (const EntryRead& entry : entries) names.push_back(quotedText(entry.item));
        const bool one = entries.size() == 1;
        ex.addAt(Grade::Warning, "comma-separator", entries[0],
                 "a comma ends an entry, so " + joinedText(names) +
                     (one ? " is read as an entry without a value and sets nothing."
                          : " are read as entries without a value, and none of them sets "
                            "anything."));
    }
}

// Looks at the final entry of each channel, so a 0 that a later entry replaced is not told.
void tellZeroValues(Examination& ex, const ByChannel& lastMatch) {
    // One entry can match several channels; grouping by its number yields one finding that lists
    // them together.
    std::map<int, std::vector<int>> zeroBy;  // entry number: the channels it gives 0
    for (const auto& [ch, entry] : lastMatch)
        if (entry.value == 0) zeroBy[entry.number].push_back(ch);
    for (const auto& [number, channels] : zeroBy) {
        // Entry numbers count from 1 and the index from 0: entry 2 is entries[1].
        const EntryRead& entry = ex.data.entries[static_cast<std::size_t>(number - 1)];
        ex.addAt(Grade::Warning, "zero-value", entry,
                 "the value " + quotedText(entry.valueText) + " of " + ex.labels(channels) +
                     " gives 0, so every " + ex.labels(channels) + " concentration is 0.",
                 channels);
    }
}

// The lines of the calibration entries that name a channel but hold no value, in the order of
// the file: torvel takes a value only from an entry of two words or more, so they set nothing.
std::vector<int> valuelessEntryLines(const DataSet& data, int channel) {
    std::vector<int> lines;
    // Names are compared by key on both sides, which lets "co2" stand for the channel CO2. Entries
    // without a value are sought by name here instead of through their matched channels.
    const Text key = channelKey(data.channelName(channel));
    for (const EntryRead& entry : data.entries)
        if (!entry.hasValue && !entry.name.empty() && channelKey(entry.name) == key)
            lines.push_back(data.calibration.lineOf(entry.start));
    return lines;
}

Text entryLinesText(const std::vector<int>& lines) {
    std::vector<Text> numbers;
    for (int line : lines) numbers.push_back(std::to_string(line));
    return (lines.size() == 1 ? "line " : "lines ") + joinedText(numbers);
}

// The order of the values is also the order in which the findings appear, since they are grouped
// in a map keyed by this type. A new value needs its own case in uncalibratedText, or the sentence
// would lack its beginning.
enum class Uncalibrated { EmptyName, BlankInName, NotNamed, NamedWithoutValue };

Text uncalibratedText(const Examination& ex, Uncalibrated reason,
                      const std::vector<int>& channels) {
    const bool one = channels.size() == 1;
    Text text;
    switch (reason) {
        case Uncalibrated::EmptyName: {
            std::vector<Text> numbers;
            // An empty name cannot be shown, so the channel is identified by its position, counted
            // from 1.
            for (int ch : channels) numbers.push_back(std::to_string(ch + 1));
            text = (one ? "channel " : "channels ") + joinedText(numbers) +
                   (one ? " has an empty name" : " have empty names") +
                   ", which no calibration entry can give";
            break;
        }
        case Uncalibrated::BlankInName: {
            std::vector<Text> names;
            for (int ch : channels) names.push_back(quotedText(trimText(ex.data.channelName(ch))));
            text = (one ? "the channel name " : "the channel names ") + joinedText(names) +
                   (one ? " holds a blank" : " hold blanks") +
                   ", and a calibration entry names its channel with one word";
            break;
        }
        case Uncalibrated::NotNamed:
            text = "no entry of " + shownText(ex.data.calibration.name) + " names " +
                   ex.labels(channels);
            break;
        case Uncalibrated::NamedWithoutValue: {
            std::vector<int> lines;
            for (int ch : channels) {
                const std::vector<int> own = valuelessEntryLines(ex.data, ch);
                lines.insert(lines.end(), own.begin(), own.end());
            }
            std::sort(lines.begin(), lines.end());
            lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
            text = ex.labels(channels) + (one ? " is" : " are") + " named in " +
                   shownText(ex.data.calibration.name) + " only by " +
                   (lines.size() == 1 ? "an entry" : "entries") + " without a value (" +
                   entryLinesText(lines) + "), and an entry without a value sets nothing";
            break;
        }
    }
    return text + (one ? ", so its reference concentration is 0 and every " + ex.labels(channels) +
                             " concentration is 0."
                       : ", so their reference concentrations are 0 and so are all their "
                         "concentrations.");
}

// Channels without an entry, grouped by the reason.
void tellUncalibrated(Examination& ex, const std::vector<int>& calibratedBy,
                      const std::set<int>& explained) {
    // Channels that share a reason are told in one finding.
    std::map<Uncalibrated, std::vector<int>> byReason;
    for (int ch = 0; ch < ex.data.channelCount(); ++ch) {
        // 0 in calibratedBy stands for no entry. The explained channels are indices from 0, unlike
        // the explained entries, which are numbers from 1.
        if (calibratedBy[static_cast<std::size_t>(ch)] != 0 || explained.count(ch) > 0) continue;
        const Text name = trimText(ex.data.channelName(ch));
        // The order of the tests matters: an empty name or one with a blank inside is settled by
        // the name alone, before the entries are searched. Trimming first keeps blanks at the ends
        // from counting as blanks inside.
        byReason[name.empty()                               ? Uncalibrated::EmptyName
                 : name.find(' ') != Text::npos             ? Uncalibrated::BlankInName
                 : valuelessEntryLines(ex.data, ch).empty() ? Uncalibrated::NotNamed
                                                            : Uncalibrated::NamedWithoutValue]
            .push_back(ch);
    }
    for (const auto& [reason, channels] : byReason)
        ex.add(Grade::Warning, "uncalibrated-channel", FindingFile::Results, 1, 0,
               uncalibratedText(ex, reason, channels), channels);
}

}  // namespace

// Meant for a channel already known to have no value: it does not look for entries with one, so
// for "CO2" followed by "CO2 400" it would still name the first. It uses the same search as the
// uncalibrated-channel finding, which keeps the two in agreement.
Text whyUncalibrated(const DataSet& data, int channel) {
    const std::vector<int> lines = valuelessEntryLines(data, channel);
    if (lines.empty()) return "no entry names it";
    return lines.size() == 1
               ? "the only entry that names it (" + entryLinesText(lines) + ") has no value"
               : "the entries that name it (" + entryLinesText(lines) + ") have no value";
}

// Stays true when another entry does give the channel a value.
bool namedWithoutValue(const DataSet& data, int channel) {
    return !valuelessEntryLines(data, channel).empty();
}

bool lookForSwappedFiles(Examination& ex) {
    const DataSet& data = ex.data;
    // Once a single record has been read, the first file is a results file after all. A file that
    // did not load proves nothing either way.
    if (!data.reads.empty() || !data.results.loaded || !data.calibration.loaded) return false;
    int recordLines = 0;
    const Text& b = data.calibration.bytes;
    // Fields are counted by the commas between them: 16 fields need 15 commas, so a line of 15
    // fields, with 14, falls short. More fields than a record has also count.
    for (const SourceLine& line : linesOf(data.calibration))
        if (std::count(b.begin() + static_cast<long>(line.start),
                       b.begin() + static_cast<long>(line.contentEnd), ',') >= RecordFields - 1)
            ++recordLines;
    // One such line is enough, whatever else the file holds.
    if (recordLines == 0) return false;
    ex.add(Grade::Warning, "files-swapped", FindingFile::None, 0, 0,
           "the two files look swapped: " + shownText(data.results.name) +
               ", named first, holds no results record, while " +
               countText(recordLines, "line", "lines") + " of " + shownText(data.calibration.name) +
               " hold " + std::to_string(RecordFields) +
               " comma-separated fields like the records of a realtime results file; torvel "
               "takes the first file named as the realtime results file and the second as the "
               "calibration concentration file, so it writes a table of no rows.");
    return true;
}

std::vector<int> examineEntries(Examination& ex, const Explained& explained) {
    const DataSet& data = ex.data;
    // A working copy that grows as decimal commas are found. The original set stays unchanged, so
    // the loop can tell the two kinds of explained entry apart.
    std::set<int> explainedEntries = explained.entries;
    ByChannel lastMatch;
    ByLine commaSplit;
    UnmatchedRun unmatched;
    std::size_t k = 0;
    for (auto next = data.entries.begin(); next != data.entries.end(); ++next, ++k) {
        const EntryRead entry = *next;
        // What a decimal comma split off belongs to the entry before it; what the header's
        // findings tell ends a row of unmatched entries, as any entry with a name does.
        if (explainedEntries.count(entry.number) > 0) {
            if (explained.entries.count(entry.number) > 0) unmatched.tell(ex);
            continue;
        }
        if (entry.wordCount < 2) {
            // A blank or comment line has an empty name and so does not end the row.
            if (!entry.name.empty()) unmatched.tell(ex);
            lintWordlessEntry(ex, entry, commaSplit);
            continue;
        }
        // The entry goes on to matching even when its decimals were cut off, because it still sets
        // the shortened value: "CH4 1,9021" calibrates CH4 with 1.
        lintDecimalComma(ex, entry, k, explainedEntries);
        lintMatches(ex, entry, lastMatch, unmatched);
    }
    // A row that reaches the end of the file has no later entry to close it and would be lost
    // without this call.
    unmatched.tell(ex);
    tellCommaSplits(ex, commaSplit);
    // Starts at 0 for each channel, which can mean "no entry" because entry numbers begin at 1.
    std::vector<int> calibratedBy(static_cast<std::size_t>(data.channelCount()), 0);
    for (const auto& [ch, entry] : lastMatch)
        calibratedBy[static_cast<std::size_t>(ch)] = entry.number;
    tellZeroValues(ex, lastMatch);
    tellUncalibrated(ex, calibratedBy, explained.channels);
    return calibratedBy;
}

}  // namespace torvel

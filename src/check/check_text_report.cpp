/*
 * Writes the plain-text report of one check from data that was already read and findings that were
 * already made; it judges nothing itself. textReport picks the sections by how far the run came
 * and joins them with empty lines. Each section function returns finished lines, most of them
 * broken at ReportWidth by wrapText. A column of names is made in two passes, first to find the
 * widest name and then to write. findingPlace also serves callers outside this code.
 */
#include "check/check_text_report.h"

#include <algorithm>

#include "check/check_text.h"
#include "check/entry_traps.h"
#include "report/table_writer.h"
#include "run/run_end.h"
#include "textio/number_format.h"

namespace torvel {

namespace {

// Widths count bytes, and a text that is already too long is returned whole, never cut.
Text padded(const Text& text, std::size_t width) {
    return text.size() >= width ? text : text + Text(width - text.size(), ' ');
}

// 'come' or 'comes', 'are' or 'is': the verb for a count.
Text agreeing(long long count, const char* one, const char* many) {
    return count == 1 ? one : many;
}

// Says how many records of a channel get a concentration and accounts for the others. With 20
// records, 4 of them references, 3 before the first and 2 after the last, it gives '11 of its 20
// records get a concentration; the other 9 do not: 4 are references, 3 come before the first
// reference and 2 after the last'. Call it only for a channel with records and after the
// computation, since the counts mean nothing before.
Text concentrationLine(const ChannelSummary& s) {
    const Text records = std::to_string(s.records);
    if (s.references == 0)
        return "none of its " + countText(s.records, "record gets", "records get") +
               " a concentration, since it has no reference record";
    Text text;
    if (s.computed == s.records) return "all its " + records + " records get a concentration";
    text = std::to_string(s.computed) + " of its " + records + " records " +
           agreeing(s.computed, "gets", "get") + " a concentration; the other " +
           std::to_string(s.records - s.computed) +
           agreeing(s.records - s.computed, " does", " do") + " not: ";
    std::vector<Text> parts;
    // With one reference, 'first' and 'last' would name the same record, so the wording speaks of
    // 'it' instead.
    if (s.references == 1) {
        parts.push_back("1 is the one reference");
        if (s.beforeFirst > 0)
            parts.push_back(std::to_string(s.beforeFirst) +
                            agreeing(s.beforeFirst, " comes", " come") + " before it");
        if (s.afterLast > 0)
            parts.push_back(std::to_string(s.afterLast) + agreeing(s.afterLast, " comes", " come") +
                            " after it");
        return text + joinedText(parts);
    }
    parts.push_back(std::to_string(s.references) + " are references");
    if (s.beforeFirst > 0)
        parts.push_back(std::to_string(s.beforeFirst) + agreeing(s.beforeFirst, " comes", " come") +
                        " before the first reference");
    // The verb is left out when the part before it has already given one, so the two parts read as
    // one sentence.
    if (s.afterLast > 0)
        parts.push_back(std::to_string(s.afterLast) +
                        (s.beforeFirst > 0 ? "" : agreeing(s.afterLast, " comes", " come")) +
                        " after the last");
    return text + joinedText(parts);
}

// Writes a heading and then, for each channel, its record counts and times, its calibration, how
// many concentrations it gets and where its references stand. When nothing was computed,
// data.failure must be set, because its phase decides what can be said about the calibration.
Text channelSection(const DataSet& data, const Findings& findings) {
    Text text = "Channels, named on " + shownText(data.results.name) + " line 1";
    if (!data.reads.empty()) text += "; times from the start of " + referenceDayText(data);
    text = wrapText(text, ReportWidth, "  ") + "\n";
    std::size_t width = 0;
    for (const ChannelSummary& s : findings.channels)
        width = std::max(width, channelLabel(data, s.channel).size());
    // Two blanks of margin, the name column and two blanks after it, so detail lines start under
    // the text and not under the name.
    const Text indent(2 + width + 2, ' ');
    // Turns a record's index within its channel into its line in the results file. The result of
    // readOf is used without a test, so the index must belong to a record that was read.
    const auto lineOf = [&](int channel, int index) {
        return std::to_string(data.results.lineOf(data.readOf(channel, index)->start));
    };
    const auto detail = [&](const Text& line) {
        return wrapText(indent + line, ReportWidth, indent + "  ") + "\n";
    };
    for (const ChannelSummary& s : findings.channels) {
        std::vector<Text> kinds = {countText(s.references, "reference", "references"),
                                   countText(s.samples, "sample", "samples")};
        // References and samples are named even when there are none; other types only when they
        // occur.
        if (s.others > 0) kinds.push_back(std::to_string(s.others) + " of other types");
        Text head = "  " + padded(channelLabel(data, s.channel), width) + "  " +
                    countText(s.records, "record", "records");
        if (s.records > 0) {
            head += " (" + joinedText(kinds, ", ") + "), " + clockText(s.firstTime) + " to " +
                    clockText(s.lastTime);
            // timeBack is the index of the record where the time goes back, and 0 is a valid
            // index, so a negative value stands for none.
            if (s.timeBack >= 0)
                head += " (its time goes back on line " + lineOf(s.channel, s.timeBack) + ")";
        }
        text += wrapText(head, ReportWidth, indent + "  ") + "\n";

        Text calibration = "reference concentration " + formatSingle(s.referenceConcentration);
        // The source of the reference concentration is named only once the run has reached the
        // computation. For an earlier failure the bare number is given.
        if (findings.computed || data.failure->phase == RunPhase::Compute) {
            if (s.calibratedBy != 0) {
                // calibratedBy counts entries from 1, with 0 for none, hence the step back by one.
                const EntryRead& entry = data.entries[static_cast<std::size_t>(s.calibratedBy - 1)];
                calibration += ", from " + shownText(data.calibration.name) + " line " +
                               std::to_string(data.calibration.lineOf(entry.start));
            } else {
                calibration += ", since " + whyUncalibrated(data, s.channel);
            }
        }
        text += detail(calibration);
        // A channel without records still shows its calibration, but the lines below need records.
        if (s.records == 0) continue;
        if (findings.computed) text += detail(concentrationLine(s));

        std::vector<int> named;
        for (int j = 0; j < s.records; ++j)
            if (s.standings[static_cast<std::size_t>(j)].standing == Standing::Reference)
                named.push_back(j);
        // Of more than eight, the first six and the last are named.
        const std::size_t all = named.size();
        // With 12 references this takes out indexes 6 to 10, so seven are left and the last one
        // moves to index 6. The total is taken before this, for the count at the end of the line.
        if (all > 8) named.erase(named.begin() + 6, named.end() - 1);
        std::vector<Text> lines;
        for (int j : named) lines.push_back(lineOf(s.channel, j));
        if (lines.size() == 1) {
            text += detail("its one reference is on line " + lines[0]);
        } else if (lines.size() > 1) {
            if (all > 8) lines[6] = "... " + lines[6];
            Text references = "references on lines " + joinedText(lines, all > 8 ? ", " : " and ");
            if (all > 8) references += " (" + std::to_string(all) + " in all)";
            // longestGap is read only in this branch, where at least two references exist and so a
            // gap between them.
            text += detail(references + "; at most " + durationText(s.longestGap->seconds) +
                           " apart (lines " + lineOf(s.channel, s.longestGap->from) + " to " +
                           lineOf(s.channel, s.longestGap->to) + ")");
        }
    }
    return text;
}

// Entries shown in full before the rest are only counted.
constexpr std::size_t EntriesShown = 24;

// Lists the calibration entries that have a name, each with what it does: gives a value to
// channels, matches none, or sets nothing. Entries without a name are neither shown nor counted.
Text entrySection(const DataSet& data) {
    // The entries are made as they are looked at: only the ones shown are kept.
    std::vector<EntryRead> kept;
    // Counts on past the limit, so that the entries not kept can still be given as a number.
    std::size_t named = 0;
    for (EntryRead entry : data.entries)
        if (!entry.name.empty() && named++ < EntriesShown) kept.push_back(std::move(entry));
    std::vector<const EntryRead*> shown;
    // The pointers go into kept, so nothing may be added to kept after this loop.
    for (const EntryRead& entry : kept) shown.push_back(&entry);
    Text text = "Calibration entries in " + shownText(data.calibration.name);
    if (shown.empty()) return text + ": none\n";
    text += "\n";
    std::size_t more = 0;
    if (named > EntriesShown) {
        // Above the limit only 20 are shown: 24 entries are listed in full, while 25 give 20 lines
        // and '... and 5 more entries'. The rest line thus never stands for fewer than five.
        more = named - (EntriesShown - 4);
        shown.resize(EntriesShown - 4);
    }
    std::size_t lineWidth = 0, itemWidth = 0;
    for (const EntryRead* entry : shown) {
        lineWidth =
            std::max(lineWidth, std::to_string(data.calibration.lineOf(entry->start)).size());
        itemWidth = std::max(itemWidth, quotedText(entry->item).size());
    }
    // One very long item would push every result far to the right. Beyond 40 an item is still
    // written whole and only moves its own result.
    itemWidth = std::min<std::size_t>(itemWidth, 40);
    for (const EntryRead* entry : shown) {
        Text result;
        // The word count comes first: an entry without a value is described as such, whether or
        // not its name matches a channel.
        if (entry->wordCount < 2) {
            result = "no value, sets nothing";
        } else if (entry->matched.empty()) {
            result = "names no channel";
        } else {
            std::vector<Text> names;
            for (int ch : entry->matched) names.push_back(channelLabel(data, ch));
            result = "gives " + joinedText(names) + " " + formatSingle(entry->value);
        }
        const Text line = std::to_string(data.calibration.lineOf(entry->start));
        text += "  line " + Text(lineWidth - line.size(), ' ') + line + "  " +
                padded(quotedText(entry->item), itemWidth) + "  " + result + "\n";
    }
    if (more > 0)
        text += "  ... and " +
                countText(static_cast<long long>(more), "more entry", "more entries") + "\n";
    return text;
}

// Describes each column of the table: how many cells hold a concentration, why the others are 0,
// and what a reader of the rows could take wrongly. The rows follow the samples of the first
// channel, which is why the other columns can be paired with records of another moment or have
// concentrations in no row.
Text tableSection(const DataSet& data, const Findings& findings) {
    const Text first = channelLabel(data, 0);
    Text text = "Table as torvel writes it: ";
    if (data.channelCount() == 0 || findings.rows.empty()) {
        text += "the header line alone, since " + first + " has no sample record\n";
        return text;
    }
    text += countText(static_cast<long long>(findings.rows.size()), "row", "rows") + ", one per " +
            first + " sample\n";
    std::vector<Text> columns;
    std::size_t width = 0;
    for (int ch = 0; ch < data.channelCount(); ++ch) {
        // The lines are named by columnName and not by channelLabel as in the other sections, so
        // the width is measured from these names.
        columns.push_back(shownText(columnName(data.run.channels[static_cast<std::size_t>(ch)])));
        width = std::max(width, columns.back().size());
    }
    // Indexed by the number of the cell kind, so the order must follow Cell. The first place
    // belongs to cells with a value and is never read, since the loop over the reasons starts at
    // 1.
    static const char* const reasons[CellKinds] = {
        nullptr,
        "computed as 0",
        "at a reference record",
        "before the first reference",
        "after the last reference",
        "past the channel's last record",
    };
    const long long rows = static_cast<long long>(findings.rows.size());
    for (int ch = 0; ch < data.channelCount(); ++ch) {
        const std::vector<int>& counts = findings.cellCounts[static_cast<std::size_t>(ch)];
        const int values = counts[static_cast<std::size_t>(Cell::Value)];
        // Every cell that is not of kind Value counts as a 0 in the table, whatever the reason.
        const long long zeros = rows - values;
        Text line = "  " + padded(columns[static_cast<std::size_t>(ch)], width) + "  ";
        if (values == 0)
            line += "no cell holds a concentration";
        else if (zeros == 0)
            line += "all " + std::to_string(rows) + " cells hold a concentration";
        else
            line += countText(values, "cell holds", "cells hold") + " a concentration";
        if (zeros > 0) {
            std::vector<Text> why;
            for (int kind = 1; kind < CellKinds; ++kind)
                if (counts[static_cast<std::size_t>(kind)] > 0)
                    why.push_back(std::to_string(counts[static_cast<std::size_t>(kind)]) + " " +
                                  reasons[kind]);
            // Adds the cause to 'computed as 0'. That reason is the front one because ZeroValue
            // comes straight after Value, so it must keep that place in Cell.
            if (counts[static_cast<std::size_t>(Cell::ZeroValue)] > 0 &&
                findings.channels[static_cast<std::size_t>(ch)].calibratedBy == 0)
                why.front() += namedWithoutValue(data, ch)
                                   ? ", for want of a calibration entry with a value"
                                   : ", for want of a calibration entry";
            // With 7 values in 10 rows this gives '; 3 are 0: 1 at a reference record, 2 before
            // the first reference'. Without any value the sentence before has said so, and 'all'
            // takes the place of the verb's plain count.
            line += values == 0
                        ? "; all " + std::to_string(zeros) + " are 0: "
                        : "; " + std::to_string(zeros) + agreeing(zeros, " is", " are") + " 0: ";
            line += joinedText(why, ", ");
        }
        // marks is held by row and then by channel, each cell a set of bits, so the column is
        // counted across all rows.
        long long mispaired = 0;
        for (const std::vector<unsigned>& marks : findings.marks)
            if ((marks[static_cast<std::size_t>(ch)] & Mispaired) != 0) ++mispaired;
        if (mispaired > 0)
            line += "; " + countText(mispaired, "row pairs", "rows pair") +
                    " it with a record of another moment";
        // These concentrations were computed, but the first channel has no sample at their index
        // and therefore no row to carry them.
        if (findings.unshown[static_cast<std::size_t>(ch)] > 0)
            line += "; " +
                    countText(findings.unshown[static_cast<std::size_t>(ch)],
                              "concentration stands", "concentrations stand") +
                    " in no row, since " + first + " has no sample at that index";
        text += wrapText(line, ReportWidth, Text(4 + width, ' ')) + "\n";
    }
    return text;
}

// Compares each reference that has others on both sides with the channel's reference
// concentration, one line a channel. The first and last reference cannot be left out this way, so
// a channel needs three.
Text leftOutSection(const DataSet& data, const Findings& findings) {
    Text text = wrapText(
                    "Leave-one-out check: each inner reference computed as a sample from the "
                    "references on either side",
                    ReportWidth, "  ") +
                "\n";
    std::size_t width = 0;
    for (const ChannelSummary& s : findings.channels)
        width = std::max(width, channelLabel(data, s.channel).size());
    const Text indent(2 + width + 2, ' ');
    for (const ChannelSummary& s : findings.channels) {
        Text line = "  " + padded(channelLabel(data, s.channel), width) + "  ";
        // Splits the left-out references into those that gave a value and those that failed; a
        // channel can have both, and then the line tells of both.
        int computed = 0;
        std::vector<Text> faults;
        for (const LeftOut& left : s.leftOut) {
            if (left.computed)
                ++computed;
            else
                faults.push_back(left.fault);
        }
        // Asked first, because without a calibration a difference would mean nothing even where
        // references were left out.
        if (s.calibratedBy == 0) {
            line += "no reference concentration to compare with";
        } else if (s.leftOut.empty()) {
            line += "fewer than three references, so none to leave out";
        } else {
            if (computed > 0) {
                // largestLeftOut is used as an index only when at least one reference was
                // computed. With a single one, the line drops 'at most'.
                const LeftOut& top = s.leftOut[static_cast<std::size_t>(s.largestLeftOut)];
                const Text lineText =
                    std::to_string(data.results.lineOf(data.readOf(s.channel, top.index)->start));
                line += countText(computed, "inner reference differs", "inner references differ") +
                        " from " + formatSingle(s.referenceConcentration) + " by " +
                        differenceText(top.difference) + (computed == 1 ? "" : " at most") +
                        " (line " + lineText + ")";
                if (computed > 1)
                    line += ", by " + differenceText(s.medianLeftOut).substr(1) + " in the median";
            }
            // The count covers all that failed, but only the first fault is quoted, to keep the
            // line short.
            if (!faults.empty())
                line +=
                    (computed > 0 ? "; " : "") +
                    countText(static_cast<long long>(faults.size()), "reference", "references") +
                    " cannot be computed (" + faults[0] + ")";
        }
        text += wrapText(line, ReportWidth, indent) + "\n";
    }
    return text;
}

// Writes the findings of one grade in the order of the list. A grade without findings still gets
// its line with 'none', so the reader sees that it was looked at.
Text findingSection(const DataSet& data, const Findings& findings, Grade grade, const char* title) {
    const int count = findings.count(grade);
    if (count == 0) return Text(title) + ": none\n";
    Text text = Text(title) + " (" + std::to_string(count) + ")\n";
    for (const Finding& f : findings.list) {
        if (f.grade != grade) continue;
        text += wrapText("  " + findingPlace(data, f) + ": " + f.text, ReportWidth, "    ") + "\n";
        // torvel's own message is not wrapped, so it can be compared with what torvel prints.
        if (!f.torvelReport.empty()) text += "      " + f.torvelReport + "\n";
        if (!f.after.empty()) text += wrapText("    " + f.after, ReportWidth, "    ") + "\n";
    }
    return text;
}

// The settings the verdict was made by, in the form --set and a settings file take them.
Text settingsSection(const CheckSettings& settings) {
    // Goes through the table of names and reads each value by its member pointer, so a setting
    // added to that table appears here without a change.
    std::vector<Text> parts;
    for (const SettingName& s : settingNames())
        parts.push_back(Text(s.name) + "=" + settingText(settings.*(s.member)));
    Text text = wrapText("Tolerances: " + joinedText(parts, ", "), ReportWidth, "  ") + "\n";
    // Left out when nothing is ignored; otherwise it tells the reader that the verdict passes over
    // some findings.
    if (!settings.ignored.empty())
        text +=
            wrapText("Ignored: " + joinedText(settings.ignored, ", "), ReportWidth, "  ") + "\n";
    return text;
}

}  // namespace

// Names the place of a finding as far as it is known: both files when it belongs to neither alone,
// otherwise the file, with line and record added unless they are 0.
Text findingPlace(const DataSet& data, const Finding& f) {
    if (f.file == FindingFile::None)
        return shownText(data.results.name) + " and " + shownText(data.calibration.name);
    Text where =
        shownText(f.file == FindingFile::Results ? data.results.name : data.calibration.name);
    if (f.line != 0) where += " line " + std::to_string(f.line);
    if (f.record != 0) where += ", record " + std::to_string(f.record);
    return where;
}

Text textReport(const CheckReport& report) {
    const DataSet& data = report.data;
    const Findings& findings = report.findings;
    Text text = "torvel-check: " + shownText(data.results.name) + " and " +
                shownText(data.calibration.name) + ", as torvel reads them\n\n";
    // Relies on the order of RunPhase: a phase after Header means that the channel names were read
    // and can be used.
    const bool headerRead = !data.failure || data.failure->phase > RunPhase::Header;
    // A run that failed while computing had read both files, so its channels and entries are still
    // described. An earlier failure leaves them out.
    if (headerRead && (findings.computed || data.failure->phase == RunPhase::Compute))
        text += channelSection(data, findings) + "\n" + entrySection(data) + "\n";
    // The table and the leave-one-out check rest on computed concentrations, so a failed run has
    // neither.
    if (findings.computed) {
        text += tableSection(data, findings) + "\n";
        if (!findings.channels.empty()) text += leftOutSection(data, findings) + "\n";
    }
    // From here on the sections are written for every run, so a failed one still shows its
    // tolerances and the error that stopped it.
    text += settingsSection(report.settings) + "\n";
    text += findingSection(data, findings, Grade::Error, "Errors");
    text += findingSection(data, findings, Grade::Warning, "Warnings");
    text += findingSection(data, findings, Grade::Note, "Notes");
    return text;
}

}  // namespace torvel

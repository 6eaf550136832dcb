#include "check/check_report.h"

#include <algorithm>

#include "check/check_text.h"
#include "run/run_end.h"
#include "textio/number_format.h"
#include "textio/words.h"

namespace torvel {

namespace {

Text padded(const Text& text, std::size_t width) {
    return text.size() >= width ? text : text + Text(width - text.size(), ' ');
}

Text joined(const std::vector<Text>& parts, const Text& last = " and ") {
    Text text;
    for (std::size_t k = 0; k < parts.size(); ++k) {
        if (k > 0) text += k + 1 == parts.size() ? last : ", ";
        text += parts[k];
    }
    return text;
}

const SourceFile& fileOf(const DataSet& data, Phase phase) {
    return phase == Phase::OpenCalibration || phase == Phase::Calibration ? data.calibration
                                                                          : data.results;
}

Text failureSection(const DataSet& data) {
    const ReadFailure& failure = *data.failure;
    const SourceFile& file = fileOf(data, failure.phase);
    Text intro;
    Text after = "so it writes no table.";
    switch (failure.phase) {
        case Phase::OpenResults:
        case Phase::OpenCalibration:
            intro = "torvel cannot open " + file.name + ":";
            after = "so it reads nothing and writes no table.";
            break;
        case Phase::Header:
            intro = "torvel stops reading " + file.name + " at " +
                    positionText(file, failure.offset) + ", in its header (lines 1 and 2), with";
            break;
        case Phase::Records:
            intro = "torvel stops reading " + file.name + " at " +
                    positionText(file, failure.offset) + ", in record " +
                    std::to_string(data.reads.size() + 1) + " (begun on line " +
                    std::to_string(file.lineOf(failure.begun)) + "), with";
            after = "so it writes no table. Read until then: " +
                    countText(data.channelCount(), "channel", "channels") + ", " +
                    countText(static_cast<long long>(data.reads.size()), "record", "records") + ".";
            break;
        case Phase::Calibration:
            intro = "torvel stops reading " + file.name + " at " +
                    positionText(file, failure.offset) + ", in entry " +
                    std::to_string(data.entries.size() + 1) + " (begun on line " +
                    std::to_string(file.lineOf(failure.begun)) + "), with";
            break;
        case Phase::Compute: {
            if (failure.channel < 0) {
                intro = "torvel stops computing the concentrations with";
                break;
            }
            const RecordRead* read = data.readOf(failure.channel, failure.index);
            const RecordRead* previous = data.readOf(failure.channel, failure.previous);
            const RecordRead* next = data.readOf(failure.channel, failure.next);
            intro = "torvel stops computing the concentrations at the " +
                    channelLabel(data, failure.channel) + " record on " + file.name + " line " +
                    std::to_string(file.lineOf(read->start)) + " (record " +
                    std::to_string(read->number) + "), between its references on lines " +
                    std::to_string(file.lineOf(previous->start)) + " and " +
                    std::to_string(file.lineOf(next->start)) + ", with";
            const Measurement& p = data.records(failure.channel)[failure.previous];
            const Measurement& n = data.records(failure.channel)[failure.next];
            const Measurement& m = data.records(failure.channel)[failure.index];
            Text cause;
            if (p.timeSec == n.timeSec)
                cause = "its two references have the same time, " + clockText(p.timeSec);
            else if (m.refSignal == 0 &&
                     (failure.error.number() == ErrDivisionByZero || m.signal == 0))
                cause = "the reference signal interpolated at its time is 0";
            else if (m.pressure == 0 && m.refSignal != 0)
                cause = "its pressure is 0";
            else if (m.refTemperatureK == 0 && m.refPressure != 0)
                cause = "the reference temperature interpolated at its time is 0 K";
            else
                cause = "a value is too large for single precision";
            after = "since " + cause + "; so it writes no table.";
            break;
        }
    }
    return wrapText("Run-time error: " + intro, ReportWidth, "") + "\n  " +
           torvelErrorLine(failure.error) + "\n" + wrapText(after, ReportWidth, "") + "\n";
}

Text channelSection(const DataSet& data, const Findings& findings) {
    Text text = "Channels, named on " + data.results.name + " line 1";
    if (!data.reads.empty()) text += "; times from the start of " + referenceDayText(data);
    text = wrapText(text, ReportWidth, "  ") + "\n";
    std::size_t width = 0;
    for (const ChannelSummary& s : findings.channels)
        width = std::max(width, channelLabel(data, s.channel).size());
    const Text indent(2 + width + 2, ' ');
    const auto lineOf = [&](int channel, int index) {
        return std::to_string(data.results.lineOf(data.readOf(channel, index)->start));
    };
    const auto detail = [&](const Text& line) {
        return wrapText(indent + line, ReportWidth, indent + "  ") + "\n";
    };
    for (const ChannelSummary& s : findings.channels) {
        std::vector<Text> kinds = {countText(s.references, "reference", "references"),
                                   countText(s.samples, "sample", "samples")};
        if (s.others > 0) kinds.push_back(std::to_string(s.others) + " of other types");
        text += "  " + padded(channelLabel(data, s.channel), width) + "  " +
                countText(s.records, "record", "records") + " (" + joined(kinds, ", ") + ")";
        if (s.records > 0) text += ", " + clockText(s.firstTime) + " to " + clockText(s.lastTime);
        text += "\n";

        Text calibration = "reference concentration " + formatSingle(s.referenceConcentration);
        if (findings.computed || data.failure->phase == Phase::Compute) {
            if (s.calibratedBy != 0) {
                const EntryRead& entry = data.entries[s.calibratedBy - 1];
                calibration += ", from " + data.calibration.name + " line " +
                               std::to_string(data.calibration.lineOf(entry.start));
            } else {
                calibration += ", no entry names it";
            }
        }
        text += detail(calibration);

        if (findings.computed) {
            std::vector<Text> outside;
            if (s.beforeFirst > 0)
                outside.push_back(std::to_string(s.beforeFirst) + " before the first");
            if (s.afterLast > 0) outside.push_back(std::to_string(s.afterLast) + " after the last");
            std::vector<Text> none;
            if (s.references > 0)
                none.push_back("the " + countText(s.references, "reference", "references"));
            if (!outside.empty()) none.push_back(joined(outside) + " reference");
            Text concentrations = "a concentration for " + std::to_string(s.computed);
            if (!none.empty()) concentrations += "; none for " + joined(none, ", ");
            text += detail(concentrations);
        }

        std::vector<Text> lines;
        for (int j = 0; j < s.records; ++j)
            if (s.standings[j].standing == Standing::Reference)
                lines.push_back(lineOf(s.channel, j));
        if (lines.empty()) {
            text += detail("no reference record");
        } else if (lines.size() == 1) {
            text += detail("one reference, on line " + lines[0] + ": none to interpolate between");
        } else {
            const std::size_t all = lines.size();
            if (all > 8) {
                lines.erase(lines.begin() + 6, lines.end() - 1);
                lines[6] = "... " + lines[6];
            }
            Text references = "references on lines " + joined(lines, all > 8 ? ", " : " and ");
            if (all > 8) references += " (" + std::to_string(all) + " in all)";
            text += detail(references + "; at most " + durationText(s.longestGap->seconds) +
                           " apart (lines " + lineOf(s.channel, s.longestGap->from) + " to " +
                           lineOf(s.channel, s.longestGap->to) + ")");
        }
    }
    return text;
}

Text entrySection(const DataSet& data) {
    std::vector<const EntryRead*> shown;
    for (const EntryRead& entry : data.entries)
        if (!entry.name.empty()) shown.push_back(&entry);
    Text text = "Calibration entries in " + data.calibration.name;
    if (shown.empty()) return text + ": none\n";
    text += "\n";
    std::size_t lineWidth = 0, itemWidth = 0;
    for (const EntryRead* entry : shown) {
        lineWidth =
            std::max(lineWidth, std::to_string(data.calibration.lineOf(entry->start)).size());
        itemWidth = std::max(itemWidth, quotedText(entry->item).size());
    }
    itemWidth = std::min<std::size_t>(itemWidth, 40);
    for (const EntryRead* entry : shown) {
        Text result;
        if (entry->wordCount < 2) {
            result = "no value, sets nothing";
        } else if (entry->matched.empty()) {
            result = "names no channel";
        } else {
            std::vector<Text> names;
            for (int ch : entry->matched) names.push_back(channelLabel(data, ch));
            result = "gives " + joined(names) + " " + formatSingle(entry->value);
        }
        const Text line = std::to_string(data.calibration.lineOf(entry->start));
        text += "  line " + Text(lineWidth - line.size(), ' ') + line + "  " +
                padded(quotedText(entry->item), itemWidth) + "  " + result + "\n";
    }
    return text;
}

Text tableSection(const DataSet& data, const Findings& findings) {
    const Text first = channelLabel(data, 0);
    Text text = "Table as torvel writes it: ";
    if (findings.rows.empty()) {
        text += "the header line alone, since " + first + " has no sample record\n";
        return text;
    }
    text += countText(static_cast<long long>(findings.rows.size()), "row", "rows") + ", one per " +
            first + " sample\n";
    std::vector<Text> columns;
    std::size_t width = 0;
    for (int ch = 0; ch < data.channelCount(); ++ch) {
        columns.push_back("realtime" + trimText(data.channelName(ch)));
        width = std::max(width, columns.back().size());
    }
    static const char* const reasons[CellKinds] = {
        nullptr,
        "computed as 0",
        "at a reference record",
        "before the first reference",
        "after the last reference",
        "past the channel's last record",
    };
    for (int ch = 0; ch < data.channelCount(); ++ch) {
        const std::vector<int>& counts = findings.cellCounts[ch];
        const int values = counts[static_cast<int>(Cell::Value)];
        const int zeros = static_cast<int>(findings.rows.size()) - values;
        Text line = "  " + padded(columns[ch], width) + "  " +
                    countText(values, "concentration", "concentrations");
        if (zeros > 0) {
            std::vector<Text> why;
            for (int kind = 1; kind < CellKinds; ++kind)
                if (counts[kind] > 0)
                    why.push_back(std::to_string(counts[kind]) + " " + reasons[kind]);
            line += "; 0 in " + countText(zeros, "cell", "cells") + ": " + joined(why, ", ");
        }
        if (findings.unshown[ch] > 0)
            line +=
                "; " +
                countText(findings.unshown[ch], "concentration stands", "concentrations stand") +
                " in no row, since " + first + " has no sample at that index";
        text += wrapText(line, ReportWidth, Text(4 + width, ' ')) + "\n";
    }
    return text;
}

Text warningSection(const DataSet& data, const Findings& findings) {
    if (findings.warnings.empty()) return "Warnings: none\n";
    Text text = "Warnings (" + std::to_string(findings.warnings.size()) + ")\n";
    for (const Warning& warning : findings.warnings) {
        Text where =
            warning.file == WarningFile::Results ? data.results.name : data.calibration.name;
        if (warning.line != 0) where += " line " + std::to_string(warning.line);
        if (warning.record != 0) where += ", record " + std::to_string(warning.record);
        text += wrapText("  " + where + ": " + warning.text, ReportWidth, "    ") + "\n";
    }
    return text;
}

}  // namespace

Text torvelErrorLine(const RunError& error) {
    const Text report = runErrorReport(error);  // an empty line, the line, its line end
    return report.substr(2, report.size() - 4);
}

Text positionText(const SourceFile& file, std::size_t offset) {
    const Text bytes = "byte offset " + std::to_string(offset);
    if (offset < file.bytes.size())
        return "line " + std::to_string(file.lineOf(offset)) + ", " + bytes;
    std::size_t lines = file.lineStarts.size();
    if (lines > 0 && file.lineStarts.back() >= file.bytes.size()) --lines;
    return "the end of the file, after line " + std::to_string(lines) + ", " + bytes;
}

Text wrapText(const Text& text, std::size_t width, const Text& indent) {
    Text out;
    std::size_t lineStart = 0;  // in out
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find(' ', at);
        if (end == Text::npos) end = text.size();
        const Text word = text.substr(at, end - at);
        const bool lineEmpty = out.size() == lineStart || out.size() - lineStart == indent.size();
        if (!lineEmpty && out.size() - lineStart + 1 + word.size() > width) {
            out += "\n";
            lineStart = out.size();
            out += indent;
        } else if (at > 0) {
            out += ' ';
        }
        out += word;
        at = end + 1;
    }
    return out;
}

Text checkReport(const DataSet& data, const Findings& findings) {
    Text text = "torvel-check: " + data.results.name + " and " + data.calibration.name +
                ", as torvel reads them\n\n";
    const bool headerRead = !data.failure || data.failure->phase > Phase::Header;
    if (data.failure) text += failureSection(data) + "\n";
    if (headerRead && (findings.computed || data.failure->phase == Phase::Compute))
        text += channelSection(data, findings) + "\n" + entrySection(data) + "\n";
    if (findings.computed) text += tableSection(data, findings) + "\n";
    text += warningSection(data, findings);
    return text;
}

}  // namespace torvel

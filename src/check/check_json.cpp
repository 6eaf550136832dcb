#include "check/check_json.h"

#include <charconv>
#include <cstdio>

#include "base/portable.h"
#include "check/check_text_report.h"
#include "check/flags_table.h"
#include "report/table_writer.h"
#include "textio/number_format.h"
#include "textio/words.h"

namespace torvel {

Text jsonString(const Text& text) {
    Text out = "\"";
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (byte < 0x20 || byte == 0x7F) {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\u%04X", byte);
            out += buffer;
        } else if (byte >= 0x80) {
            out += static_cast<char>(0xC0 | (byte >> 6));
            out += static_cast<char>(0x80 | (byte & 0x3F));
        } else {
            out += c;
        }
    }
    return out + "\"";
}

Text jsonNumber(float value) {
    // The shortest form that reads back as the same single; never an infinity or a NaN.
    char buffer[32];
    const std::to_chars_result end = toChars(buffer, buffer + sizeof buffer, value);
    return Text(buffer, end.ptr);
}

namespace {

Text jsonDouble(double value) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.9g", value);
    return buffer;
}

// Writes members and elements with their commas, one object or array at a time: each on a line
// of its own, indented by its depth; arrays of numbers on one line.
class Json {
public:
    Json& open(const Text& key, char bracket) {
        member(key);
        out_ += bracket;
        first_.push_back(true);
        return *this;
    }
    Json& close(char bracket) {
        const bool empty = first_.back();
        first_.pop_back();
        if (!empty) newLine();
        out_ += bracket;
        return *this;
    }
    Json& raw(const Text& key, const Text& value) {
        member(key);
        out_ += value;
        return *this;
    }
    Json& text(const Text& key, const Text& value) { return raw(key, jsonString(value)); }
    Json& number(const Text& key, long long value) { return raw(key, std::to_string(value)); }
    Json& flag(const Text& key, bool value) { return raw(key, value ? "true" : "false"); }
    Json& null(const Text& key) { return raw(key, "null"); }
    Json& numbers(const Text& key, const std::vector<int>& values) {
        Text list = "[";
        for (std::size_t k = 0; k < values.size(); ++k)
            list += (k > 0 ? "," : "") + std::to_string(values[k]);
        return raw(key, list + "]");
    }
    Text result() const { return out_ + "\n"; }

private:
    void newLine() { out_ += "\n" + Text(2 * first_.size(), ' '); }
    // A key of "" is an element of an array.
    void member(const Text& key) {
        if (!first_.empty()) {
            if (!first_.back()) out_ += ',';
            first_.back() = false;
            newLine();
        }
        if (!key.empty()) out_ += jsonString(key) + ": ";
    }

    Text out_;
    std::vector<bool> first_;
};

Text fileKind(FindingFile file) {
    switch (file) {
        case FindingFile::Results:
            return "\"results\"";
        case FindingFile::Calibration:
            return "\"calibration\"";
        case FindingFile::None:
            break;
    }
    return "null";
}

void sourceFile(Json& json, const Text& key, const SourceFile& file) {
    json.open(key, '{')
        .text("name", file.name)
        .number("bytes", static_cast<long long>(file.bytes.size()))
        .flag("read_whole", file.loaded)
        .close('}');
}

void channels(Json& json, const DataSet& data, const Findings& findings) {
    const auto lineOf = [&](int channel, int index) {
        return data.results.lineOf(data.readOf(channel, index)->start);
    };
    json.open("channels", '[');
    for (const ChannelSummary& s : findings.channels) {
        json.open("", '{')
            .number("number", s.channel + 1)
            .text("name", trimText(data.channelName(s.channel)))
            .number("records", s.records)
            .number("references", s.references)
            .number("samples", s.samples)
            .number("other_types", s.others);
        if (s.records > 0)
            json.number("first_time", s.firstTime).number("last_time", s.lastTime);
        else
            json.null("first_time").null("last_time");
        if (s.timeBack >= 0)
            json.number("time_goes_back_at_line", lineOf(s.channel, s.timeBack));
        else
            json.null("time_goes_back_at_line");
        json.raw("reference_concentration", jsonNumber(s.referenceConcentration))
            .text("reference_concentration_text", formatSingle(s.referenceConcentration));
        if (s.calibratedBy != 0)
            json.number("calibration_line",
                        data.calibration.lineOf(
                            data.entries[static_cast<std::size_t>(s.calibratedBy - 1)].start));
        else
            json.null("calibration_line");
        json.number("computed", s.computed)
            .number("before_first_reference", s.beforeFirst)
            .number("after_last_reference", s.afterLast);
        std::vector<int> references;
        for (int j = 0; j < s.records; ++j)
            if (s.standings[static_cast<std::size_t>(j)].standing == Standing::Reference)
                references.push_back(lineOf(s.channel, j));
        json.numbers("reference_lines", references);
        const auto gap = [&](const Text& key, const ReferenceGap& g) {
            json.open(key, '{')
                .number("seconds", g.seconds)
                .number("from_line", lineOf(s.channel, g.from))
                .number("to_line", lineOf(s.channel, g.to))
                .close('}');
        };
        if (s.longestGap)
            gap("longest_gap", *s.longestGap);
        else
            json.null("longest_gap");
        json.open("long_gaps", '[');
        for (const ReferenceGap& g : s.longGaps) gap("", g);
        json.close(']');
        json.open("leave_one_out", '[');
        for (const LeftOut& left : s.leftOut) {
            json.open("", '{')
                .number("line", lineOf(s.channel, left.index))
                .number("time",
                        data.records(s.channel)[static_cast<std::size_t>(left.index)].timeSec)
                .flag("computed", left.computed);
            if (left.computed)
                json.raw("concentration", jsonNumber(left.concentration))
                    .raw("difference", jsonDouble(left.difference))
                    .null("fault");
            else
                json.null("concentration").null("difference").text("fault", left.fault);
            json.close('}');
        }
        json.close(']');
        if (s.largestLeftOut >= 0)
            json.raw("leave_one_out_largest",
                     jsonDouble(s.leftOut[static_cast<std::size_t>(s.largestLeftOut)].difference))
                .raw("leave_one_out_median", jsonDouble(s.medianLeftOut));
        else
            json.null("leave_one_out_largest").null("leave_one_out_median");
        json.close('}');
    }
    json.close(']');
}

void entries(Json& json, const DataSet& data) {
    json.open("entries", '[');
    for (const EntryRead& entry : data.entries) {
        if (entry.name.empty()) continue;
        json.open("", '{')
            .number("line", data.calibration.lineOf(entry.start))
            .text("item", entry.item)
            .text("name", entry.name);
        if (entry.hasValue)
            json.text("value_text", entry.valueText).raw("value", jsonNumber(entry.value));
        else
            json.null("value_text").null("value");
        std::vector<int> numbers;
        for (int ch : entry.matched) numbers.push_back(ch + 1);
        json.numbers("channels", numbers).close('}');
    }
    json.close(']');
}

void table(Json& json, const DataSet& data, const Findings& findings) {
    if (!findings.computed) {
        json.null("table");
        return;
    }
    json.open("table", '{').open("header", '[').text("", TimeColumnName);
    for (int ch = 0; ch < data.channelCount(); ++ch)
        json.text("", columnName(data.run.channels[static_cast<std::size_t>(ch)]));
    json.close(']').open("rows", '[');
    for (std::size_t r = 0; r < findings.rows.size(); ++r) {
        const int j = findings.rows[r];
        const RecordRead* read = data.readOf(0, j);
        json.open("", '{')
            .number("row", static_cast<long long>(r) + 1)
            .number("line", data.results.lineOf(read->start))
            .number("record", read->number)
            .number("time", data.records(0)[static_cast<std::size_t>(j)].timeSec)
            .open("cells", '[');
        for (int ch = 0; ch < data.channelCount(); ++ch) {
            const auto c = static_cast<std::size_t>(ch);
            // A cell a line.
            const float value = data.run.recordAt(ch, j).concentration;
            Text cell = "{\"text\": " + jsonString(formatSingle(value)) +
                        ", \"value\": " + jsonNumber(value) + ", \"flags\": [";
            const std::vector<Text> codes = cellCodes(findings.cells[r][c], findings.marks[r][c]);
            for (std::size_t k = 0; k < codes.size(); ++k)
                cell += (k > 0 ? ", " : "") + jsonString(codes[k]);
            json.raw("", cell + "]}");
        }
        json.close(']').close('}');
    }
    json.close(']').close('}');
}

void findingList(Json& json, const DataSet& data, const Findings& findings) {
    json.open("findings", '[');
    for (const Finding& f : findings.list) {
        Text text = f.text;
        if (!f.torvelReport.empty()) text += " " + f.torvelReport;
        if (!f.after.empty()) text += " " + f.after;
        json.open("", '{')
            .text("grade", gradeName(f.grade))
            .text("code", f.code)
            .raw("file", fileKind(f.file));
        if (f.line != 0)
            json.number("line", f.line);
        else
            json.null("line");
        if (f.record != 0)
            json.number("record", f.record);
        else
            json.null("record");
        json.text("place", findingPlace(data, f));
        std::vector<int> numbers;
        for (int ch : f.channels) numbers.push_back(ch + 1);
        json.numbers("channels", numbers).numbers("rows", f.rows).text("text", text);
        if (!f.torvelReport.empty())
            json.text("torvel_report", f.torvelReport);
        else
            json.null("torvel_report");
        json.close('}');
    }
    json.close(']');
}

void counts(Json& json, const int (&byGrade)[GradeCount]) {
    json.open("counts", '{')
        .number("error", byGrade[static_cast<int>(Grade::Error)])
        .number("warning", byGrade[static_cast<int>(Grade::Warning)])
        .number("note", byGrade[static_cast<int>(Grade::Note)])
        .close('}');
}

void settingsMember(Json& json, const CheckSettings& settings) {
    json.open("settings", '{').text("fail_on", gradeName(settings.failOn)).open("tolerances", '{');
    for (const SettingName& s : settingNames()) json.raw(s.name, settingText(settings.*(s.member)));
    json.close('}').open("ignored", '[');
    for (const Text& code : settings.ignored) json.text("", code);
    json.close(']').close('}');
}

Text gradeValue(std::optional<Grade> grade) {
    return grade ? jsonString(gradeName(*grade)) : "null";
}

}  // namespace

Text checkJson(const CheckReport& report) {
    const DataSet& data = report.data;
    const Findings& findings = report.findings;
    Json json;
    json.open("", '{').number("torvel_check", JsonVersion);
    sourceFile(json, "results_file", data.results);
    sourceFile(json, "calibration_file", data.calibration);
    if (!data.reads.empty())
        json.number("reference_day", data.reads.front().referenceDay);
    else
        json.null("reference_day");
    channels(json, data, findings);
    entries(json, data);
    table(json, data, findings);
    settingsMember(json, report.settings);
    findingList(json, data, findings);
    int byGrade[GradeCount] = {findings.count(Grade::Note), findings.count(Grade::Warning),
                               findings.count(Grade::Error)};
    counts(json, byGrade);
    json.raw("grade", gradeValue(findings.highest()))
        .number("torvel_status", report.torvelStatus)
        .text("status_text", checkStatusText(report))
        .number("status", report.status)
        .close('}');
    return json.result();
}

Text summaryJson(const std::vector<SummaryLine>& lines, std::optional<Grade> grade, int status,
                 const CheckSettings& settings) {
    Json json;
    json.open("", '{').number("torvel_check", JsonVersion);
    settingsMember(json, settings);
    json.open("data_sets", '[');
    for (const SummaryLine& line : lines) {
        json.open("", '{').text("results", line.results).text("calibration", line.calibration);
        json.raw("grade", gradeValue(line.grade));
        counts(json, line.counts);
        json.number("torvel_status", line.torvelStatus).number("status", line.status).close('}');
    }
    json.close(']').raw("grade", gradeValue(grade)).number("status", status).close('}');
    return json.result();
}

}  // namespace torvel

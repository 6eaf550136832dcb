/*
 * Turns the report of one check, or a summary of several, into JSON text. The writers of the parts
 * walk the report in document order and hand keys and values to Json, which sets commas, line
 * breaks and indents and passes the bytes to its Stage. Stage gathers them in a small buffer and
 * moves them on to one text or, in pieces, to a sink. Nothing written is revisited, so each open
 * needs its close in turn, and the work must end with result() or finish(), or the bytes still
 * buffered are lost.
 */
#include "check/check_json.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "base/portable.h"
#include "check/check_text.h"
#include "check/check_text_report.h"
#include "check/flags_table.h"
#include "report/table_writer.h"
#include "textio/number_format.h"
#include "textio/words.h"

namespace torvel {

namespace {

// The document as it grows. Small pieces gather in a buffer of their own, where each costs a few
// instructions, and go to the document a buffer at a time: into one whole text, or, given a sink,
// into a piece that the sink takes whenever it reaches JsonPieceSize.
class Stage {
public:
    Stage() = default;
    // Only the address of the sink is kept, so the sink must outlive the stage. Before a flush
    // text_ is shorter than JsonPieceSize, and a flush adds at most Size bytes, so this reserve is
    // outgrown only by a text too long for the buffer.
    explicit Stage(const JsonSink& sink) : sink_(&sink) { text_.reserve(JsonPieceSize + Size); }
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;

    void put(char c) {
        if (used_ == Size) flush();
        stage_[used_++] = c;
    }
    void put(std::string_view text) {
        // used_ never exceeds Size, so the subtraction cannot wrap. The buffer is flushed before a
        // long text is appended directly, or the bytes would change order. After the flush, a text
        // of up to Size bytes fits.
        if (text.size() > Size - used_) {
            flush();
            if (text.size() > Size) {
                text_.append(text);
                pass();
                return;
            }
        }
        std::memcpy(stage_ + used_, text.data(), text.size());
        used_ += text.size();
    }
    void blanks(std::size_t count) {
        static constexpr std::string_view Blanks = "                                ";
        // A count of 70 puts 32, 32 and then the remaining 6.
        for (; count > Blanks.size(); count -= Blanks.size()) put(Blanks);
        put(Blanks.substr(0, count));
    }
    // Room for up to size bytes (at most the buffer's); end() says how many were written.
    char* room(std::size_t size) {
        if (size > Size - used_) flush();
        return stage_ + used_;
    }
    // written must point into the room just given, with nothing put in between, as a put would
    // move used_ or flush the buffer.
    void end(const char* written) { used_ = static_cast<std::size_t>(written - stage_); }
    void reserve(std::size_t size) { text_.reserve(size); }
    // The whole document, without a sink.
    Text take() {
        // The bytes still in the buffer belong to the text, so they go over before it is moved
        // out. The stage is spent afterwards.
        flush();
        return std::move(text_);
    }
    // The rest of the document, to the sink.
    void finish() {
        // For a stage with a sink only, as sink_ is used without a test. The flush may already
        // have passed a full piece on; what is left is shorter than JsonPieceSize, and an empty
        // rest is not sent.
        flush();
        if (!text_.empty()) (*sink_)(text_);
        text_.clear();
    }

private:
    void flush() {
        text_.append(stage_, used_);
        used_ = 0;
        pass();
    }
    void pass() {
        // Without a sink the text just grows. With one, pieces from flushes are 65536 to 69631
        // bytes long, since at most 65535 bytes wait when up to 4096 arrive; a single long text
        // can make a piece longer.
        if (sink_ == nullptr || text_.size() < JsonPieceSize) return;
        (*sink_)(text_);
        // The sink was given a view of text_, so it must copy what it wants to keep before it
        // returns.
        text_.clear();
    }

    static constexpr std::size_t Size = 4096;
    char stage_[Size];
    std::size_t used_ = 0;
    Text text_;
    const JsonSink* sink_ = nullptr;
};

// Appends text as a JSON string: runs of bytes that need no escape are copied whole.
void putString(Stage& out, std::string_view text) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    out.put('"');
    // Start of the run not yet written: bytes from plain to k need no escape and go out together
    // when a byte that does turns up, or at the end.
    std::size_t plain = 0;
    for (std::size_t k = 0; k < text.size(); ++k) {
        const char c = text[k];
        const auto byte = static_cast<unsigned char>(c);
        // One unsigned comparison for 20h to 7Eh: a smaller byte wraps round to a huge number and
        // fails like one that is too large.
        if (byte - 0x20u < 0x7Fu - 0x20u && c != '"' && c != '\\') continue;
        out.put(text.substr(plain, k - plain));
        plain = k + 1;
        if (c == '"' || c == '\\') {
            const char escape[] = {'\\', c};
            out.put(std::string_view(escape, sizeof escape));
        } else if (c == '\n') {
            out.put("\\n");
        } else if (c == '\r') {
            out.put("\\r");
        } else if (c == '\t') {
            out.put("\\t");
        } else if (byte < 0x20 || byte == 0x7F) {
            const char escape[] = {'\\', 'u', '0', '0', Hex[byte >> 4], Hex[byte & 0xF]};
            out.put(std::string_view(escape, sizeof escape));
        } else {
            // A byte from 80h on becomes the two UTF-8 bytes of the character with that code: E9h
            // gives C3h (C0h | 3) and A9h (80h | 29h).
            out.put(static_cast<char>(0xC0 | (byte >> 6)));
            out.put(static_cast<char>(0x80 | (byte & 0x3F)));
        }
    }
    out.put(text.substr(plain));
    out.put('"');
}

void putSingle(Stage& out, float value) {
    // The shortest form that reads back as the same single; never an infinity or a NaN.
    char* at = out.room(32);
    out.end(toChars(at, at + 32, value).ptr);
}

void putInteger(Stage& out, long long value) {
    char* at = out.room(24);
    out.end(std::to_chars(at, at + 24, value).ptr);
}

void putDouble(Stage& out, double value) {
    // Nine significant digits, as printf's "%.9g".
    char* at = out.room(32);
    out.end(writeNineDigits(value, at));
}

}  // namespace

Text jsonString(const Text& text) {
    // A stage without a sink serves as scratch space, so the quotes and escapes are the same as
    // inside a document.
    Stage out;
    putString(out, text);
    return out.take();
}

Text jsonNumber(float value) {
    Stage out;
    putSingle(out, value);
    return out.take();
}

namespace {

// Writes members and elements with their commas, one object or array at a time: each on a line
// of its own, indented by its depth; arrays of numbers on one line.
class Json {
public:
    Json() = default;
    explicit Json(const JsonSink& sink) : out_(sink) {}

    Json& open(std::string_view key, char bracket) {
        member(key);
        out_.put(bracket);
        // The key or comma belongs to the enclosing level, so the new level is pushed only after
        // the bracket is out.
        first_.push_back(1);
        return *this;
    }
    Json& close(char bracket) {
        // The level is popped before the line break, so that the closing bracket is indented like
        // the line that opened it. An empty object or array closes on the same line, as [] or {}.
        const bool empty = first_.back() != 0;
        first_.pop_back();
        if (!empty) newLine();
        out_.put(bracket);
        return *this;
    }
    // The value goes out unescaped and unquoted, so it must already be valid JSON, such as null,
    // true or a string with its quotes.
    Json& raw(std::string_view key, std::string_view value) {
        member(key);
        out_.put(value);
        return *this;
    }
    Json& text(std::string_view key, std::string_view value) {
        member(key);
        putString(out_, value);
        return *this;
    }
    Json& number(std::string_view key, long long value) {
        member(key);
        putInteger(out_, value);
        return *this;
    }
    Json& single(std::string_view key, float value) {
        member(key);
        putSingle(out_, value);
        return *this;
    }
    Json& real(std::string_view key, double value) {
        member(key);
        putDouble(out_, value);
        return *this;
    }
    Json& flag(std::string_view key, bool value) { return raw(key, value ? "true" : "false"); }
    Json& null(std::string_view key) { return raw(key, "null"); }
    Json& numbers(std::string_view key, const std::vector<int>& values) {
        member(key);
        out_.put('[');
        for (std::size_t k = 0; k < values.size(); ++k) {
            if (k > 0) out_.put(',');
            putInteger(out_, values[k]);
        }
        out_.put(']');
        return *this;
    }
    // A member or element whose value the caller writes to the returned document itself.
    Stage& value(std::string_view key) {
        member(key);
        return out_;
    }
    void reserve(std::size_t size) { out_.reserve(size); }
    Text result() {
        out_.put('\n');
        return out_.take();
    }
    void finish() {
        out_.put('\n');
        out_.finish();
    }

private:
    void newLine() {
        out_.put('\n');
        out_.blanks(2 * first_.size());
    }
    // A key of "" is an element of an array. The comma, the line break, the indent and the key
    // go in at once; keys are plain words of the code, with nothing to escape.
    void member(std::string_view key) {
        // The 6 covers the comma, the line break, two quotes, the colon and the blank. Indent and
        // key together must stay well within the stage's buffer, as room() gives no more than
        // that.
        const std::size_t indent = 2 * first_.size();
        char* at = out_.room(indent + key.size() + 6);
        // The outermost value has no level around it, so the document starts with its bracket,
        // with no line break before it.
        if (!first_.empty()) {
            // A level's first member gets no comma; clearing the mark makes the next one get it.
            if (first_.back() == 0) *at++ = ',';
            first_.back() = 0;
            *at++ = '\n';
            std::memset(at, ' ', indent);
            at += indent;
        }
        if (!key.empty()) {
            *at++ = '"';
            std::memcpy(at, key.data(), key.size());
            at += key.size();
            *at++ = '"';
            *at++ = ':';
            *at++ = ' ';
        }
        out_.end(at);
    }

    Stage out_;
    std::vector<char> first_;  // per open object or array: nothing in it yet
};

// The names carry their own quotes because the result goes through raw(), where null must stay
// without them.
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
    // Line of the channel's record with this index, found from where its read starts in the
    // results file. The record must have been read, as the pointer is not tested.
    const auto lineOf = [&](int channel, int index) {
        return data.results.lineOf(data.readOf(channel, index)->start);
    };
    // Channel numbers count from 0 in the report and from 1 in the document. Where a value does
    // not exist, its member is written as null rather than dropped, so each channel object has the
    // same members in the same order.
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
        // timeBack is a record index, so 0 is a real record and only a negative value means that
        // there is none.
        if (s.timeBack >= 0)
            json.number("time_goes_back_at_line", lineOf(s.channel, s.timeBack));
        else
            json.null("time_goes_back_at_line");
        json.single("reference_concentration", s.referenceConcentration)
            .text("reference_concentration_text", formatSingle(s.referenceConcentration));
        // calibratedBy counts entries from 1, with 0 for none: 3 means data.entries[2].
        if (s.calibratedBy != 0)
            json.number("calibration_line",
                        data.calibration.lineOf(
                            data.entries[static_cast<std::size_t>(s.calibratedBy - 1)].start));
        else
            json.null("calibration_line");
        json.number("computed", s.computed)
            .number("before_first_reference", s.beforeFirst)
            .number("after_last_reference", s.afterLast);
        // Gathers the lines of the records that stand as references; standings must hold one item
        // for each of the channel's records.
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
        // An empty key makes each gap an element of the array, in the same shape as the longest
        // gap above.
        for (const ReferenceGap& g : s.longGaps) gap("", g);
        json.close(']');
        json.open("leave_one_out", '[');
        for (const LeftOut& left : s.leftOut) {
            json.open("", '{')
                .number("line", lineOf(s.channel, left.index))
                .number("time",
                        data.records(s.channel)[static_cast<std::size_t>(left.index)].timeSec)
                .flag("computed", left.computed);
            // A reference left out has either a concentration and a difference or a fault; the
            // other side is null.
            if (left.computed)
                json.single("concentration", left.concentration)
                    .real("difference", left.difference)
                    .null("fault");
            else
                json.null("concentration").null("difference").text("fault", left.fault);
            json.close('}');
        }
        json.close(']');
        // largestLeftOut is an index into leftOut, negative when there is no difference to report;
        // the median is null along with it.
        if (s.largestLeftOut >= 0)
            json.real("leave_one_out_largest",
                      s.leftOut[static_cast<std::size_t>(s.largestLeftOut)].difference)
                .real("leave_one_out_median", s.medianLeftOut);
        else
            json.null("leave_one_out_largest").null("leave_one_out_median");
        json.close('}');
    }
    json.close(']');
}

void entries(Json& json, const DataSet& data) {
    json.open("entries", '[');
    for (const EntryRead& entry : data.entries) {
        // Entries without a name are left out, so a position in this array need not match the
        // index in data.entries. The line number tells which entry it is.
        if (entry.name.empty()) continue;
        json.open("", '{')
            .number("line", data.calibration.lineOf(entry.start))
            .text("item", entry.item)
            .text("name", entry.name);
        if (entry.hasValue)
            json.text("value_text", entry.valueText).single("value", entry.value);
        else
            json.null("value_text").null("value");
        std::vector<int> numbers;
        for (int ch : entry.matched) numbers.push_back(ch + 1);
        json.numbers("channels", numbers).close('}');
    }
    json.close(']');
}

void table(Json& json, const DataSet& data, const Findings& findings) {
    // A table that was not computed is null, which keeps it apart from a computed table without
    // rows.
    if (!findings.computed) {
        json.null("table");
        return;
    }
    // The header has the time column first and then one name per channel, while cells holds the
    // channels only: cell k of a row belongs to header k + 1.
    json.open("table", '{').open("header", '[').text("", TimeColumnName);
    for (int ch = 0; ch < data.channelCount(); ++ch)
        json.text("", columnName(data.run.channels[static_cast<std::size_t>(ch)]));
    json.close(']').open("rows", '[');
    for (std::size_t r = 0; r < findings.rows.size(); ++r) {
        // r is the place in the table and j the record's index in its channel. With rows {4, 7},
        // the second row has r = 1 and j = 7: it is written as row 2, its flags come from cells[1]
        // and its values from record 7.
        const int j = findings.rows[r];
        // Line, record number and time of a row are taken from the first channel.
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
            // Written straight to the stage, past Json's own layout, to keep a cell on one line.
            // The fixed text here must therefore supply its own quotes, commas and brackets.
            Stage& out = json.value("");
            out.put("{\"text\": ");
            // text holds the value as formatSingle gives it; value holds the shortest digits that
            // read back as the same single.
            putString(out, formatSingle(value));
            out.put(", \"value\": ");
            putSingle(out, value);
            out.put(", \"flags\": [");
            // Filled with pointers to the names of the codes; only the first count of them are
            // set.
            const char* codes[CellCodeLimit];
            const int count = cellCodeNames(findings.cells[r][c], findings.marks[r][c], codes);
            // The codes are plain words.
            for (int k = 0; k < count; ++k) {
                out.put(k > 0 ? ", \"" : "\"");
                out.put(codes[k]);
                out.put('"');
            }
            out.put("]}");
        }
        json.close(']').close('}');
    }
    json.close(']').close('}');
}

void findingList(Json& json, const DataSet& data, const Findings& findings) {
    json.open("findings", '[');
    for (const Finding& f : findings.list) {
        // The text is the finding's own words, then torvel's report, then what follows it, joined
        // by blanks with empty parts skipped. The report is also given alone below, so a reader
        // need not cut it out of the sentence.
        Text text = f.text;
        if (!f.torvelReport.empty()) text += " " + f.torvelReport;
        if (!f.after.empty()) text += " " + f.after;
        json.open("", '{')
            .text("grade", gradeName(f.grade))
            .text("code", f.code)
            .raw("file", fileKind(f.file));
        // Lines and records count from 1 here, so 0 means that the finding has none.
        if (f.line != 0)
            json.number("line", f.line);
        else
            json.null("line");
        if (f.record != 0)
            json.number("record", f.record);
        else
            json.null("record");
        json.text("place", findingPlace(data, f));
        // Channels are shifted to count from 1; the row numbers are written as the finding holds
        // them.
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

// The array is indexed by the value of Grade, so whoever fills it must keep that order. Its length
// is part of the parameter type, and an array of another length does not compile.
void counts(Json& json, const int (&byGrade)[GradeCount]) {
    json.open("counts", '{')
        .number("error", byGrade[static_cast<int>(Grade::Error)])
        .number("warning", byGrade[static_cast<int>(Grade::Warning)])
        .number("note", byGrade[static_cast<int>(Grade::Note)])
        .close('}');
}

void settingsMember(Json& json, const CheckSettings& settings) {
    json.open("settings", '{').text("fail_on", gradeName(settings.failOn)).open("tolerances", '{');
    // The tolerances follow the table of setting names, each read through its pointer to member,
    // so a setting added there appears here too. settingText must give valid JSON, since it goes
    // in raw.
    for (const SettingName& s : settingNames()) json.raw(s.name, settingText(settings.*(s.member)));
    json.close('}').open("ignored", '[');
    for (const Text& code : settings.ignored) json.text("", code);
    json.close(']').close('}');
}

// Room for the whole document at once, a little more than it takes, so that it never moves as
// it grows: the table's rows and the leave-one-out values make up most of it.
std::size_t sizeHint(const DataSet& data, const Findings& findings) {
    // Only an estimate: too small a number costs a reallocation, not bytes. 100 rows of 2 channels
    // give 4096 + 100 * (160 + 192) = 39296 before the other parts are added.
    std::size_t size = 4096 + findings.rows.size() * (160 + 96 * findings.channels.size());
    for (const ChannelSummary& s : findings.channels)
        size += 1024 + 8 * static_cast<std::size_t>(s.records) + 200 * s.leftOut.size();
    // Texts count double because a quote, a backslash or a byte from 80h on takes two bytes in the
    // document.
    for (const EntryRead& entry : data.entries) size += 160 + 2 * entry.item.size();
    for (const Finding& f : findings.list)
        size +=
            400 + 2 * (f.text.size() + f.torvelReport.size() + f.after.size()) + 8 * f.rows.size();
    return size;
}

// Made for raw(): a grade comes with its quotes, and no grade is a bare null.
Text gradeValue(std::optional<Grade> grade) {
    return grade ? jsonString(gradeName(*grade)) : "null";
}

}  // namespace

namespace {

// Both forms of checkJson write through this one function, so their bytes cannot differ. The order
// of the calls is the order of the members in the document.
void document(Json& json, const CheckReport& report) {
    const DataSet& data = report.data;
    const Findings& findings = report.findings;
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
    // Must be listed in the order of Grade's values, since counts() picks each number by its
    // grade.
    int byGrade[GradeCount] = {findings.count(Grade::Note), findings.count(Grade::Warning),
                               findings.count(Grade::Error)};
    counts(json, byGrade);
    json.raw("grade", gradeValue(findings.highest()))
        .number("torvel_status", report.torvelStatus)
        .text("status_text", checkStatusText(report))
        .number("status", report.status)
        .close('}');
}

}  // namespace

Text checkJson(const CheckReport& report) {
    Json json;
    json.reserve(sizeHint(report.data, report.findings));
    document(json, report);
    return json.result();
}

void checkJson(const CheckReport& report, const JsonSink& sink) {
    // No room is reserved for the whole document, as the text is emptied after each piece. The
    // sink is called during the writing, so if it throws, it has already received part of the
    // document.
    Json json(sink);
    document(json, report);
    json.finish();
}

// Built whole in memory, with the settings given once for all data sets. The last grade and status
// are those passed in; they are not worked out from the lines.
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

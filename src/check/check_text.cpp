#include "check/check_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "run/run_end.h"
#include "textio/words.h"

namespace torvel {

namespace {

Text twoDigits(long long value) {
    const Text digits = std::to_string(value);
    return digits.size() < 2 ? "0" + digits : digits;
}

}  // namespace

Text clockText(Int32 seconds) {
    const long long t = seconds;
    long long day = t / 86400;
    if (t % 86400 < 0) --day;
    const long long inDay = t - day * 86400;
    Text text =
        twoDigits(inDay / 3600) + ":" + twoDigits(inDay / 60 % 60) + ":" + twoDigits(inDay % 60);
    if (day != 0) text += (day > 0 ? "+" : "") + std::to_string(day) + "d";
    return text;
}

Text durationText(long long seconds) {
    long long s = seconds;
    Text sign;
    if (s < 0) {
        sign = "-";
        s = -s;
    }
    if (s < 60) return sign + std::to_string(s) + " s";
    Text text;
    if (s < 3600) {
        text = std::to_string(s / 60) + " min";
    } else {
        text = std::to_string(s / 3600) + " h " + twoDigits(s / 60 % 60) + " min";
    }
    if (s % 60 != 0) text += " " + std::to_string(s % 60) + " s";
    return sign + text;
}

namespace {

Text escaped(const Text& text, bool quoted, bool highBytes) {
    Text out;
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\t') {
            out += "\\t";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (quoted && (c == '\\' || c == '"')) {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || byte == 0x7F || (highBytes && byte >= 0x80)) {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\x%02X", byte);
            out += buffer;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

Text shownText(const Text& text, bool highBytes) {
    return escaped(text, false, highBytes);
}

Text quotedText(const Text& text) {
    return "\"" + escaped(text, true, true) + "\"";
}

Text joinedText(const std::vector<Text>& parts, const Text& last) {
    Text text;
    for (std::size_t k = 0; k < parts.size(); ++k) {
        if (k > 0) text += k + 1 == parts.size() ? last : ", ";
        text += parts[k];
    }
    return text;
}

Text rowsText(const std::vector<int>& rows) {
    std::vector<Text> spans;
    for (std::size_t k = 0; k < rows.size();) {
        std::size_t end = k;
        while (end + 1 < rows.size() && rows[end + 1] == rows[end] + 1) ++end;
        // Two in a row are named each; three or more as a span.
        if (end == k + 1) end = k;
        spans.push_back(end == k ? std::to_string(rows[k])
                                 : std::to_string(rows[k]) + " to " + std::to_string(rows[end]));
        k = end + 1;
    }
    return (rows.size() == 1 ? "row " : "rows ") + joinedText(spans);
}

Text differenceText(double value) {
    if (value == 0) return "0";
    // Fixed notation with four significant digits, however small the difference.
    const int magnitude = static_cast<int>(std::floor(std::log10(std::fabs(value))));
    const int decimals = std::clamp(3 - magnitude, 0, 15);
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%+.*f", decimals, value);
    return buffer;
}

Text countText(long long count, const Text& singular, const Text& plural) {
    return std::to_string(count) + " " + (count == 1 ? singular : plural);
}

Text torvelErrorLine(const RunError& error) {
    return runErrorLine(error);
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

Text referenceDayText(const DataSet& data) {
    if (data.reads.empty()) return "day 0";
    Text text = "day " + std::to_string(data.reads.front().referenceDay);
    for (const RecordRead& read : data.reads)
        if (read.number > 1 && read.referenceDay != read.referenceDayBefore)
            text += "; from line " + std::to_string(data.results.lineOf(read.start)) + " on, day " +
                    std::to_string(read.referenceDay);
    return text;
}

Text channelLabel(const DataSet& data, int channel, bool highBytes) {
    const Text name = trimText(data.channelName(channel));
    return name.empty() ? "channel " + std::to_string(channel + 1) : shownText(name, highBytes);
}

}  // namespace torvel

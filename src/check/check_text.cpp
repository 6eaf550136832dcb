#include "check/check_text.h"

#include <cstdio>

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

Text quotedText(const Text& text) {
    Text quoted = "\"";
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\t') {
            quoted += "\\t";
        } else if (c == '\n') {
            quoted += "\\n";
        } else if (c == '\r') {
            quoted += "\\r";
        } else if (c == '\\' || c == '"') {
            quoted += '\\';
            quoted += c;
        } else if (byte < 0x20 || byte >= 0x7F) {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\x%02X", byte);
            quoted += buffer;
        } else {
            quoted += c;
        }
    }
    return quoted + "\"";
}

Text countText(long long count, const Text& singular, const Text& plural) {
    return std::to_string(count) + " " + (count == 1 ? singular : plural);
}

}  // namespace torvel

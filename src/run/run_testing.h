// Test fixtures shared by the tests of whole runs, in-process and of the built binary.
#pragma once

#include <string>

namespace torvel::fixtures {

inline const std::string Usage =
    "Required Syntax:  TORVEL realtimeResultsFile calConcFile outputFile\r\n";
inline const std::string ReportMiddle = " in module TORVEL   at address ";

// Four upper-case hexadecimal digits, a colon, four more.
inline bool isLocation(const std::string& text) {
    if (text.size() != 9 || text[4] != ':') return false;
    for (std::size_t i = 0; i < 9; ++i)
        if (i != 4 && std::string("0123456789ABCDEF").find(text[i]) == std::string::npos)
            return false;
    return true;
}

// Exactly one report of a run-time error with this message.
inline bool isReport(const std::string& output, const std::string& message) {
    const std::string head = "\r\n" + message + ReportMiddle;
    return output.size() == head.size() + 11 && output.compare(0, head.size(), head) == 0 &&
           isLocation(output.substr(head.size(), 9)) &&
           output.compare(head.size() + 9, 2, "\r\n") == 0;
}

// One results record: 16 fields, of which the channel, signal, type, seconds, day,
// temperature and pressure are used.
inline std::string record(int channel, int signal, int type, int seconds, int day = 100) {
    return "0,0," + std::to_string(channel) + ",0,0,0,0," + std::to_string(signal) + ",0," +
           std::to_string(type) + "," + std::to_string(seconds) + "," + std::to_string(day) +
           ",0,0,20,1000\r\n";
}

// Channel CO2: a reference (signal 100) at 0 s and at 128 s and samples (signal 50) between,
// one a second from 1 s on. With all temperatures and pressures equal and 128 a power of two,
// every interpolation is exact and each sample's concentration is 50 / 100 x 400 = 200.
inline std::string resultsWithSamples(int samples) {
    std::string text = "CO2\r\nline two\r\n" + record(1, 100, 1, 0);
    for (int t = 1; t <= samples; ++t) text += record(1, 50, 2, t);
    return text + record(1, 100, 1, 128);
}

inline const std::string Calibration = "CO2 400\r\n";

// The table of resultsWithSamples, written out by hand.
inline std::string tableWithSamples(int samples) {
    std::string table = "realtimeTSECS\trealtimeCO2\r\n";
    for (int t = 1; t <= samples; ++t) table += std::to_string(t) + "\t200\r\n";
    return table;
}

}  // namespace torvel::fixtures

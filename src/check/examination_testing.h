// Helpers for the tests of the examination's passes: a data set read from two texts, with an
// examination of it whose findings are kept, and a small data set to vary.
#pragma once

#include <vector>

#include "check/check_testing.h"
#include "check/examination.h"

namespace torvel {

struct Examined {
    Examined(const Text& results, const Text& calibration)
        : data(readTexts(results, calibration)) {}
    Examined(const Examined&) = delete;
    Examined& operator=(const Examined&) = delete;

    // The codes of the findings so far, in the order they were added.
    std::vector<Text> codes() const {
        std::vector<Text> found;
        for (const Finding& f : list) found.push_back(f.code);
        return found;
    }

    DataSet data;
    std::vector<Finding> list;
    Examination ex{data, list};
};

// Two channels in cycles of two minutes, the record lines of resultsText: in cycle c (from 0) a
// CO2 record at 120 c s, then a CH4 record 60 s later, references in the even cycles and samples
// in the odd ones. So with the header's two lines, cycle c stands on lines 2c + 3 and 2c + 4 and
// holds records 2c + 1 and 2c + 2.
inline std::vector<Text> twoChannelCycles(int count = 5) {
    std::vector<Text> lines;
    for (int c = 0; c < count; ++c) {
        const int type = c % 2 == 0 ? 1 : 2;
        lines.push_back(recordLine(1, type, type == 1 ? "400" : "410", 120L * c));
        lines.push_back(recordLine(2, type, type == 1 ? "1.9" : "1.95", 120L * c + 60));
    }
    return lines;
}

inline const Text TwoChannelCalibration = "CO2 400\r\nCH4 1.9\r\n";

}  // namespace torvel

// The largest data set the tables hold: six channels of 201 records each, interleaved as an
// instrument writes them, a reference record every fifth record of a channel and the last, the run
// crossing midnight; and the calibration file for its six channels. 80,948 and 185 bytes.
#pragma once

#include <string>

namespace torvel::bench {

std::string largestResultsFile();
std::string largestCalibrationFile();

}  // namespace torvel::bench

// The largest data set the tables hold: six channels of 201 records each, interleaved as an
// instrument writes them, with a reference record every tenth record of a channel, the run
// crossing midnight; and the calibration file for its six channels.
#pragma once

#include <string>

namespace torvel::bench {

std::string largestResultsFile();
std::string largestCalibrationFile();

}  // namespace torvel::bench

// What a data set means for torvel's table: a summary per channel and per calibration entry, the
// cells of the table and why each is what it is, the references computed from their neighbours,
// and the findings about the files, graded (their types in finding_types.h).
//
// Everything here is derived from a DataSet, that is from what torvel's own readers and
// computation made of the files; the raw bytes are looked at only for what those readers pass
// over without a trace (line ends, empty lines, TABs, a Ctrl-Z).
#pragma once

#include "check/check_settings.h"
#include "check/data_set.h"
#include "check/finding_types.h"

namespace torvel {

// Runs every pass of the examination that the data set allows, in their order (examine.cpp,
// beside the passes), judging by the tolerances of the settings; the ignored codes are left out.
Findings examine(const DataSet& data, const CheckSettings& settings = {});

}  // namespace torvel

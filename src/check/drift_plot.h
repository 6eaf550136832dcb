// The picture of a data set's drift correction: one panel per channel on a shared time axis, with
// the sample concentrations as points (left axis), the reference signals as markers joined by
// the reference interpolated in time (right axis), the records without a concentration in a strip
// at the bottom and long gaps between references shaded. Plain SVG, for any browser.
//
// The elements carry classes (panel, sample, reference, reference-line, no-concentration, gap)
// so that what the picture shows can be checked.
#pragma once

#include "check/data_set.h"
#include "check/findings.h"

namespace torvel {

// Needs findings of a data set that got through the computation.
Text driftPlot(const DataSet& data, const Findings& findings);

// A text made safe as XML character data or an attribute value; bytes from 80h on stand for the
// characters of the same code.
Text xmlText(const Text& text);

}  // namespace torvel

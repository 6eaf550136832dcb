// The picture of a data set's drift correction, on one shared time axis: a panel per channel
// with the sample concentrations as points (left axis), the reference signals as markers joined
// by the reference interpolated in time (right axis), the records without a concentration in a
// strip at the bottom, long gaps between references shaded, points that findings are about
// drawn open, mispaired rows and time going back marked; a panel of the records' pressure and
// temperature, a band each with a line per channel; and a panel of the leave-one-out check of
// the references against the tolerance that reference-off judges by. Files that look swapped
// are said under the title. A panel with nothing to show says so in words. Plain SVG, for any
// browser.
//
// The elements carry classes (panel, sample, flagged, reference, reference-line,
// no-concentration, gap, mispaired, time-back, conditions, pressure, temperature,
// pressure-line, temperature-line, leave-one-out, left-out, beyond, tolerance, swapped, empty,
// legend) so that what the picture shows can be checked.
#pragma once

#include "check/check_report.h"

namespace torvel {

// Needs a report on a data set that got through the computation.
Text driftPlot(const CheckReport& report);

// A text made safe as XML character data or an attribute value; bytes from 80h on stand for the
// characters of the same code, or with highBytes false stay as they are (a text in UTF-8).
Text xmlText(const Text& text, bool highBytes = true);

// Appends value with one decimal, the bytes of printf's "%.1f" (a coordinate of the plot).
void appendTenths(Text& out, double value);

}  // namespace torvel

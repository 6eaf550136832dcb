// The flags file: a table of the same shape as torvel's (the same header, the same rows, the
// time column as torvel writes it) whose other cells say why each cell is what it is, as short
// codes: the cell's kind first, then what findings say of it, joined by commas.
#pragma once

#include <vector>

#include "check/check_report.h"

namespace torvel {

// 'computed', 'zero', 'no-calibration', 'reference', 'before-first', 'after-last', 'no-record',
// then any of 'mispaired', 'long-gap', 'extrapolated', 'shifted'.
std::vector<Text> cellCodes(Cell cell, unsigned marks);

// The same codes as static texts into codes, without allocating; returns how many.
inline constexpr int CellCodeLimit = 11;
int cellCodeNames(Cell cell, unsigned marks, const char* (&codes)[CellCodeLimit]);

// Needs a report on a data set that got through the computation. Lines end with CR LF, as the
// table's do.
Text flagsTable(const CheckReport& report);

}  // namespace torvel

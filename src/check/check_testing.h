// Helpers shared by the tests of torvel-check: fixtures, a fake host holding them, and the table
// that torvel itself writes for the same files.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "check/data_set.h"
#include "check/findings.h"
#include "host/memory_host.h"

namespace torvel {

inline constexpr const char* FakeDirectory = "/home/user";

// The bytes of a file under src/check/testdata, or of another file of the source tree by its
// path ("examples/results.dat").
Text fixture(const std::string& name);

// A fake host whose working directory holds the given files, by name.
MemoryHost hostWith(const std::map<std::string, Text>& files);

// The results and calibration text read into a data set, as results.dat and calconc.dat.
DataSet readTexts(const Text& results, const Text& calibration);

// The table that torvel writes for the two texts, split into cells.
std::vector<std::vector<Text>> torvelTable(const Text& results, const Text& calibration);

// torvel's console output for the two texts.
Text torvelConsole(const Text& results, const Text& calibration);

// A results file of the usual header and the given record lines, each ended with CR LF.
Text resultsText(const std::vector<Text>& records, const Text& header = "CO2;CH4");

// One record line: channel number, type, signal, seconds, day, temperature, pressure; the other
// fields as the instrument writes them.
Text recordLine(int channel, int type, const Text& signal, long seconds, int day = 200,
                const Text& temperature = "22.0", const Text& pressure = "1001.0");

// The findings about one file and line.
std::vector<Finding> findingsAt(const Findings& findings, FindingFile file, int line);

// The bytes of a text that no report, plot or JSON document may hold raw: control bytes other
// than LF (and TAB and CR where they separate or end lines in the output's own format).
bool holdsRawControl(const Text& text, const Text& allowed = "\n");

}  // namespace torvel

// torvel._torvel: the native half of the Python package torvel. It runs TORVEL and torvel-check
// and hands back plain values (tuples, bytes, str); the package's Python half makes its classes
// of them.
//
// The arguments are taken while the GIL is held; the run or the check, and everything derived
// from it in C++ (the table read back, the cells' kinds, the report's texts), go on without it.
// Only the making of the Python values holds it again.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <charconv>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "calibration/channel_walk.h"
#include "check/check_inputs.h"
#include "check/check_json.h"
#include "check/check_settings.h"
#include "check/check_text_report.h"
#include "check/flags_table.h"
#include "host/posix_host.h"
#include "measurement/record_type.h"
#include "report/table_values.h"
#include "run/run_inputs.h"
#include "textio/files.h"
#include "textio/words.h"
#include "torvel/torvel.h"

namespace py = pybind11;

namespace {

// The table's numbers as the Python half takes them: packed int64 times, float64 values row by
// row, and a byte a cell, 1 where the run computed a concentration.
struct Table {
    std::vector<std::string> names;
    std::string times;
    std::string values;
    std::string held;
};

template <typename Number>
void append(std::string& bytes, Number value) {
    bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
}

Table readTable(const std::string& text, const torvel::Run& run) {
    const torvel::TableValues read = torvel::readTableValues(text, run);
    Table table;
    table.names = read.names;
    for (const long long t : read.times) append(table.times, static_cast<std::int64_t>(t));
    for (const double v : read.values) append(table.values, v);
    for (const bool held : read.held) table.held += held ? '\1' : '\0';
    return table;
}

// The input as the Python half hands it over: (True, name) or (False, contents).
torvel::RunInput inputOf(bool isName, const py::bytes& data, const char* what) {
    torvel::RunInput input;
    input.kind = isName ? torvel::RunInput::Name : torvel::RunInput::Contents;
    input.bytes = std::string(data);
    if (!isName) return input;
    const torvel::Device device = torvel::builtInDevice(input.bytes);
    if (device == torvel::Device::Keyboard || device == torvel::Device::Console)
        throw py::value_error(std::string("the ") + what + " '" + input.bytes.substr(0, 5) +
                              "' names the console's input, which a run in Python does not "
                              "read: give sys.stdin.buffer (read as its contents) instead");
    return input;
}

py::bytes bytesOf(const std::string& text) { return py::bytes(text.data(), text.size()); }

py::tuple runPython(bool resultsIsName, const py::bytes& results, bool calibrationIsName,
                    const py::bytes& calibration) {
    const torvel::RunInput resultsInput = inputOf(resultsIsName, results, "results file");
    const torvel::RunInput calibrationInput =
        inputOf(calibrationIsName, calibration, "calibration file");
    torvel::InputRun data;
    Table table;
    try {
        py::gil_scoped_release released;
        data = torvel::runInputs(resultsInput, calibrationInput);
        table = readTable(data.outcome.output, data.run);
    } catch (const std::invalid_argument& error) {
        throw py::value_error(error.what());
    }
    const torvel::RunOutcome& o = data.outcome;
    py::list names;
    for (const std::string& name : table.names) names.append(bytesOf(name));
    return py::make_tuple(o.status, bytesOf(o.console), bytesOf(o.output), o.errorNumber,
                          o.errorMessage, o.errorReport, static_cast<int>(data.run.referenceDay),
                          py::tuple(names), bytesOf(table.times), bytesOf(table.values),
                          bytesOf(table.held));
}

const char* fileName(torvel::FindingFile file) {
    switch (file) {
        case torvel::FindingFile::Results: return "results";
        case torvel::FindingFile::Calibration: return "calibration";
        case torvel::FindingFile::None: break;
    }
    return nullptr;
}

// One finding, its texts made as the JSON document makes them.
struct FindingTexts {
    std::string place;
    std::string text;
};

// What the check gives, everything that needs no Python value made without the GIL.
struct CheckTexts {
    torvel::CheckReport report;
    std::string statusText;
    std::string json;
    std::vector<FindingTexts> findings;
    std::vector<std::string> columns;                 // the flags table's channel names
    std::vector<std::vector<std::string>> flags;      // [row][channel]: the flags file's cell
};

CheckTexts checkTexts(const torvel::RunInput& results, const torvel::RunInput& calibration,
                      const torvel::CheckSettings& settings, const torvel::ContentNames& names) {
    CheckTexts texts;
    texts.report = torvel::checkInputs(results, calibration, settings, names);
    const torvel::CheckReport& r = texts.report;
    texts.statusText = torvel::checkStatusText(r);
    texts.json = torvel::checkJson(r);
    for (const torvel::Finding& f : r.findings.list) {
        std::string text = f.text;
        if (!f.torvelReport.empty()) text += " " + f.torvelReport;
        if (!f.after.empty()) text += " " + f.after;
        texts.findings.push_back({torvel::findingPlace(r.data, f), std::move(text)});
    }
    if (!r.findings.computed) return texts;
    for (int c = 0; c < r.data.channelCount(); ++c) {
        texts.columns.push_back(
            torvel::trimText(r.data.run.channels[static_cast<std::size_t>(c)].storedName()));
    }
    for (std::size_t row = 0; row < r.findings.rows.size(); ++row) {
        std::vector<std::string> cells;
        for (std::size_t c = 0; c < r.findings.cells[row].size(); ++c) {
            std::string cell;
            for (const std::string& code :
                 torvel::cellCodes(r.findings.cells[row][c], r.findings.marks[row][c]))
                cell += (cell.empty() ? "" : ",") + code;
            cells.push_back(std::move(cell));
        }
        texts.flags.push_back(std::move(cells));
    }
    return texts;
}

// Texts of the files are bytes of no code page: as the JSON document has them, each byte from
// 80h on the character of that code.
py::str latin1(const std::string& text) {
    return py::reinterpret_steal<py::str>(
        PyUnicode_DecodeLatin1(text.data(), static_cast<Py_ssize_t>(text.size()), nullptr));
}

py::object optionalNumber(int value) { return value != 0 ? py::object(py::int_(value)) : py::none(); }

py::tuple findingTuple(const torvel::Finding& f, const FindingTexts& texts) {
    py::tuple channels(f.channels.size());
    for (std::size_t k = 0; k < f.channels.size(); ++k) channels[k] = py::int_(f.channels[k] + 1);
    const char* file = fileName(f.file);
    return py::make_tuple(torvel::gradeName(f.grade), f.code,
                          file ? py::object(py::str(file)) : py::none(), optionalNumber(f.line),
                          optionalNumber(f.record), latin1(texts.place), std::move(channels),
                          py::tuple(py::cast(f.rows)), latin1(texts.text),
                          f.torvelReport.empty() ? py::none()
                                                 : py::object(latin1(f.torvelReport)));
}

// A name that contents came from stands for them in the report where it can (contentName).
std::string shownOr(const std::string& shown, const std::string& fallback) {
    return shown.empty() ? fallback : torvel::contentName(shown, fallback);
}

// The settings as torvel-check's --set and --ignore take them, refused in Python's words.
torvel::CheckSettings settingsOf(int failOn,
                                 const std::vector<std::pair<std::string, std::string>>& tolerances,
                                 const std::vector<std::string>& ignored) {
    torvel::CheckSettings settings;
    settings.failOn = static_cast<torvel::Grade>(failOn);
    for (const auto& [name, value] : tolerances)
        if (const auto problem = torvel::applySetting(settings, name, value))
            throw py::value_error(*problem);
    for (const std::string& code : ignored) {
        switch (torvel::ignoreCode(settings, code)) {
            case torvel::IgnoreProblem::NoSuchCode:
                throw py::value_error("no finding has the code '" + code + "'");
            case torvel::IgnoreProblem::AnError:
                throw py::value_error("an error cannot be ignored, since torvel stops all the "
                                      "same: " + code);
            case torvel::IgnoreProblem::None:
                break;
        }
    }
    return settings;
}

py::tuple checkPython(bool resultsIsName, const py::bytes& results, const py::bytes& resultsShown,
                      bool calibrationIsName, const py::bytes& calibration,
                      const py::bytes& calibrationShown, int failOn,
                      const std::vector<std::pair<std::string, std::string>>& tolerances,
                      const std::vector<std::string>& ignored) {
    const torvel::RunInput resultsInput = inputOf(resultsIsName, results, "results file");
    const torvel::RunInput calibrationInput =
        inputOf(calibrationIsName, calibration, "calibration file");
    const torvel::CheckSettings settings = settingsOf(failOn, tolerances, ignored);
    const torvel::ContentNames defaults;
    const torvel::ContentNames names{shownOr(resultsShown, defaults.results),
                                     shownOr(calibrationShown, defaults.calibration)};
    CheckTexts texts;
    try {
        py::gil_scoped_release released;
        texts = checkTexts(resultsInput, calibrationInput, settings, names);
    } catch (const std::invalid_argument& refused) {
        throw py::value_error(refused.what());
    }
    const torvel::CheckReport& r = texts.report;
    py::list findings;
    for (std::size_t k = 0; k < r.findings.list.size(); ++k)
        findings.append(findingTuple(r.findings.list[k], texts.findings[k]));
    py::object flags = py::none();
    if (r.findings.computed) {
        py::list times, rows, columns;
        for (const int j : r.findings.rows)
            times.append(py::int_(r.data.records(0)[static_cast<std::size_t>(j)].timeSec));
        for (const std::vector<std::string>& cells : texts.flags) rows.append(py::tuple(py::cast(cells)));
        for (const std::string& name : texts.columns) columns.append(bytesOf(name));
        flags = py::make_tuple(py::tuple(columns), py::tuple(times), py::tuple(rows));
    }
    return py::make_tuple(r.status, texts.statusText, r.torvelStatus, py::tuple(findings),
                          std::move(flags), py::str(texts.json));
}

int commandLine(const std::vector<std::string>& arguments) {
    py::gil_scoped_release released;
    torvel::PosixHost host;
    return torvel::runCommandLine(host, arguments);
}

}  // namespace

PYBIND11_MODULE(_torvel, m) {
    m.doc() = "The native half of torvel: runs and checks as plain values.";
    m.attr("version") = TORVEL_VERSION;
    m.def("run", &runPython,
          "run(results_is_name, results, calibration_is_name, calibration) -> (status, "
          "console, table, error_number, error_message, error_report, reference_day, "
          "names, times, values, held)");
    m.def("check", &checkPython,
          "check(results_is_name, results, results_shown, calibration_is_name, calibration, "
          "calibration_shown, fail_on, tolerances, ignored) -> "
          "(status, status_text, torvel_status, findings, flags, json)");
    m.def("command_line", &commandLine,
          "command_line(arguments) -> the exit status of `torvel ARGUMENTS` on the real system");
}

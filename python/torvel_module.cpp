// The Python module torvel: a whole TORVEL run from Python, with the bytes of the command line.
//
// Everything goes through the library API (torvel/torvel.h). The arguments are turned into
// run inputs while the GIL is held; the run itself and the reading of its table go on without it.
#include <pybind11/eval.h>
#include <pybind11/pybind11.h>

#include <charconv>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "check/check_inputs.h"
#include "torvel/torvel.h"

namespace py = pybind11;

namespace {

// The table of a run, read back from its text: the header cells and, per row, the time and
// the concentration of every channel, each exactly the number that the text shows.
struct Table {
    std::vector<std::string> columns;
    std::vector<long long> times;
    std::vector<std::vector<double>> concentrations;
};

std::vector<std::string> cellsOf(const std::string& line) {
    std::vector<std::string> cells;
    std::size_t at = 0;
    for (std::size_t tab; (tab = line.find('\t', at)) != std::string::npos; at = tab + 1)
        cells.push_back(line.substr(at, tab - at));
    cells.push_back(line.substr(at));
    return cells;
}

template <typename Number>
Number numberOf(const std::string& cell) {
    Number value{};
    const char* end = cell.data() + cell.size();
    auto [stop, error] = std::from_chars(cell.data(), end, value);
    if (error != std::errc() || stop != end)
        throw std::runtime_error("the table holds a cell that is no number: " + cell);
    return value;
}

Table readTable(const std::string& text) {
    Table table;
    std::vector<std::string> lines;
    std::size_t at = 0;
    for (std::size_t end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
        lines.push_back(text.substr(at, end - at));
    if (at < text.size()) lines.push_back(text.substr(at));  // a last line without its line end
    if (lines.empty()) return table;
    table.columns = cellsOf(lines[0]);
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string> cells = cellsOf(lines[i]);
        table.times.push_back(numberOf<long long>(cells[0]));
        std::vector<double> row;
        for (std::size_t c = 1; c < cells.size(); ++c) row.push_back(numberOf<double>(cells[c]));
        table.concentrations.push_back(std::move(row));
    }
    return table;
}

// Channel names are bytes of no code page; Latin-1 maps each byte to one character and back.
py::str latin1(const std::string& bytes) {
    return py::reinterpret_steal<py::str>(
        PyUnicode_DecodeLatin1(bytes.data(), static_cast<Py_ssize_t>(bytes.size()), nullptr));
}

class Result {
public:
    explicit Result(torvel::RunOutcome outcome) : outcome_(std::move(outcome)) {
        try {
            table_ = readTable(outcome_.output);
        } catch (const std::runtime_error& error) {
            tableError_ = error.what();
        }
    }

    int status() const { return outcome_.status; }
    py::bytes console() const { return py::bytes(outcome_.console); }
    py::bytes table() const { return py::bytes(outcome_.output); }
    const torvel::RunOutcome& outcome() const { return outcome_; }

    py::list columns() const {
        py::list columns;
        for (const std::string& name : parsed().columns) columns.append(latin1(name));
        return columns;
    }

    py::list rows() const {
        const Table& table = parsed();
        py::list rows;
        for (std::size_t i = 0; i < table.times.size(); ++i) {
            py::tuple row(1 + table.concentrations[i].size());
            row[0] = py::int_(table.times[i]);
            for (std::size_t c = 0; c < table.concentrations[i].size(); ++c)
                row[c + 1] = py::float_(table.concentrations[i][c]);
            rows.append(std::move(row));
        }
        return rows;
    }

    py::object toPandas() const {
        py::object pandas;
        try {
            pandas = py::module_::import("pandas");
        } catch (py::error_already_set& error) {
            if (!error.matches(PyExc_ImportError)) throw;
            py::raise_from(error, PyExc_ImportError,
                           "Result.to_pandas needs pandas, which is not installed "
                           "(Debian: python3-pandas)");
            throw py::error_already_set();
        }
        return pandas.attr("DataFrame")(rows(), py::arg("columns") = columns());
    }

    std::string repr() const {
        return "<torvel.Result status=" + std::to_string(outcome_.status) + ", " +
               std::to_string(parsed().times.size()) + " rows>";
    }

private:
    const Table& parsed() const {
        if (tableError_) throw std::runtime_error(*tableError_);
        return table_;
    }

    torvel::RunOutcome outcome_;
    Table table_;
    std::optional<std::string> tableError_;
};

// bytes (or another buffer of bytes) are a file's contents; str and os.PathLike its name.
torvel::RunInput inputOf(py::handle value, const char* what) {
    torvel::RunInput input;
    if (PyBytes_Check(value.ptr())) {
        input.kind = torvel::RunInput::Contents;
        input.bytes = value.cast<std::string>();
    } else if (PyByteArray_Check(value.ptr()) || PyMemoryView_Check(value.ptr())) {
        input.kind = torvel::RunInput::Contents;
        input.bytes = py::bytes(py::reinterpret_steal<py::object>(PyBytes_FromObject(value.ptr())))
                          .cast<std::string>();
    } else if (py::isinstance<py::str>(value) ||
               py::isinstance(value, py::module_::import("os").attr("PathLike"))) {
        py::module_ os = py::module_::import("os");
        input.kind = torvel::RunInput::Name;
        input.bytes = os.attr("fsencode")(os.attr("fspath")(value)).cast<std::string>();
    } else {
        throw py::type_error(std::string(what) +
                             " must be bytes (the file's contents) or str or os.PathLike (its "
                             "name), not " +
                             py::str(py::type::handle_of(value).attr("__name__")).cast<std::string>());
    }
    return input;
}

// A class of Python's own, so that it is an ordinary exception: raised, caught and pickled as
// any other, with its three values as its args.
constexpr const char* RunErrorSource = R"py(
class RunError(Exception):
    """A run-time error ended the run.

    number:  the error number, such as 53
    message: its message, such as 'File not found'
    console: the bytes that the command line printed: the report with its address
    """

    def __init__(self, number, message, console):
        super().__init__(number, message, console)
        self.number = number
        self.message = message
        self.console = console

    def __str__(self):
        return f"{self.message} (run-time error {self.number})"
)py";

constexpr const char* RunDoc = R"doc(Run TORVEL on a results file and a calibration concentration file.

The run is that of ``torvel results calibration outputFile``: the same exit
status, the same console bytes and the same table bytes. The table goes to no
file; the Result holds it.

results, calibration
    The realtime results file and the calibration concentration file, each
    given as its contents or as its name:

    - bytes (or bytearray, memoryview): the file's contents. They are run in
      memory and never touch the disk.
    - str or os.PathLike: the file's name, opened by TORVEL's own rules:
      relative to the current directory, matched without regard to case (a
      file of exactly that spelling wins), with '/' and '\' both separating
      directories. The name goes to the run as one word of a command line, so
      one that is empty or holds a blank, '#', CR or NUL is a ValueError.

check
    True (the default): a run that ends with a run-time error raises
    RunError, with its number, message and console bytes. False: such a run
    returns its Result, with status 1 and the report in console.

The GIL is released while the run goes on, so runs can be made from a pool of
threads.)doc";

constexpr const char* CheckDoc = R"doc(torvel-check's report on a data set, as a dict.

It is the JSON report of ``torvel-check --format=json results calibration``
(its schema is torvel-check.schema.json, beside the manual): the channels,
the calibration entries, the table's rows and why each cell is what it is,
and the findings, each with its grade ('error', 'warning' or 'note'), code,
file, line, place (as the text report names it) and text; 'status' is the
exit status torvel-check gives, and 'status_text' the same in words.

results, calibration
    As for run: bytes are a file's contents (checked in memory, where they
    stand as results.dat and calconc.dat), str or os.PathLike its name,
    opened by TORVEL's own rules. Nothing is written anywhere.

A name that a command line cannot carry is a ValueError. The GIL is released
while the check goes on.)doc";

}  // namespace

PYBIND11_MODULE(torvel, m) {
    m.doc() = "TORVEL from Python: drift-corrected concentrations of a gas measurement run.";

    py::exec(RunErrorSource, m.attr("__dict__"));
    py::object runError = m.attr("RunError");

    py::class_<Result>(m, "Result", "What a run gave: its status, console bytes and table.")
        .def_property_readonly("status", &Result::status,
                               "0 the table was written; 1 a run-time error ended the run.")
        .def_property_readonly("console", &Result::console,
                               "The bytes that the command line prints: empty after a run "
                               "that wrote its table, the run-time error report otherwise.")
        .def_property_readonly("table", &Result::table,
                               "The output file's bytes: the table as the command line writes "
                               "it (TAB-separated, CR LF line ends); b'' after a run-time error.")
        .def_property_readonly("columns", &Result::columns,
                               "The header cells: 'realtimeTSECS', then 'realtime' and each "
                               "channel's name, decoded byte for byte (Latin-1).")
        .def_property_readonly("rows", &Result::rows,
                               "One tuple per row of the table: the time in seconds (int) and "
                               "each channel's concentration (float). The numbers are read back "
                               "from the table's text, so each is exactly the one it shows.")
        .def("to_pandas", &Result::toPandas,
             "The table as a pandas.DataFrame of columns and rows; ImportError when pandas "
             "is not installed.")
        .def("__repr__", &Result::repr);

    m.def(
        "run",
        [runError](py::object results, py::object calibration, bool check) {
            const torvel::RunInput resultsInput = inputOf(results, "results");
            const torvel::RunInput calibrationInput = inputOf(calibration, "calibration");
            std::optional<Result> result;
            try {
                py::gil_scoped_release released;
                result.emplace(torvel::runOnInputs(resultsInput, calibrationInput));
            } catch (const std::invalid_argument& error) {
                throw py::value_error(error.what());
            }
            const torvel::RunOutcome& outcome = result->outcome();
            if (check && outcome.status != 0) {
                py::object error = runError(outcome.errorNumber, outcome.errorMessage,
                                            py::bytes(outcome.console));
                PyErr_SetObject(runError.ptr(), error.ptr());
                throw py::error_already_set();
            }
            return std::move(*result);
        },
        RunDoc, py::arg("results"), py::arg("calibration"), py::kw_only(),
        py::arg("check") = true);

    m.def(
        "check",
        [](py::object results, py::object calibration) {
            const torvel::RunInput resultsInput = inputOf(results, "results");
            const torvel::RunInput calibrationInput = inputOf(calibration, "calibration");
            torvel::CheckResult report;
            {
                py::gil_scoped_release released;
                report = torvel::checkOnInputs(resultsInput, calibrationInput);
            }
            // Only a usage error leaves no report: a name the command line cannot carry.
            if (report.output.empty()) throw py::value_error(report.errors);
            return py::module_::import("json").attr("loads")(
                py::bytes(report.output).attr("decode")("utf-8"));
        },
        CheckDoc, py::arg("results"), py::arg("calibration"));
}

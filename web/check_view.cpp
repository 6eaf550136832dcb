#include "check_view.h"

#include <utility>

#include "check/check_text_report.h"
#include "check/data_set.h"
#include "check/drift_plot.h"
#include "host/memory_host.h"

namespace torvel {

namespace {

// The files stand under names every rule takes, and two of them; the report names them by these
// stand-ins, which no renderer changes (printable ASCII without blanks or markup) and which the
// chosen names replace afterwards, so that any name the user gave shows as it is.
constexpr std::string_view ResultsStandIn = "TorvelPageResultsNameQ7x";
constexpr std::string_view CalibrationStandIn = "TorvelPageCalibrationNameQ7x";

std::string latinToUtf8(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            out += c;
        } else {
            out += static_cast<char>(0xC0 | (byte >> 6));
            out += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return out;
}

std::string xmlEscaped(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// One pass, so that a chosen name holding a stand-in is not replaced again.
std::string withNames(const std::string& text, const std::string& results,
                      const std::string& calibration) {
    std::string out;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t r = text.find(ResultsStandIn, at);
        const std::size_t c = text.find(CalibrationStandIn, at);
        const std::size_t next = r < c ? r : c;
        if (next == std::string::npos) break;
        out.append(text, at, next - at);
        out += next == r ? results : calibration;
        at = next + (next == r ? ResultsStandIn.size() : CalibrationStandIn.size());
    }
    out.append(text, at, std::string::npos);
    return out;
}

}  // namespace

std::string CheckView::shown(const std::string& texts) const {
    return withNames(latinToUtf8(texts), resultsName, calibrationName);
}

CheckView checkOnContents(std::string_view results, std::string_view calibration,
                          const std::string& resultsName, const std::string& calibrationName) {
    MemoryHost host;
    const std::string directory = host.workingDirectory() + "/";
    host.addFile(directory + "results.dat", std::string(results));
    host.addFile(directory + "calconc.dat", std::string(calibration));
    DataSet data = readDataSet(host, "results.dat", "calconc.dat");
    data.results.name = ResultsStandIn;
    data.calibration.name = CalibrationStandIn;

    CheckView view;
    view.resultsName = resultsName;
    view.calibrationName = calibrationName;
    view.report = checkReadDataSet(std::move(data));
    view.text = view.shown(textReport(view.report));
    // The plot's bytes from 80h on are UTF-8 already.
    if (view.report.findings.computed)
        view.plot =
            withNames(driftPlot(view.report), xmlEscaped(resultsName), xmlEscaped(calibrationName));
    return view;
}

}  // namespace torvel

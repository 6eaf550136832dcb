#include "check_view.h"

#include <algorithm>
#include <utility>

#include "check/check_inputs.h"
#include "check/check_text_report.h"
#include "check/data_set.h"
#include "check/drift_plot.h"
#include "host/memory_host.h"

namespace torvel {

namespace {

// The files stand under names every rule takes, and two of them; the report names them by
// stand-ins, and the chosen names replace those afterwards, so that any name the user gave shows
// as it is. A name the check can take as it is stands for itself; any other has a stand-in that
// no renderer changes (letters only), as long as the name, so that the report's lines break
// much as they would with it, but never so long that the plot's title cuts it.
constexpr std::size_t ShortestStandIn = 8;
constexpr std::size_t LongestStandIn = 48;

std::string standIn(const std::string& prefix, const std::string& name) {
    if (contentName(name, "") == name) return name;
    std::size_t characters = 0;
    for (const char c : name)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++characters;
    const std::size_t length = std::clamp(characters, ShortestStandIn, LongestStandIn);
    return prefix + std::string(length - prefix.size(), 'q');
}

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

// One pass, so that a chosen name holding a stand-in is not replaced again.
std::string withNames(const std::string& text, const CheckView& view, const std::string& results,
                      const std::string& calibration) {
    std::string out;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t r = text.find(view.resultsStandIn, at);
        const std::size_t c = text.find(view.calibrationStandIn, at);
        const std::size_t next = r < c ? r : c;
        if (next == std::string::npos) break;
        out.append(text, at, next - at);
        out += next == r ? results : calibration;
        at = next + (next == r ? view.resultsStandIn.size() : view.calibrationStandIn.size());
    }
    out.append(text, at, std::string::npos);
    return out;
}

}  // namespace

std::string CheckView::shown(const std::string& texts) const {
    return withNames(latinToUtf8(texts), *this, resultsName, calibrationName);
}

CheckView checkOnContents(std::string_view results, std::string_view calibration,
                          const std::string& resultsName, const std::string& calibrationName) {
    MemoryHost host;
    const std::string directory = host.workingDirectory() + "/";
    host.addFile(directory + "results.dat", std::string(results));
    host.addFile(directory + "calconc.dat", std::string(calibration));
    DataSet data = readDataSet(host, "results.dat", "calconc.dat");
    CheckView view;
    view.resultsName = resultsName;
    view.calibrationName = calibrationName;
    view.resultsStandIn = standIn("TvPgR", resultsName);
    view.calibrationStandIn = standIn("TvPgC", calibrationName);
    data.results.name = view.resultsStandIn;
    data.calibration.name = view.calibrationStandIn;
    view.report = checkReadDataSet(std::move(data));
    view.text = view.shown(textReport(view.report));
    return view;
}

std::string CheckView::plot() const {
    if (!report.findings.computed) return "";
    // The plot is ASCII (XML references for the rest), and declares UTF-8.
    return withNames(driftPlot(report), *this, xmlText(resultsName, false),
                     xmlText(calibrationName, false));
}

}  // namespace torvel

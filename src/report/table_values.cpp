/*
 * Parses the text of a concentration table back into numbers and marks which cells the run
 * computed. Times and values come from the text, names and marks from the Run. Rows are paired
 * with the first channel's sample records in order, the same choice the table writer makes, so the
 * text and the Run must belong together. A cell that is not wholly a number ends the reading with
 * an exception.
 */
#include "report/table_values.h"

#include <charconv>
#include <stdexcept>
#include <string_view>

#include "base/portable.h"
#include "calibration/channel_walk.h"
#include "measurement/record_type.h"
#include "textio/words.h"

namespace torvel {

namespace {

[[noreturn]] void notANumber(std::string_view cell) {
    throw std::runtime_error("the table holds a cell that is no number: " + Text(cell));
}

long long timeOf(std::string_view cell) {
    long long value = 0;
    const char* end = cell.data() + cell.size();
    const auto [stop, error] = std::from_chars(cell.data(), end, value);
    // Parsing must also reach the end of the cell: "10x" yields 10 but stops early and is refused.
    if (error != std::errc() || stop != end) notANumber(cell);
    return value;
}

double valueOf(std::string_view cell) {
    double value = 0;
    const char* end = cell.data() + cell.size();
    const auto [stop, error] = fromChars(cell.data(), end, value);
    if (error != std::errc() || stop != end) notANumber(cell);
    return value;
}

void readCells(std::string_view line, TableValues& table) {
    std::size_t at = line.find('\t');
    table.times.push_back(timeOf(line.substr(0, at)));
    // In "10\t418.7842\t0" the first tab ends the time and the second ends 418.7842; the last cell
    // finds no tab and takes the rest of the line.
    while (at != std::string_view::npos) {
        const std::size_t from = at + 1;
        at = line.find('\t', from);
        table.values.push_back(
            valueOf(line.substr(from, at == std::string_view::npos ? at : at - from)));
    }
}

// Whether each record of a channel got a concentration.
std::vector<bool> computedRecords(const Channel& channel) {
    std::vector<bool> computed;
    for (const RecordStanding& s : walkChannel(channel.records))
        computed.push_back(s.standing == Standing::Bracketed);
    return computed;
}

}  // namespace

TableValues readTableValues(const Text& table, const Run& run) {
    TableValues values;
    // Returns before the names are filled, so an unwritten table differs from a header alone,
    // which does give names.
    if (table.empty()) return values;
    std::vector<std::vector<bool>> computed;
    for (int c = 0; c < run.channelCount; ++c) {
        const Channel& channel = run.channels[static_cast<std::size_t>(c)];
        values.names.push_back(trimText(channel.storedName()));
        computed.push_back(computedRecords(channel));
    }
    std::size_t at = table.find("\r\n") + 2;  // behind the header
    // The rows are the first channel's samples, in order; each cell comes from the same index.
    for (int j = 0; j < run.recordCount(0) && at < table.size(); ++j) {
        // A skipped record has no row in the text, so the reading position stays where it is.
        if (isSample(run.recordAt(0, j).recordType) != 1) continue;
        const std::size_t end = table.find("\r\n", at);
        readCells(std::string_view(table).substr(at, end - at), values);
        // A last row without a line end moves the position to the end of the text, which stops the
        // loop.
        at = end == Text::npos ? table.size() : end + 2;
        // A channel with fewer records than the first gives false; the size test must come before
        // the element is read.
        for (const std::vector<bool>& channel : computed)
            values.held.push_back(static_cast<std::size_t>(j) < channel.size() && channel[j]);
    }
    return values;
}

}  // namespace torvel

#include "check/flags_table.h"

#include "report/table_writer.h"
#include "textio/number_format.h"

namespace torvel {

std::vector<Text> cellCodes(Cell cell, unsigned marks) {
    std::vector<Text> codes;
    switch (cell) {
        case Cell::Value:
            codes.push_back("computed");
            break;
        case Cell::ZeroValue:
            codes.push_back((marks & Uncalibrated) != 0 ? "no-calibration" : "zero");
            break;
        case Cell::Reference:
            codes.push_back("reference");
            break;
        case Cell::BeforeFirstReference:
            codes.push_back("before-first");
            break;
        case Cell::AfterLastReference:
            codes.push_back("after-last");
            break;
        case Cell::NoRecord:
            codes.push_back("no-record");
            break;
    }
    if ((marks & Mispaired) != 0) codes.push_back("mispaired");
    if ((marks & InLongGap) != 0) codes.push_back("long-gap");
    if ((marks & Extrapolated) != 0) codes.push_back("extrapolated");
    if ((marks & Shifted) != 0) codes.push_back("shifted");
    if ((marks & Implausible) != 0) codes.push_back("implausible");
    if ((marks & Stepped) != 0) codes.push_back("step");
    if ((marks & Far) != 0) codes.push_back("far");
    if ((marks & OffReference) != 0) codes.push_back("reference-off");
    if ((marks & Drifting) != 0) codes.push_back("drift");
    if ((marks & LikeReference) != 0) codes.push_back("like-reference");
    return codes;
}

namespace {

Text commaJoined(const std::vector<Text>& codes) {
    Text text;
    for (const Text& code : codes) text += (text.empty() ? "" : ",") + code;
    return text;
}

}  // namespace

Text flagsTable(const CheckReport& report) {
    const DataSet& data = report.data;
    const Findings& findings = report.findings;
    Text table = TimeColumnName;
    for (int ch = 0; ch < data.channelCount(); ++ch)
        table += "\t" + columnName(data.run.channels[static_cast<std::size_t>(ch)]);
    table += "\r\n";
    for (std::size_t r = 0; r < findings.rows.size(); ++r) {
        table += formatLong(data.records(0)[static_cast<std::size_t>(findings.rows[r])].timeSec);
        for (int ch = 0; ch < data.channelCount(); ++ch) {
            const auto c = static_cast<std::size_t>(ch);
            table += "\t" + commaJoined(cellCodes(findings.cells[r][c], findings.marks[r][c]));
        }
        table += "\r\n";
    }
    return table;
}

}  // namespace torvel

/*
 * Turns each table cell's kind and mark bits into short codes and writes them out as a
 * tab-separated text. One function picks the codes into a caller's array of static texts; the
 * vector form and the table writer both go through it, so the two cannot disagree. The table walks
 * the rows of the findings and reads cells and marks by the same row and channel.
 */
#include "check/flags_table.h"

#include "report/table_writer.h"
#include "textio/number_format.h"

namespace torvel {

int cellCodeNames(Cell cell, unsigned marks, const char* (&codes)[CellCodeLimit]) {
    int count = 0;
    switch (cell) {
        case Cell::Value:
            codes[count++] = "computed";
            break;
        case Cell::ZeroValue:
            // The Uncalibrated mark only chooses the name here; on a cell of another kind it adds
            // no code.
            codes[count++] = (marks & Uncalibrated) != 0 ? "no-calibration" : "zero";
            break;
        case Cell::Reference:
            codes[count++] = "reference";
            break;
        case Cell::BeforeFirstReference:
            codes[count++] = "before-first";
            break;
        case Cell::AfterLastReference:
            codes[count++] = "after-last";
            break;
        case Cell::NoRecord:
            codes[count++] = "no-record";
            break;
    }
    // The order here is the order in the output: a computed cell marked InLongGap and Mispaired
    // gives computed, mispaired, long-gap. One kind and these ten marks fill CellCodeLimit
    // exactly, so another mark needs a higher limit, or the writes below pass the end of the
    // array.
    const std::pair<unsigned, const char*> named[] = {
        {Mispaired, "mispaired"},
        {InLongGap, "long-gap"},
        {Extrapolated, "extrapolated"},
        {Shifted, "shifted"},
        {Implausible, "implausible"},
        {Stepped, "step"},
        {Far, "far"},
        {OffReference, "reference-off"},
        {Drifting, "drift"},
        {LikeReference, "like-reference"},
    };
    for (const auto& [mark, code] : named)
        if ((marks & mark) != 0) codes[count++] = code;
    return count;
}

std::vector<Text> cellCodes(Cell cell, unsigned marks) {
    const char* names[CellCodeLimit];
    const int count = cellCodeNames(cell, marks, names);
    return std::vector<Text>(names, names + count);
}

Text flagsTable(const CheckReport& report) {
    const DataSet& data = report.data;
    const Findings& findings = report.findings;
    Text table = TimeColumnName;
    for (int ch = 0; ch < data.channelCount(); ++ch)
        table += "\t" + columnName(data.run.channels[static_cast<std::size_t>(ch)]);
    table += "\r\n";
    for (std::size_t r = 0; r < findings.rows.size(); ++r) {
        // A row holds a record index, not a row number, and its time is that of the first
        // channel's record.
        table += formatLong(data.records(0)[static_cast<std::size_t>(findings.rows[r])].timeSec);
        for (int ch = 0; ch < data.channelCount(); ++ch) {
            const auto c = static_cast<std::size_t>(ch);
            const char* codes[CellCodeLimit];
            const int count = cellCodeNames(findings.cells[r][c], findings.marks[r][c], codes);
            table += '\t';
            for (int k = 0; k < count; ++k) {
                if (k > 0) table += ',';
                table += codes[k];
            }
        }
        table += "\r\n";
    }
    return table;
}

}  // namespace torvel

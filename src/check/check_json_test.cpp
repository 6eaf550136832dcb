#include "check/check_json.h"

#include <gtest/gtest.h>

#include <sstream>

#include "check/check_testing.h"

namespace torvel {
namespace {

TEST(CheckJson, StringsAreValidJsonOfEveryByte) {
    const std::pair<Text, Text> cases[] = {
        {"CO2", "\"CO2\""},
        {"a\"b\\c", "\"a\\\"b\\\\c\""},
        {"CH\t4\nx\r", "\"CH\\t4\\nx\\r\""},
        {Text("\x01\x1A\x7F", 3), "\"\\u0001\\u001A\\u007F\""},
        // A byte from 80h on is the character of the same code, in UTF-8.
        {"\xE9t\xE9", "\"\xC3\xA9t\xC3\xA9\""},
        {"\xB0"
         "C",
         "\"\xC2\xB0"
         "C\""},
    };
    for (const auto& [text, json] : cases) EXPECT_EQ(jsonString(text), json);
    // Longer than the writer's buffer of 4096 bytes, with escapes on both sides of its edges.
    Text longText, longJson = "\"";
    const std::pair<const char*, const char*> pieces[] = {
        {"\x01", "\\u0001"}, {"\xE9\xB0", "\xC3\xA9\xC2\xB0"}, {"a\"", "a\\\""}, {"CO2 ", "CO2 "}};
    for (int k = 0; k < 4000; ++k) {
        longText += pieces[k % 4].first;
        longJson += pieces[k % 4].second;
    }
    EXPECT_EQ(jsonString(longText), longJson + "\"");
}

// The shortest decimal that reads back as the same single.
TEST(CheckJson, NumbersAreTheShortestThatReadBack) {
    const std::pair<float, const char*> cases[] = {
        {400.12f, "400.12"}, {0.1f, "0.1"},
        {1.9021f, "1.9021"}, {0, "0"},
        {-2.5f, "-2.5"},     {16777216.0f, "16777216"},
        {1e-45f, "1e-45"},   {3.4028235e38f, "3.4028235e+38"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(jsonNumber(value), text) << value;
}

// The JSON says what the report says: the same findings in the same order, with their grades,
// codes and places, and the table's cells as torvel writes them.
TEST(CheckJson, FindingsAndCellsAreTheReports) {
    const std::pair<const char*, const char*> sets[] = {
        {"examples/results.dat", "examples/calconc.dat"}, {"ch4-lost.dat", "examples/calconc.dat"},
        {"line-end-comma.dat", "examples/calconc.dat"},   {"clean-cal.dat", "clean.dat"},
        {"control-in-name.dat", "examples/calconc.dat"},
    };
    for (const auto& [results, calibration] : sets) {
        SCOPED_TRACE(results);
        const DataSet data = readTexts(fixture(results), fixture(calibration));
        CheckReport report = checkReadDataSet(data);
        report.status = 7;
        const Findings& findings = report.findings;
        // Without its line breaks and indents, which stand outside strings only.
        Text json;
        const Text pretty = checkJson(report);
        for (std::size_t k = 0; k < pretty.size(); ++k) {
            if (pretty[k] != '\n') {
                json += pretty[k];
                continue;
            }
            while (k + 1 < pretty.size() && pretty[k + 1] == ' ') ++k;
        }
        std::size_t at = 0;
        for (const Finding& f : findings.list) {
            const Text file = f.file == FindingFile::Results       ? "\"results\""
                              : f.file == FindingFile::Calibration ? "\"calibration\""
                                                                   : "null";
            const Text head = "{\"grade\": \"" + Text(gradeName(f.grade)) + "\",\"code\": \"" +
                              f.code + "\",\"file\": " + file +
                              ",\"line\": " + (f.line != 0 ? std::to_string(f.line) : "null");
            at = json.find(head, at);
            ASSERT_NE(at, Text::npos) << head;
        }
        EXPECT_NE(json.find(",\"status\": 7}"), Text::npos) << json.substr(json.size() - 40);
        if (!findings.computed) {
            EXPECT_NE(json.find("\"table\": null"), Text::npos);
            continue;
        }
        const auto table = torvelTable(fixture(results), fixture(calibration));
        std::size_t cell = json.find("\"rows\": [");
        for (std::size_t r = 1; r < table.size(); ++r)
            for (std::size_t c = 1; c < table[r].size(); ++c) {
                cell = json.find("{\"text\": \"" + table[r][c] + "\"", cell);
                ASSERT_NE(cell, Text::npos) << "row " << r << " column " << c;
                ++cell;
            }
        EXPECT_FALSE(holdsRawControl(json)) << "JSON escapes every control byte";
    }
}

// The pieces a sink was given, in order.
std::vector<Text> piecesOf(const CheckReport& report) {
    std::vector<Text> pieces;
    checkJson(report, [&](std::string_view piece) { pieces.emplace_back(piece); });
    return pieces;
}

Text joined(const std::vector<Text>& pieces) {
    Text whole;
    for (const Text& piece : pieces) whole += piece;
    return whole;
}

// A document through a sink is the whole one, byte for byte, for every data set of the fixtures.
TEST(CheckJson, TheDocumentThroughASinkIsTheWholeOne) {
    std::istringstream list(fixture("data-sets.txt"));
    int sets = 0;
    for (Text line; std::getline(list, line);) {
        if (line.empty() || line[0] == '#') continue;
        const std::size_t tab = line.find('\t');
        ASSERT_NE(tab, Text::npos) << line;
        SCOPED_TRACE(line);
        const Text folder = "src/check/testdata/";
        const DataSet data = readTexts(fixture(folder + line.substr(0, tab)),
                                       fixture(folder + line.substr(tab + 1)));
        const CheckReport report = checkReadDataSet(data);
        const std::vector<Text> pieces = piecesOf(report);
        EXPECT_EQ(joined(pieces), checkJson(report));
        for (const Text& piece : pieces) EXPECT_FALSE(piece.empty());
        ++sets;
    }
    EXPECT_GT(sets, 0);
}

// A document of many pieces: a lab-wide calibration file, of whose thousands of entries none
// names a channel of the run, each listed and each a finding. No piece is much larger than a
// piece should be, so that the document is never held whole, and together they are the whole.
TEST(CheckJson, ALargeDocumentGoesOutInPiecesOfBoundedSize) {
    Text calibration = fixture("examples/calconc.dat");
    for (int k = 0; k < 20000; ++k) calibration += "XX" + std::to_string(k) + " 400.12\r\n";
    const DataSet data = readTexts(fixture("examples/results.dat"), calibration);
    const CheckReport report = checkReadDataSet(data);
    const Text whole = checkJson(report);
    const std::vector<Text> pieces = piecesOf(report);
    ASSERT_GT(whole.size(), 8 * JsonPieceSize);
    EXPECT_EQ(joined(pieces), whole);
    EXPECT_GE(pieces.size(), whole.size() / (2 * JsonPieceSize));
    for (const Text& piece : pieces) EXPECT_LE(piece.size(), 2 * JsonPieceSize);
}

}  // namespace
}  // namespace torvel

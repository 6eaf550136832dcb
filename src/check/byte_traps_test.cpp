#include "check/byte_traps.h"

#include <gtest/gtest.h>

#include "check/examination_testing.h"

namespace torvel {
namespace {

std::vector<Text> withLine(std::vector<Text> lines, std::size_t at, const Text& line) {
    lines.insert(lines.begin() + static_cast<long>(at), line);
    return lines;
}

// An empty line among the records is a field of value 0: the record that begins with it and
// every later one are read from shifted fields. One after the last record makes torvel fail.
// Records begin on line 3; an empty line inserted before record 5 stands on line 7.
TEST(ByteTraps, EmptyLinesGiveTheShiftAndTheTrailingLine) {
    const std::vector<Text> lines = twoChannelCycles();
    const struct {
        const char* what;
        Text results;
        EmptyLines expected;
        bool told;
    } cases[] = {
        {"none", resultsText(lines), {}, false},
        {"before record 5", resultsText(withLine(lines, 4, "")), {{5, 7}, 0}, true},
        {"of blanks before record 5", resultsText(withLine(lines, 4, "   ")), {{5, 7}, 0}, true},
        {"behind the last record", resultsText(lines) + "\r\n", {{}, 13}, false},
        {"both", resultsText(withLine(lines, 4, "")) + "\r\n", {{5, 7}, 14}, true},
        {"behind a Ctrl-Z", resultsText(lines) + "\x1A\r\n\r\n", {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Examined examined(c.results, TwoChannelCalibration);
        EXPECT_EQ(lintEmptyLines(examined.ex), c.expected);
        EXPECT_EQ(examined.codes(), c.told ? std::vector<Text>{"empty-line"} : std::vector<Text>{});
    }
}

TEST(ByteTraps, TrailingBlanksLineIsALastLineOfBlanksWithoutALineEnd) {
    const std::pair<Text, int> cases[] = {
        {TwoChannelCalibration + "  ", 3}, {"  ", 1},
        {TwoChannelCalibration, 0},        {"CO2 400\r\n  \r\n", 0},
        {"CO2 400\r\nCH4 1.9", 0},         {"", 0},
    };
    const Text results = resultsText(twoChannelCycles());
    for (const auto& [calibration, line] : cases)
        EXPECT_EQ(trailingBlanksLine(readTexts(results, calibration).calibration), line)
            << shownText(calibration);
}

// The LFs that stand behind no CR, up to a Ctrl-Z: offsets counted by hand.
TEST(ByteTraps, LoneLineFeedsStandBehindNoCrBeforeTheEndOfData) {
    const std::pair<Text, std::vector<std::size_t>> cases[] = {
        {"a\nb\r\nc\n", {1, 6}},    {"\n", {0}}, {"a\r\n", {}}, {"a\n\x1A\n", {1}},
        {Text("a\r\0\nb", 5), {3}},  // the NUL parts the LF from the CR's line end
        {"\n\n\r\n", {0, 1}},
    };
    for (const auto& [bytes, offsets] : cases) {
        SourceFile file;
        file.bytes = bytes;
        std::vector<std::size_t> found;
        for (std::size_t at = nextLoneLineFeed(file, 0); at != Text::npos;
             at = nextLoneLineFeed(file, at + 1))
            found.push_back(at);
        EXPECT_EQ(found, offsets) << shownText(bytes);
    }
}

}  // namespace
}  // namespace torvel

/*
 * Checks the message table through runErrorMessage, and the location text through errors that are
 * really thrown and caught. The location test relies on where its statements stand: one raise is
 * run twice and compared with an error made on another line.
 */
#include "base/run_error.h"

#include <gtest/gtest.h>

#include <cctype>

namespace torvel {
namespace {

TEST(RunErrorMessages, AreTheSystemsTexts) {
    // The last two numbers, 1 and 255, have no entry in the table and so get the fallback text.
    const std::pair<int, const char*> cases[] = {
        {6, "Overflow"},
        {7, "Out of memory"},
        {9, "Subscript out of range"},
        {11, "Division by zero"},
        {13, "Type mismatch"},
        {14, "Out of string space"},
        {24, "Device timeout"},
        {25, "Device fault"},
        {27, "Out of paper"},
        {52, "Bad file name or number"},
        {53, "File not found"},
        {55, "File already open"},
        {57, "Device I/O error"},
        {61, "Disk full"},
        {62, "Input past end of file"},
        {64, "Bad file name"},
        {67, "Too many files"},
        {68, "Device unavailable"},
        {70, "Permission denied"},
        {71, "Disk not ready"},
        {72, "Disk-media error"},
        {75, "Path/File access error"},
        {76, "Path not found"},
        {1, "Unprintable error"},
        {255, "Unprintable error"},
    };
    for (const auto& [number, text] : cases) EXPECT_STREQ(runErrorMessage(number), text) << number;
}

TEST(RunErrorLocation, IsStableHexForTheRaisingPlace) {
    // Holds the one raise that both calls share, so that they report the same line; a raise
    // written out twice would give two locations.
    auto raiseHere = [](int number) -> RunError {
        try {
            raiseRunError(number);
        } catch (const RunError& error) {
            return error;
        }
        // Not reached while raiseRunError throws; otherwise the number 0 would fail the check for
        // 53.
        return RunError(0, std::source_location::current());
    };
    const RunError first = raiseHere(53);
    const RunError again = raiseHere(62);
    EXPECT_EQ(first.number(), 53);
    EXPECT_STREQ(first.message(), "File not found");
    const std::string location = first.location();
    ASSERT_EQ(location.size(), 9u);
    for (std::size_t i = 0; i < location.size(); ++i) {
        if (i == 4)
            EXPECT_EQ(location[i], ':');
        else
            EXPECT_TRUE(std::isdigit(location[i]) || (location[i] >= 'A' && location[i] <= 'F'))
                << location;
    }
    // The errors are 53 and 62, so equal texts show that the number takes no part in the location.
    EXPECT_EQ(first.location(), again.location());
    // Same file, so the first four digits agree and only the line can make the difference.
    EXPECT_NE(first.location(), RunError(53, std::source_location::current()).location());
}

}  // namespace
}  // namespace torvel

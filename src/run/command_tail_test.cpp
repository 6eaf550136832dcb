/*
 * Checks how arguments become a command line and how its tail is cut. Each tail case states both
 * the upper-cased and the typed result, which differ in letter case alone. Long input is covered
 * separately.
 */
#include "run/command_tail.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace torvel {
namespace {

using namespace std::string_literals;

TEST(CommandLineText, JoinsTheArgumentsWithSingleBlanks) {
    EXPECT_EQ(commandLineText({}), "");
    EXPECT_EQ(commandLineText({"res.dat"}), "res.dat");
    EXPECT_EQ(commandLineText({"res.dat", "cal.dat", "out.dat"}), "res.dat cal.dat out.dat");
    // Empty arguments still get their separators, and a blank inside an argument looks the same as
    // one between two.
    EXPECT_EQ(commandLineText({"", "a b", ""}), " a b ");
}

struct TailCase {
    std::string commandLine;
    std::string tail;   // as the run sequence splits it
    std::string typed;  // the same bytes without upper-casing
};

TEST(CommandTail, SkipsLeadingBlanksUpperCasesAndStopsAtCrOrNul) {
    // The cases include the ASCII neighbours of a to z and A to Z and bytes above 127, which must
    // stay unchanged. Trailing blanks and LF are kept; the s suffix preserves the NUL inside its
    // literal.
    const TailCase cases[] = {
        {"  res.dat cal.dat out.dat", "RES.DAT CAL.DAT OUT.DAT", "res.dat cal.dat out.dat"},
        {"\t a.dat  ", "\t A.DAT  ", "\t a.dat  "},
        {"az{`@[\x80\xe4\xff", "AZ{`@[\x80\xe4\xff", "az{`@[\x80\xe4\xff"},
        {"", "", ""},
        {"    ", "", ""},
        {"a b\rc d", "A B", "a b"},
        {"  \rx", "", ""},
        {"a\0b\rc"s, "A", "a"},
        {"x\n y", "X\n Y", "x\n y"},
    };
    for (const TailCase& c : cases) {
        EXPECT_EQ(commandTail(c.commandLine), c.tail) << c.commandLine;
        EXPECT_EQ(typedCommandTail(c.commandLine), c.typed) << c.commandLine;
    }
}

// The host passes the arguments whole: nothing is cut at 126 characters.
TEST(CommandTail, TakesALongCommandLineWhole) {
    const std::string word(200, 'w');
    const std::string line = commandLineText({word, "b", word});
    EXPECT_EQ(commandTail(line), std::string(200, 'W') + " B " + std::string(200, 'W'));
    // 200 + 1 + 1 + 1 + 200 characters, both joining blanks included.
    EXPECT_EQ(typedCommandTail(line).size(), 403u);
}

}  // namespace
}  // namespace torvel

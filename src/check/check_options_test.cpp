#include "check/check_options.h"

#include <gtest/gtest.h>

namespace torvel {
namespace {

struct Accepted {
    std::vector<Text> arguments;
    Text results;
    Text calibration;
    std::optional<Text> plot;
};

TEST(CheckOptions, FilesAndOptionsInAnyOrder) {
    const Accepted cases[] = {
        {{"r.dat", "c.dat"}, "r.dat", "c.dat", std::nullopt},
        {{"--plot", "p.svg", "r.dat", "c.dat"}, "r.dat", "c.dat", "p.svg"},
        {{"r.dat", "--plot=p.svg", "c.dat"}, "r.dat", "c.dat", "p.svg"},
        {{"r.dat", "c.dat", "--plot", "p.svg"}, "r.dat", "c.dat", "p.svg"},
        {{"--", "-r.dat", "--plot"}, "-r.dat", "--plot", std::nullopt},
        {{"-", "c.dat"}, "-", "c.dat", std::nullopt},
        // A TAB is part of a word on torvel's command line too.
        {{"r\t1.dat", "c.dat"}, "r\t1.dat", "c.dat", std::nullopt},
    };
    for (const Accepted& c : cases) {
        CheckOptions options;
        EXPECT_FALSE(parseCheckOptions(c.arguments, options)) << c.arguments[0];
        EXPECT_EQ(options.resultsName, c.results);
        EXPECT_EQ(options.calibrationName, c.calibration);
        EXPECT_EQ(options.plotName, c.plot);
    }
}

TEST(CheckOptions, HelpAndVersionWinOverEverythingElse) {
    CheckOptions help;
    EXPECT_FALSE(parseCheckOptions({"--bogus", "--help"}, help));
    EXPECT_TRUE(help.help);
    CheckOptions version;
    EXPECT_FALSE(parseCheckOptions({"r.dat", "--version"}, version));
    EXPECT_TRUE(version.version);
}

TEST(CheckOptions, UsageProblems) {
    const std::pair<std::vector<Text>, const char*> cases[] = {
        {{}, "expected two files"},
        {{"r.dat"}, "expected two files"},
        {{"r.dat", "c.dat", "x.dat"}, "expected two files"},
        {{"--bogus", "r.dat", "c.dat"}, "unknown option '--bogus'"},
        {{"r.dat", "c.dat", "--plot"}, "--plot needs a file name"},
        {{"--plot=", "r.dat", "c.dat"}, "--plot needs a file name"},
        {{"--plot=a.svg", "--plot=b.svg", "r.dat", "c.dat"}, "--plot is given twice"},
        {{"", "c.dat"}, "a file name is empty"},
        // torvel's command line would cut these names, so it would not read these files.
        {{"my results.dat", "c.dat"}, "a blank, '#' or CR"},
        {{"r.dat", "cal#2.dat"}, "a blank, '#' or CR"},
    };
    for (const auto& [arguments, expected] : cases) {
        CheckOptions options;
        const auto problem = parseCheckOptions(arguments, options);
        ASSERT_TRUE(problem) << expected;
        EXPECT_NE(problem->text.find(expected), Text::npos) << problem->text;
    }
}

}  // namespace
}  // namespace torvel

/*
 * Runs parseCheckOptions over tables of command lines: accepted ones with the fields they must
 * fill, and refused ones with a part of the message they must give. The parser returns a value
 * only for a problem, so EXPECT_FALSE on its result means that the line was accepted. Each line
 * gets a fresh CheckOptions, since the parser writes into the object it is given without resetting
 * it first.
 */
#include "check/check_options.h"

#include <gtest/gtest.h>

namespace torvel {
namespace {

// One accepted command line and what it must give. An output name that is not expected is an empty
// optional, so a name set by mistake fails the case as well.
struct Accepted {
    std::vector<Text> arguments;
    Text results;
    Text calibration;
    std::optional<Text> plot;
    std::optional<Text> flags;
    ReportFormat format;
    Grade failOn;
};

constexpr ReportFormat Plain = ReportFormat::Plain;
constexpr ReportFormat Json = ReportFormat::Json;

TEST(CheckOptions, FilesAndOptionsInAnyOrder) {
    const std::nullopt_t none = std::nullopt;
    const Grade W = Grade::Warning;
    // The row with "--" shows that words which look like options become file names after it, and
    // the row with p.SVG that the plot's name keeps its case.
    const Accepted cases[] = {
        {{"r.dat", "c.dat"}, "r.dat", "c.dat", none, none, Plain, W},
        {{"--plot", "p.svg", "r.dat", "c.dat"}, "r.dat", "c.dat", "p.svg", none, Plain, W},
        {{"r.dat", "--plot=p.SVG", "c.dat"}, "r.dat", "c.dat", "p.SVG", none, Plain, W},
        {{"r.dat", "c.dat", "--flags", "f.txt"}, "r.dat", "c.dat", none, "f.txt", Plain, W},
        {{"--format=json", "r.dat", "c.dat"}, "r.dat", "c.dat", none, none, Json, W},
        {{"--format", "text", "r.dat", "c.dat"}, "r.dat", "c.dat", none, none, Plain, W},
        {{"r.dat", "--fail-on=note", "c.dat"}, "r.dat", "c.dat", none, none, Plain, Grade::Note},
        {{"r.dat", "c.dat", "--fail-on", "error"},
         "r.dat",
         "c.dat",
         none,
         none,
         Plain,
         Grade::Error},
        {{"--", "-r.dat", "--plot"}, "-r.dat", "--plot", none, none, Plain, W},
        {{"-", "c.dat"}, "-", "c.dat", none, none, Plain, W},
        // A TAB is part of a word on torvel's command line too.
        {{"r\t1.dat", "c.dat"}, "r\t1.dat", "c.dat", none, none, Plain, W},
    };
    for (const Accepted& c : cases) {
        CheckOptions options;
        EXPECT_FALSE(parseCheckOptions(c.arguments, options)) << c.arguments[0];
        // The two names are filled in only after every other check has passed, so a refused line
        // fails here too.
        EXPECT_EQ(options.resultsName, c.results);
        EXPECT_EQ(options.calibrationName, c.calibration);
        EXPECT_EQ(options.plotName, c.plot);
        EXPECT_EQ(options.flagsName, c.flags);
        EXPECT_EQ(options.format, c.format);
        EXPECT_EQ(options.failOn, c.failOn);
    }
    CheckOptions summary;
    // No files are given here, which is an error without --summary.
    EXPECT_FALSE(parseCheckOptions({"--summary", "list.txt", "--format=json"}, summary));
    EXPECT_EQ(summary.summaryName, "list.txt");
}

TEST(CheckOptions, HelpAndVersionWinOverEverythingElse) {
    CheckOptions help;
    // The unknown option comes first, so its problem is already recorded when --help is read and
    // has to be dropped.
    EXPECT_FALSE(parseCheckOptions({"--bogus", "--help"}, help));
    EXPECT_TRUE(help.help);
    CheckOptions version;
    // A single file would otherwise be refused for the count of files.
    EXPECT_FALSE(parseCheckOptions({"r.dat", "--version"}, version));
    EXPECT_TRUE(version.version);
}

TEST(CheckOptions, UsageProblems) {
    // The name with a NUL is built with its length of 6, as a plain literal would end at the NUL
    // after "r".
    const std::pair<std::vector<Text>, const char*> cases[] = {
        {{}, "expected two files"},
        {{"r.dat"}, "expected two files"},
        {{"r.dat", "c.dat", "x.dat"}, "expected two files"},
        {{"--bogus", "r.dat", "c.dat"}, "unknown option '--bogus'"},
        {{"r.dat", "c.dat", "--plot"}, "--plot needs a value"},
        {{"--plot=", "r.dat", "c.dat"}, "--plot needs a value"},
        {{"--plot=a.svg", "--plot=b.svg", "r.dat", "c.dat"}, "--plot is given twice"},
        {{"--plot=a.png", "r.dat", "c.dat"}, "the plot's name must end in .svg, not 'a.png'"},
        {{"--flags", "a", "--flags", "b", "r.dat", "c.dat"}, "--flags is given twice"},
        {{"--format=xml", "r.dat", "c.dat"}, "--format takes text or json, not 'xml'"},
        {{"--format=json", "--format=text", "r.dat", "c.dat"}, "--format is given twice"},
        {{"--fail-on=all", "r.dat", "c.dat"}, "--fail-on takes note, warning or error"},
        {{"--summary", "l.txt", "r.dat", "c.dat"}, "--summary takes its data sets from LIST"},
        {{"--summary", "l.txt", "--plot", "p.svg"}, "--summary draws no plot"},
        {{"", "c.dat"}, "a file name is empty"},
        // torvel's command line would cut these names, so it would not read these files.
        {{"my results.dat", "c.dat"}, "a blank, '#', CR or NUL"},
        {{"r.dat", "cal#2.dat"}, "a blank, '#', CR or NUL"},
        {{"r.dat", "c\r.dat"}, "a blank, '#', CR or NUL"},
        {{Text("r\0.dat", 6), "c.dat"}, "a blank, '#', CR or NUL"},
    };
    for (const auto& [arguments, expected] : cases) {
        CheckOptions options;
        const auto problem = parseCheckOptions(arguments, options);
        // An assertion, not an expectation, because the next line reads through problem and must
        // not run when there is none.
        ASSERT_TRUE(problem) << expected;
        // The expected text may be any part of the message, so the rows leave out endings such as
        // the number of files given.
        EXPECT_NE(problem->text.find(expected), Text::npos) << problem->text;
    }
}

}  // namespace
}  // namespace torvel

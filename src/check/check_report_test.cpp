#include "check/check_report.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "check/check_inputs.h"
#include "check/check_testing.h"
#include "check/check_text_report.h"

namespace torvel {
namespace {

// The status in words follows the status and, for 0 and 1, what made it: the threshold and the
// highest grade found. The fixtures' grades are those of check_run_test.cpp.
TEST(CheckReportValue, StatusInWords) {
    struct Case {
        const char* results;
        const char* calibration;
        Grade failOn;
        int status;
        const char* words;
    };
    const Case cases[] = {
        {"clean.dat", "clean-cal.dat", Grade::Warning, CheckClean, "nothing above notes"},
        {"outside-refs.dat", "clean-cal.dat", Grade::Note, CheckFindings,
         "notes, which count since the threshold is note"},
        {"clean.dat", "clean-cal.dat", Grade::Note, CheckClean, "no findings"},
        {"clean.dat", "cal-unmatched.dat", Grade::Warning, CheckFindings,
         "warnings: traps that change the table without an error"},
        {"clean.dat", "cal-unmatched.dat", Grade::Error, CheckClean, "nothing above warnings"},
        {"missing.dat", "clean-cal.dat", Grade::Warning, CheckError,
         "torvel would stop with a run-time error"},
    };
    for (const Case& c : cases) {
        MemoryHost host = hostWith({{"clean.dat", fixture("clean.dat")},
                                    {"clean-cal.dat", fixture("clean-cal.dat")},
                                    {"outside-refs.dat", fixture("outside-refs.dat")},
                                    {"cal-unmatched.dat", fixture("cal-unmatched.dat")}});
        const CheckReport report = checkDataSet(host, c.results, c.calibration, {c.failOn});
        EXPECT_EQ(report.status, c.status) << c.results << " " << c.calibration;
        EXPECT_EQ(checkStatusText(report), c.words) << c.results << " " << c.calibration;
        EXPECT_EQ(report.torvelStatus, c.status == CheckError ? 1 : 0);
    }
}

// A file given by its contents keeps the name it came under where that names the same file on
// torvel's and torvel-check's command lines, and the report shows it as it is.
TEST(CheckInputs, ContentNames) {
    struct Case {
        Text name;
        Text stands;
    };
    const Case cases[] = {
        {"results.dat", "results.dat"},
        {"May-2026_run.txt", "May-2026_run.txt"},  // longer than 8.3: torvel takes it
        {"RUN.DAT", "RUN.DAT"},
        {"", "fallback"},
        {"-r.dat", "fallback"},         // an option of torvel-check
        {"two words.dat", "fallback"},  // two words of a command line
        {"a#b.dat", "fallback"},
        {"dir/r.dat", "fallback"},  // a path, not a name in the working directory
        {"dir\\r.dat", "fallback"},
        {"SCRN:", "fallback"},  // a device
        {"C:r.dat", "fallback"},
        {"..", "fallback"},
        {"caf\xC3\xA9.dat", "fallback"},  // the report would show its bytes escaped
        {Text(140, 'a'), "fallback"},     // longer than torvel's names may be
    };
    for (const Case& c : cases) EXPECT_EQ(contentName(c.name, "fallback"), c.stands) << c.name;
}

TEST(CheckInputs, ContentsUnderTheirNamesOrResultsDatAndCalconcDat) {
    const RunInput results{RunInput::Contents, fixture("examples/results.dat")};
    const RunInput calibration{RunInput::Contents, fixture("examples/calconc.dat")};
    struct Case {
        ContentNames given;
        Text results;
        Text calibration;
    };
    const Case cases[] = {
        {{}, "results.dat", "calconc.dat"},
        {{"day1.dat", "cal.txt"}, "day1.dat", "cal.txt"},
        {{"a b.dat", "cal.txt"}, "results.dat", "cal.txt"},
        {{"CALCONC.DAT", "a b.txt"}, "results.dat", "calconc.dat"},  // one name, by torvel's rules
        {{"same.dat", "SAME.DAT"}, "results.dat", "calconc.dat"},
    };
    for (const Case& c : cases) {
        const CheckReport report = checkInputs(results, calibration, {}, c.given);
        EXPECT_EQ(report.data.results.name, c.results);
        EXPECT_EQ(report.data.calibration.name, c.calibration);
        EXPECT_EQ(report.status, CheckClean);  // the example has notes only
        ASSERT_EQ(report.findings.list.size(), 2u);
        EXPECT_EQ(findingPlace(report.data, report.findings.list[0]),
                  c.results + " line 3, record 1");
    }
}

TEST(CheckInputs, ANameThatNoCommandLineCarriesIsRefused) {
    const RunInput calibration{RunInput::Contents, "CO2 400\r\n"};
    EXPECT_THROW(checkInputs({RunInput::Name, "two words.dat"}, calibration),
                 std::invalid_argument);
    const CheckResult refused = checkOnInputs({RunInput::Name, ""}, calibration);
    EXPECT_EQ(refused.status, CheckUsage);
    EXPECT_EQ(refused.output, "");
    EXPECT_EQ(refused.errors, "torvel-check: a file name is empty\n");
}

}  // namespace
}  // namespace torvel

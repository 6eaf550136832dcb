// The tolerances by name: --set, --settings and --ignore on the command line, a settings file's
// lines, and the settings in force in the report and the JSON.
#include "check/check_settings.h"

#include <gtest/gtest.h>

#include "check/check_options.h"
#include "check/check_run.h"
#include "check/check_testing.h"

namespace torvel {
namespace {

TEST(CheckSettings, OneSettingByItsName) {
    // '0,001' fails because parsing stops at the comma, 'inf' because it is not finite, and '1 '
    // because applySetting itself trims nothing: applySettingsFile removes the blanks before it
    // calls.
    const struct {
        Text name;
        Text value;
        std::optional<Text> problem;
    } cases[] = {
        {"leave_one_out", "0.001", std::nullopt},
        {"reference_gap", "7200", std::nullopt},
        {"temperature_min", "-40", std::nullopt},
        {"temperature_max", "1e2", std::nullopt},
        {"pressure_step", "0", "pressure_step must be above 0, not 0"},
        {"sample_near", "-0.1", "sample_near must be above 0, not -0.1"},
        {"concentration_ratio", "1", "concentration_ratio must be above 1, not 1"},
        {"leave_one_out", "0,001", "leave_one_out takes a number, not '0,001'"},
        {"leave_one_out", "", "leave_one_out takes a number, not ''"},
        {"leave_one_out", "inf", "leave_one_out takes a number, not 'inf'"},
        {"leave_one_out", "1 ", "leave_one_out takes a number, not '1 '"},
        {"leave-one-out", "1", "no tolerance is named 'leave-one-out'"},
    };
    for (const auto& c : cases) {
        CheckSettings settings;
        EXPECT_EQ(applySetting(settings, c.name, c.value), c.problem) << c.name << c.value;
    }
    // The loop above compares messages only; this part checks that the number lands in the right
    // member.
    CheckSettings settings;
    ASSERT_FALSE(applySetting(settings, "temperature_max", "1e2"));
    EXPECT_EQ(settings.temperature_max, 100);
    EXPECT_EQ(settings.temperature_min, -50);  // the others keep their defaults
}

TEST(CheckSettings, ASettingsFile) {
    CheckSettings settings;
    // The five lines cover a comment, an empty CR LF line, a comment after a value, a leading TAB
    // and a last line without a line end, which applySettingsFile reads up to bytes.size().
    EXPECT_FALSE(applySettingsFile(settings,
                                   "# the lab's gate\r\n"
                                   "\r\n"
                                   "leave_one_out = 0.001   # N2O would want less\r\n"
                                   "\treference_gap=7200\n"
                                   "reference_gap=3600"));
    EXPECT_EQ(settings.leave_one_out, 0.001);
    EXPECT_EQ(settings.reference_gap, 3600);  // a later line wins

    const struct {
        Text bytes;
        Text problem;
    } wrong[] = {
        {"leave_one_out 0.001\n", "line 1: expected NAME=VALUE, not \"leave_one_out 0.001\""},
        {"# fine\nnone=1\n", "line 2: no tolerance is named 'none'"},
        {"\n\npressure_step=x\n", "line 3: pressure_step takes a number, not 'x'"},
    };
    for (const auto& c : wrong) {
        CheckSettings unused;
        EXPECT_EQ(applySettingsFile(unused, c.bytes), c.problem);
    }
}

// Follows the command line's two steps: parseCheckOptions records the options, then checkSettings
// lays them over a base of tolerances.
TEST(CheckSettings, SetAndIgnoreOnTheCommandLine) {
    CheckOptions options;
    // Both spellings, '--set X' and '--set=X', are mixed with the file names, and --ignore is
    // given twice, once with two codes, to show that its codes add up in order.
    ASSERT_FALSE(
        parseCheckOptions({"--set", "leave_one_out=0.001", "r.dat", "--set=reference_gap=60",
                           "--ignore=long-gap,gap-limit", "--ignore", "two-references", "c.dat",
                           "--settings", "gate.txt"},
                          options));
    EXPECT_EQ(options.settingsName, "gate.txt");
    CheckSettings base;
    base.leave_one_out = 0.01;  // from a file: --set stands over it
    base.pressure_step = 0.5;
    // Three cases meet: leave_one_out is in both and --set's 0.001 replaces 0.01, reference_gap
    // comes from --set alone, and pressure_step, which no option names, keeps the base's 0.5.
    const CheckSettings settings = checkSettings(options, base);
    EXPECT_EQ(settings.leave_one_out, 0.001);
    EXPECT_EQ(settings.reference_gap, 60);
    EXPECT_EQ(settings.pressure_step, 0.5);
    EXPECT_EQ(settings.ignored, (std::vector<Text>{"long-gap", "gap-limit", "two-references"}));

    // A bare --set takes the argument after it, so in '--set r c' the 'r' is read as the setting.
    // In '--set=nothing=1' the first '=' ends the option's name and 'nothing=1' is left as
    // NAME=VALUE. A comma at the end of --ignore leaves an empty code, which is refused like an
    // unknown one.
    const struct {
        std::vector<Text> arguments;
        Text problem;
    } wrong[] = {
        {{"--set", "leave_one_out", "r", "c"}, "--set takes NAME=VALUE, not 'leave_one_out'"},
        {{"--set=nothing=1", "r", "c"}, "--set no tolerance is named 'nothing'"},
        {{"--set", "reference_gap=-1", "r", "c"}, "--set reference_gap must be above 0, not -1"},
        {{"--set", "r", "c"}, "--set takes NAME=VALUE, not 'r'"},
        {{"--ignore=long-gap,nothing", "r", "c"}, "--ignore: no finding has the code 'nothing'"},
        {{"--ignore=long-gap,", "r", "c"}, "--ignore: no finding has the code ''"},
        {{"--ignore=stops-computing", "r", "c"},
         "--ignore cannot leave out the error stops-computing"},
        {{"--settings", "a.txt", "--settings", "b.txt", "r", "c"}, "--settings is given twice"},
        {{"r", "c", "--settings"}, "--settings needs a value"},
    };
    for (const auto& c : wrong) {
        CheckOptions unused;
        const std::optional<UsageProblem> problem = parseCheckOptions(c.arguments, unused);
        ASSERT_TRUE(problem) << c.problem;
        EXPECT_EQ(problem->text, c.problem);
    }
}

// The settings file is read through the host; what is wrong with it is a usage error, and the
// tolerances in force stand in the report and the JSON.
TEST(CheckSettings, TheSettingsInForceAreShown) {
    MemoryHost host = hostWith({{"results.dat", fixture("qc-reference-off.dat")},
                                {"calconc.dat", fixture("examples/calconc.dat")},
                                {"loose.txt", "leave_one_out=0.003\r\n"},
                                {"broken.txt", "leave_one_out\r\n"}});
    const CheckResult strict = runCheck(host, {"results.dat", "calconc.dat"});
    EXPECT_EQ(strict.status, CheckFindings);
    EXPECT_NE(strict.output.find("leave_one_out=0.0005"), Text::npos);

    // With 0.003 the run is clean, and with --set's 0.002 over the same file the finding is back:
    // the fixture's residual lies between the two, and --set wins over the file.
    const CheckResult loose =
        runCheck(host, {"--settings", "loose.txt", "results.dat", "calconc.dat"});
    EXPECT_EQ(loose.status, CheckClean) << loose.output;
    // The comma pins the end of the value: without it 0.0035 would match too.
    EXPECT_NE(loose.output.find("leave_one_out=0.003,"), Text::npos);
    const CheckResult again = runCheck(host, {"--settings", "loose.txt", "--set",
                                              "leave_one_out=0.002", "results.dat", "calconc.dat"});
    EXPECT_EQ(again.status, CheckFindings);

    // Ignoring acts on the findings, not on the tolerances: the status is clean while
    // leave_one_out still stands at its default 0.0005.
    const CheckResult ignoring =
        runCheck(host, {"--format=json", "--ignore=reference-off", "results.dat", "calconc.dat"});
    EXPECT_EQ(ignoring.status, CheckClean);
    EXPECT_NE(ignoring.output.find("\"ignored\": [\n      \"reference-off\"\n    ]"), Text::npos)
        << ignoring.output;
    EXPECT_NE(ignoring.output.find("\"leave_one_out\": 0.0005,"), Text::npos);

    // A summary judges every data set by the same settings, and its JSON says them.
    host.addFile(Text(FakeDirectory) + "/list.txt", "results.dat\tcalconc.dat\n");
    // The list's name has no '/', so runSummary hands the host itself to checkDataSet, and the
    // grade of the one data set decides the status.
    EXPECT_EQ(runCheck(host, {"--summary", "list.txt"}).status, CheckFindings);
    const CheckResult summary =
        runCheck(host, {"--format=json", "--summary", "list.txt", "--settings", "loose.txt"});
    EXPECT_EQ(summary.status, CheckClean);
    EXPECT_NE(summary.output.find("\"leave_one_out\": 0.003,"), Text::npos) << summary.output;

    const CheckResult broken =
        runCheck(host, {"--settings=broken.txt", "results.dat", "calconc.dat"});
    EXPECT_EQ(broken.status, CheckUsage);
    // The CR of the file's line end is trimmed before the text is quoted, so it does not show in
    // the message.
    EXPECT_EQ(broken.errors,
              "torvel-check: the settings file broken.txt, line 1: expected NAME=VALUE, not "
              "\"leave_one_out\"\n");
    const CheckResult missing =
        runCheck(host, {"--settings=none.txt", "results.dat", "calconc.dat"});
    EXPECT_EQ(missing.status, CheckUsage);
    // rfind with position 0 can match only at the start, so this checks a prefix and leaves the
    // reason after it open.
    EXPECT_EQ(missing.errors.rfind("torvel-check: cannot read the settings file none.txt: ", 0), 0u)
        << missing.errors;
}

}  // namespace
}  // namespace torvel

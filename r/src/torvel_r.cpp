// The native half of the R package torvel: runs and checks on the library's in-process calls,
// handed back as plain R values (raw vectors, numbers, strings) that the R half makes its
// objects of.
#include <Rcpp.h>

#include <charconv>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "calibration/channel_walk.h"
#include "check/check_inputs.h"
#include "check/check_json.h"
#include "check/check_settings.h"
#include "check/check_text_report.h"
#include "check/flags_table.h"
#include "measurement/record_type.h"
#include "report/table_values.h"
#include "run/run_inputs.h"
#include "textio/files.h"
#include "textio/words.h"
#include "torvel/torvel.h"

namespace {

// Copies byte for byte, NULs included, which an R string could not carry.
Rcpp::RawVector rawOf(const std::string& bytes) {
    Rcpp::RawVector raw(bytes.size());
    std::copy(bytes.begin(), bytes.end(), raw.begin());
    return raw;
}

// Whether bytes are UTF-8: each character in its shortest form, no surrogate, at most U+10FFFF.
bool validUtf8(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const auto lead = static_cast<unsigned char>(text[at]);
        std::size_t length = 0;
        unsigned low = 0x80, high = 0xBF;  // the range of the second byte
        if (lead < 0x80) {
            length = 1;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            // C0 and C1 could only spell codes below 80h, which fit one byte, so they fall through
            // to the refusal, as does a continuation byte (80 to BF) standing where a lead should.
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            // After E0 a second byte below A0 would be a longer form than needed: E0 9F BF would
            // give U+07FF, which fits two bytes.
            low = lead == 0xE0 ? 0xA0 : 0x80;
            // After ED a second byte from A0 on would give a surrogate: ED A0 80 would be U+D800.
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            // F0 8F BF BF would give U+FFFF, which fits three bytes, so F0 needs 90 or more next.
            low = lead == 0xF0 ? 0x90 : 0x80;
            // F4 90 80 80 would already be U+110000, one past the last code.
            high = lead == 0xF4 ? 0x8F : 0xBF;
        } else {
            return false;
        }
        // A character cut off by the end of the text is refused here, before the loop below could
        // read past it.
        if (at + length > text.size()) return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto byte = static_cast<unsigned char>(text[at + k]);
            // Only the second byte has a narrowed range; the third and fourth may be anything from
            // 80 to BF.
            if (byte < (k == 1 ? low : 0x80) || byte > (k == 1 ? high : 0xBF)) return false;
        }
        at += length;
    }
    return true;
}

// Texts of the files are bytes of no code page. R strings are UTF-8 here: bytes that are valid
// UTF-8 stay (where the caller allows), any other byte from 80h on is the character of that
// code, as the JSON document has it. R strings hold no NUL, so one becomes U+FFFD.
SEXP stringOf(const std::string& bytes, bool utf8WhereValid) {
    // Decided once for the whole text: a single bad byte makes every high byte a character of its
    // own. C3 A9 alone stays one character, but C3 A9 FF becomes three.
    const bool asIs = utf8WhereValid && validUtf8(bytes);
    std::string text;
    for (const char c : bytes) {
        const unsigned char byte = static_cast<unsigned char>(c);
        // Tested first, because NUL counts as valid UTF-8 and would otherwise be copied as it is.
        if (byte == 0) {
            text += "\xEF\xBF\xBD";
        } else if (byte < 0x80 || asIs) {
            text += c;
        } else {
            // Two bytes are enough for 80 to FF: E9 gives C0 | 3 = C3 and 80 | 29 = A9, which is
            // U+00E9.
            text += static_cast<char>(0xC0 | (byte >> 6));
            text += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    // The result is a single string element, not an R vector, and nothing protects it from the
    // garbage collector yet; stringsOf stores it in its vector at once.
    return Rf_mkCharLenCE(text.data(), static_cast<int>(text.size()), CE_UTF8);
}

Rcpp::CharacterVector stringsOf(const std::vector<std::string>& texts, bool utf8WhereValid) {
    Rcpp::CharacterVector strings(texts.size());
    for (std::size_t k = 0; k < texts.size(); ++k)
        SET_STRING_ELT(strings, static_cast<R_xlen_t>(k), stringOf(texts[k], utf8WhereValid));
    return strings;
}

// The R half hands over the contents, or a name as bytes in the native encoding, which is how
// the system takes it.
torvel::RunInput inputOf(bool isName, const Rcpp::RawVector& data, const char* what) {
    torvel::RunInput input;
    input.kind = isName ? torvel::RunInput::Name : torvel::RunInput::Contents;
    input.bytes.assign(data.begin(), data.end());
    if (!isName) return input;
    // Contents have returned above, so bytes that happen to spell a device name are still accepted
    // as contents.
    const torvel::Device device = torvel::builtInDevice(input.bytes);
    if (device == torvel::Device::Keyboard || device == torvel::Device::Console)
        throw std::invalid_argument(std::string("the ") + what + " '" + input.bytes.substr(0, 5) +
                                    "' names the console's input, which a run in R does not "
                                    "read: give its contents as a raw vector instead");
    return input;
}

// The table's numbers as R takes them: times and values as doubles, a 1 or 0 a cell.
struct Table {
    std::vector<std::string> names;
    // Doubles hold whole numbers exactly up to 2^53; R has no 64-bit integer of its own.
    std::vector<double> times;
    std::vector<double> values;
    std::vector<int> held;
};

// Reads the numbers back from the text of the output file, with the run's data beside it to tell
// which cells were computed.
Table readTable(const std::string& text, const torvel::Run& run) {
    const torvel::TableValues read = torvel::readTableValues(text, run);
    Table table;
    table.names = read.names;
    table.times.assign(read.times.begin(), read.times.end());
    table.values = read.values;
    for (const bool held : read.held) table.held.push_back(held ? 1 : 0);
    return table;
}

// A refusal goes back as a list with the one member "refused" instead of the usual members, so the
// R half has to look for it before using a result.
Rcpp::List refusal(const std::invalid_argument& refused) {
    return Rcpp::List::create(Rcpp::Named("refused") = std::string(refused.what()));
}

// Builds parallel columns: element k of each vector or list belongs to finding k, so each column
// must get exactly one entry per turn of the loop.
Rcpp::List findingsOf(const torvel::CheckReport& r) {
    const std::size_t n = r.findings.list.size();
    Rcpp::CharacterVector grade(n), code(n), file(n);
    Rcpp::IntegerVector line(n), record(n);
    std::vector<std::string> text, place, report;
    Rcpp::List channels(n), rows(n);
    for (std::size_t k = 0; k < n; ++k) {
        const torvel::Finding& f = r.findings.list[k];
        grade[k] = torvel::gradeName(f.grade);
        code[k] = f.code;
        file[k] = f.file == torvel::FindingFile::Results       ? Rcpp::String("results")
                  : f.file == torvel::FindingFile::Calibration ? Rcpp::String("calibration")
                                                               : Rcpp::String(NA_STRING);
        // 0 means that the finding has no line, or below no record, and becomes NA.
        line[k] = f.line != 0 ? f.line : NA_INTEGER;
        record[k] = f.record != 0 ? f.record : NA_INTEGER;
        // The full text is up to three parts joined by blanks, with empty ones left out so that no
        // double blank appears. The report also goes back separately.
        std::string all = f.text;
        if (!f.torvelReport.empty()) all += " " + f.torvelReport;
        if (!f.after.empty()) all += " " + f.after;
        text.push_back(all);
        place.push_back(torvel::findingPlace(r.data, f));
        report.push_back(f.torvelReport);
        Rcpp::IntegerVector numbers(f.channels.size());
        // Channels count from 0 in the report and from 1 in R: channel 0 is handed over as 1.
        for (std::size_t c = 0; c < f.channels.size(); ++c) numbers[c] = f.channels[c] + 1;
        channels[k] = numbers;
        // Rows go over as the finding holds them, without the shift by one that the channels get.
        rows[k] = Rcpp::IntegerVector(f.rows.begin(), f.rows.end());
    }
    return Rcpp::List::create(
        Rcpp::Named("grade") = grade, Rcpp::Named("code") = code, Rcpp::Named("file") = file,
        Rcpp::Named("line") = line, Rcpp::Named("record") = record,
        Rcpp::Named("text") = stringsOf(text, false),
        Rcpp::Named("place") = stringsOf(place, false), Rcpp::Named("channels") = channels,
        Rcpp::Named("rows") = rows, Rcpp::Named("torvel_report") = stringsOf(report, false));
}

// The flags file's cells: per channel, a column of the cells' codes joined by commas.
Rcpp::List flagsOf(const torvel::CheckReport& r) {
    std::vector<std::string> names;
    Rcpp::List columns;
    // The report holds its cells as [row][channel]; with the channel loop outside, they are turned
    // into one column per channel.
    for (int c = 0; c < r.data.channelCount(); ++c) {
        names.push_back(
            torvel::trimText(r.data.run.channels[static_cast<std::size_t>(c)].storedName()));
        std::vector<std::string> cells;
        for (std::size_t row = 0; row < r.findings.rows.size(); ++row) {
            const auto column = static_cast<std::size_t>(c);
            // A cell without codes stays an empty string; the comma is put only before a second or
            // later code.
            std::string cell;
            for (const std::string& code :
                 torvel::cellCodes(r.findings.cells[row][column], r.findings.marks[row][column]))
                cell += (cell.empty() ? "" : ",") + code;
            cells.push_back(std::move(cell));
        }
        columns.push_back(stringsOf(cells, false));
    }
    Rcpp::NumericVector times;
    // Each entry is an index into the first channel's records, whose times stand for the whole
    // row. The order matches the cells above, so times and columns line up.
    for (const int j : r.findings.rows)
        times.push_back(r.data.records(0)[static_cast<std::size_t>(j)].timeSec);
    return Rcpp::List::create(Rcpp::Named("names") = stringsOf(names, true),
                              Rcpp::Named("times") = times, Rcpp::Named("cells") = columns);
}

// The check's settings from the R half's named list, one member a setting.
// The settings as torvel-check's --set and --ignore take them; what they refuse, refused.
torvel::CheckSettings settingsOf(const Rcpp::List& given) {
    torvel::CheckSettings settings;
    // The number is cast straight to the enum, so the R half's numbering has to follow that of
    // Grade.
    settings.failOn = static_cast<torvel::Grade>(Rcpp::as<int>(given["fail_on"]));
    const Rcpp::CharacterVector tolerances = given["tolerances"];
    // An empty vector may carry no names at all, so they are asked for only when there is an
    // element.
    if (tolerances.size() > 0) {
        const Rcpp::CharacterVector names = tolerances.names();
        for (R_xlen_t k = 0; k < tolerances.size(); ++k) {
            const std::string name = Rcpp::as<std::string>(names[k]);
            const std::string value = Rcpp::as<std::string>(tolerances[k]);
            // applySetting hands back a text when it refuses; the first refusal ends the work, and
            // the settings made so far are dropped with it.
            if (const auto problem = torvel::applySetting(settings, name, value))
                throw std::invalid_argument(*problem);
        }
    }
    for (const std::string& code : Rcpp::as<std::vector<std::string>>(given["ignore"])) {
        switch (torvel::ignoreCode(settings, code)) {
            case torvel::IgnoreProblem::NoSuchCode:
                throw std::invalid_argument("no finding has the code '" + code + "'");
            case torvel::IgnoreProblem::AnError:
                throw std::invalid_argument(
                    "an error cannot be ignored, since torvel stops all the same: " + code);
            case torvel::IgnoreProblem::None:
                break;
        }
    }
    return settings;
}

}  // namespace

// [[Rcpp::export(.run_native)]]
Rcpp::List runNative(bool resultsIsName, Rcpp::RawVector results, bool calibrationIsName,
                     Rcpp::RawVector calibration) {
    // Declared outside the try block because the list below is built from them after it.
    torvel::InputRun data;
    Table table;
    try {
        // The inputs are converted inside the try block, so that a console device or an unusable
        // name comes back as a refusal, not as an R error.
        data = torvel::runInputs(inputOf(resultsIsName, results, "results file"),
                                 inputOf(calibrationIsName, calibration, "calibration file"));
        table = readTable(data.outcome.output, data.run);
    } catch (const std::invalid_argument& refused) {
        return refusal(refused);
    }
    const torvel::RunOutcome& o = data.outcome;
    // Console and table go as raw vectors to keep their exact bytes. Channel names may stay UTF-8,
    // while the error report is always taken byte by character.
    return Rcpp::List::create(
        Rcpp::Named("status") = o.status, Rcpp::Named("console") = rawOf(o.console),
        Rcpp::Named("table") = rawOf(o.output), Rcpp::Named("error_number") = o.errorNumber,
        Rcpp::Named("error_message") = o.errorMessage,
        Rcpp::Named("error_report") = stringsOf({o.errorReport}, false),
        Rcpp::Named("reference_day") = static_cast<int>(data.run.referenceDay),
        Rcpp::Named("names") = stringsOf(table.names, true), Rcpp::Named("times") = table.times,
        Rcpp::Named("values") = table.values, Rcpp::Named("held") = table.held);
}

// [[Rcpp::export(.check_native)]]
Rcpp::List checkNative(bool resultsIsName, Rcpp::RawVector results, bool calibrationIsName,
                       Rcpp::RawVector calibration, Rcpp::List settings) {
    torvel::CheckReport r;
    try {
        // The settings are read inside the try block too, so a bad tolerance or code is refused in
        // the same way as a bad input.
        r = torvel::checkInputs(inputOf(resultsIsName, results, "results file"),
                                inputOf(calibrationIsName, calibration, "calibration file"),
                                settingsOf(settings));
    } catch (const std::invalid_argument& refused) {
        return refusal(refused);
    }
    // The flags are NULL when the check computed no cells. The JSON document keeps its bytes when
    // they are valid UTF-8, so its characters are not encoded a second time.
    return Rcpp::List::create(
        Rcpp::Named("status") = r.status,
        Rcpp::Named("status_text") = stringsOf({torvel::checkStatusText(r)}, false),
        Rcpp::Named("torvel_status") = r.torvelStatus, Rcpp::Named("findings") = findingsOf(r),
        Rcpp::Named("flags") =
            r.findings.computed ? Rcpp::RObject(flagsOf(r)) : Rcpp::RObject(R_NilValue),
        Rcpp::Named("document") = stringsOf({torvel::checkJson(r)}, true));
}

// [[Rcpp::export(.version_native)]]
std::string versionNative() {
    return TORVEL_VERSION;
}

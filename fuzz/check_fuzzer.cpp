// torvel-check on arbitrary results and calibration bytes, through every renderer: the command
// line on an in-memory host (the report, the plot and the flags file it writes, a summary of the
// data set) and the library (checkInputs and each renderer of its report), against torvel's own
// run in-process on the same two files.
//
// Input: a byte of options, the results file, "@@@@", the calibration file (without the
// separator the calibration file is empty). Of the options byte, bits 0-1 choose --fail-on (none,
// note, warning, error) and bit 2 --format=json.
//
// It checks that the command line and the library give the same report and files; that the JSON
// is strict JSON of the schema's shape, with the report's status, counts and grade and, where
// torvel writes a table, its header and cell texts; that the check's status agrees with torvel's
// (torvel 1 exactly where the check finds an error and ends with 3, and the error's report line
// is torvel's), that the flags file has the table's lines, cells and header; that the plot is
// well-formed XML; and that the text report is printable on one line a line.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "check/check_inputs.h"
#include "check/check_json.h"
#include "check/check_options.h"
#include "check/check_report.h"
#include "check/check_run.h"
#include "check/check_summary.h"
#include "check/check_text_report.h"
#include "check/drift_plot.h"
#include "check/flags_table.h"
#include "fuzz/fuzz_checks.h"
#include "fuzz/strict_json.h"
#include "host/memory_host.h"
#include "measurement/run.h"
#include "run/run_sequence.h"

namespace {

using namespace torvel;
using fuzz::check;
using fuzz::JsonValue;

// The first occurrence splits the input, so the results file cannot hold these four bytes, while
// the calibration file can. The input "ab@@@@@x" after the options byte gives the results "ab" and
// the calibration "@x".
constexpr std::string_view Separator = "@@@@";
// The files are stored and read back under this prefix but named on the command lines without it,
// so it has to stay the directory in which the in-memory host looks up a bare name.
const std::string Directory = "/home/user/";
// These names also go unquoted into the tab-separated list file of checkSummary and are compared
// with cells of its output, so a tab or a line end in one of them would break the list and the
// split.
const Text ResultsName = "results.dat";
const Text CalibrationName = "calconc.dat";
const Text PlotName = "drift.svg";
const Text FlagsName = "flags.txt";
const Text ListName = "list.txt";

// ---- the JSON document's shape, as docs/torvel-check.schema.json gives it ----

using Shape = void (*)(const JsonValue&);

bool isKind(const JsonValue& v, JsonValue::Kind kind) {
    return v.kind == kind;
}
// Integer and Number are separate kinds: a value that the reader marks as Number fails here even
// if it is whole.
void integer(const JsonValue& v) {
    check(isKind(v, JsonValue::Integer), "JSON: an integer expected");
}
void count(const JsonValue& v) {
    integer(v);
    check(v.number >= 0, "JSON: a count below 0");
}
// Lines, records and rows are numbered from 1, so a 0 left over from an unset position is caught.
// A member that may have no position is wrapped in orNull instead.
void line(const JsonValue& v) {
    integer(v);
    check(v.number >= 1, "JSON: a line, record or row below 1");
}
void channelNumber(const JsonValue& v) {
    integer(v);
    check(v.number >= 1 && v.number <= 6, "JSON: a channel number outside 1 to 6");
}
// Both kinds pass, because a measured value may happen to be written without a fraction.
void number(const JsonValue& v) {
    check(isKind(v, JsonValue::Integer) || isKind(v, JsonValue::Number), "JSON: a number expected");
}
void string(const JsonValue& v) {
    check(isKind(v, JsonValue::String), "JSON: a string expected");
}
void boolean(const JsonValue& v) {
    check(isKind(v, JsonValue::Boolean), "JSON: a boolean expected");
}
// The inner shape is a template argument, not a captured value, so that orNull<line> is itself a
// plain function that fits the Shape pointer of Member. arrayOf works the same way, and the two
// can be nested.
template <Shape shape>
void orNull(const JsonValue& v) {
    if (!isKind(v, JsonValue::Null)) shape(v);
}
template <Shape item>
void arrayOf(const JsonValue& v) {
    // An empty array passes. Shapes that need at least one element, such as cell and table, test
    // for it themselves after object has returned.
    check(isKind(v, JsonValue::Array), "JSON: an array expected");
    for (const JsonValue& element : v.items) item(element);
}
// The comparison is exact, including case. The value has to be of the kind String, which is why
// checkFlags sets the kind by hand on the value it builds from a flags cell.
void oneOf(const JsonValue& v, std::initializer_list<const char*> words, const char* what) {
    string(v);
    for (const char* word : words)
        if (v.text == word) return;
    check(false, what);
}
void grade(const JsonValue& v) {
    oneOf(v, {"error", "warning", "note"}, "JSON: not a grade");
}
void status(const JsonValue& v) {
    integer(v);
    check(v.number == 0 || v.number == 1 || v.number == 2 || v.number == 3,
          "JSON: a status other than 0 to 3");
}
void torvelStatus(const JsonValue& v) {
    integer(v);
    check(v.number == 0 || v.number == 1, "JSON: a torvel status other than 0 or 1");
}
// A change of JsonVersion passes here without an edit, but the member lists below describe one
// shape and have to change along with it.
void version(const JsonValue& v) {
    integer(v);
    check(v.number == JsonVersion, "JSON: not the shape's version");
}

// Every member of the schema's objects is required and no other is allowed.
struct Member {
    const char* name;
    // Called with the member's value once the name has been found.
    Shape shape;
};
// Equal sizes plus every listed name found make the member sets equal. With error, warning and
// note listed, an object holding these and a fourth member fails on the size; one holding error,
// warning and another name has the right size but fails on the lookup of note. The names in a list
// must therefore differ from each other.
void object(const JsonValue& v, std::initializer_list<Member> members) {
    check(isKind(v, JsonValue::Object), "JSON: an object expected");
    check(v.members.size() == members.size(), "JSON: an object with members of no schema",
          static_cast<long long>(v.members.size()));
    for (const Member& m : members) {
        const JsonValue* found = v.member(m.name);
        // The next line dereferences the pointer, so it relies on check not returning when its
        // condition is false. The same holds for the lookups and indexing guarded by check in the
        // rest of the code.
        check(found != nullptr, "JSON: a required member is missing");
        m.shape(*found);
    }
}

void counts(const JsonValue& v) {
    object(v, {{"error", count}, {"warning", count}, {"note", count}});
}
void sourceFile(const JsonValue& v) {
    object(v, {{"name", string}, {"bytes", count}, {"read_whole", boolean}});
}
void gap(const JsonValue& v) {
    object(v, {{"seconds", integer}, {"from_line", line}, {"to_line", line}});
}
void leftOut(const JsonValue& v) {
    object(v, {{"line", line},
               {"time", integer},
               {"computed", boolean},
               {"concentration", orNull<number>},
               {"difference", orNull<number>},
               {"fault", orNull<string>}});
}
void channel(const JsonValue& v) {
    object(v, {{"number", channelNumber},
               {"name", string},
               {"records", count},
               {"references", count},
               {"samples", count},
               {"other_types", count},
               {"first_time", orNull<integer>},
               {"last_time", orNull<integer>},
               {"time_goes_back_at_line", orNull<line>},
               {"reference_concentration", number},
               {"reference_concentration_text", string},
               {"calibration_line", orNull<line>},
               {"computed", count},
               {"before_first_reference", count},
               {"after_last_reference", count},
               {"reference_lines", arrayOf<line>},
               {"longest_gap", orNull<gap>},
               {"long_gaps", arrayOf<gap>},
               {"leave_one_out", arrayOf<leftOut>},
               {"leave_one_out_largest", orNull<number>},
               {"leave_one_out_median", orNull<number>}});
}
void entry(const JsonValue& v) {
    object(v, {{"line", line},
               {"item", string},
               {"name", string},
               {"value_text", orNull<string>},
               {"value", orNull<number>},
               {"channels", arrayOf<channelNumber>}});
}
// The vocabulary is shared by the JSON cells and the cells of the flags file. The first seven
// words are the kinds, one of which checkFlags demands at the start of each cell; the others are
// marks that can follow it. A new flag has to be added here or reports that use it fail.
void flag(const JsonValue& v) {
    oneOf(v,
          {"computed", "zero", "no-calibration", "reference", "before-first", "after-last",
           "no-record", "mispaired", "long-gap", "extrapolated", "shifted", "implausible", "step",
           "far", "reference-off", "drift", "like-reference"},
          "JSON: not a cell flag");
}
void cell(const JsonValue& v) {
    object(v, {{"text", string}, {"value", number}, {"flags", arrayOf<flag>}});
    // object has just shown that the member exists and is an array, so the pointer can be used
    // without a test.
    check(!v.member("flags")->items.empty(), "JSON: a cell without flags");
}
void row(const JsonValue& v) {
    object(v, {{"row", line},
               {"line", line},
               {"record", line},
               {"time", integer},
               {"cells", arrayOf<cell>}});
}
void table(const JsonValue& v) {
    object(v, {{"header", arrayOf<string>}, {"rows", arrayOf<row>}});
    // Rows may be empty, the header may not: checkReportJson takes at least one line of torvel's
    // table as the header.
    check(!v.member("header")->items.empty(), "JSON: a table without a header");
}
// A closed list, used both for the findings and for the ignored codes in the settings. A code
// added to the check has to be added here too, otherwise the first input that triggers it is
// reported as a defect.
void code(const JsonValue& v) {
    oneOf(v,
          {"cannot-open",
           "bad-file-name",
           "stops-in-header",
           "stops-in-record",
           "stops-in-entry",
           "stops-computing",
           "lf-line-end",
           "ctrl-z",
           "empty-line",
           "tab-in-record",
           "line-end-comma",
           "record-inside-line",
           "name-cut",
           "duplicate-name",
           "day-shift",
           "unnamed-channel",
           "other-record-type",
           "time-back",
           "no-records",
           "files-swapped",
           "tab-separator",
           "comma-separator",
           "decimal-comma",
           "no-value",
           "unmatched-entry",
           "named-again",
           "zero-value",
           "uncalibrated-channel",
           "no-references",
           "one-reference",
           "long-gap",
           "unequal-records",
           "mispaired",
           "before-first-reference",
           "after-last-reference",
           "two-references",
           "gap-limit",
           "pressure-not-positive",
           "temperature-implausible",
           "signal-not-positive",
           "pressure-step",
           "temperature-step",
           "concentration-not-positive",
           "concentration-far",
           "reference-off",
           "reference-drift",
           "sample-like-reference"},
          "JSON: not a finding code");
}
void tolerances(const JsonValue& v) {
    object(v, {{"temperature_min", number},
               {"temperature_max", number},
               {"pressure_step", number},
               {"temperature_step", number},
               {"concentration_ratio", number},
               {"leave_one_out", number},
               {"reference_drift", number},
               {"reference_gap", number},
               {"sample_near", number},
               {"sample_apart", number}});
}
// fail_on has to be a grade and not null, so the document must name the grade in force even when
// the options byte chose no --fail-on.
void settings(const JsonValue& v) {
    object(v, {{"fail_on", grade}, {"tolerances", tolerances}, {"ignored", arrayOf<code>}});
}
// oneOf takes the words as arguments and so is no Shape that orNull could wrap; the null case is
// tested by hand.
void findingFile(const JsonValue& v) {
    if (!isKind(v, JsonValue::Null))
        oneOf(v, {"results", "calibration"},
              "JSON: a finding's file neither results nor calibration");
}
void finding(const JsonValue& v) {
    object(v, {{"grade", grade},
               {"code", code},
               {"file", findingFile},
               {"line", orNull<line>},
               {"record", orNull<line>},
               {"place", string},
               {"channels", arrayOf<channelNumber>},
               {"rows", arrayOf<line>},
               {"text", string},
               {"torvel_report", orNull<string>}});
}
// Once this has returned, checkReportJson can follow member pointers and read numbers and texts
// without testing for absence or kind. Agreement between members, such as counts with findings, is
// not a matter of shape and is checked there.
void report(const JsonValue& v) {
    object(v, {{"torvel_check", version},
               {"results_file", sourceFile},
               {"calibration_file", sourceFile},
               {"reference_day", orNull<integer>},
               {"channels", arrayOf<channel>},
               {"entries", arrayOf<entry>},
               {"table", orNull<table>},
               {"settings", settings},
               {"findings", arrayOf<finding>},
               {"counts", counts},
               {"grade", orNull<grade>},
               {"torvel_status", torvelStatus},
               {"status_text", string},
               {"status", status}});
    // The same bound as in channelNumber.
    check(v.member("channels")->items.size() <= 6, "JSON: more than six channels");
}
void dataSetLine(const JsonValue& v) {
    object(v, {{"results", string},
               {"calibration", string},
               {"grade", orNull<grade>},
               {"counts", counts},
               {"torvel_status", torvelStatus},
               {"status", status}});
}
// The settings have the same shape as in the single report; each data set is reduced to its names,
// grade, counts and statuses.
void summary(const JsonValue& v) {
    object(v, {{"torvel_check", version},
               {"settings", settings},
               {"data_sets", arrayOf<dataSetLine>},
               {"grade", orNull<grade>},
               {"status", status}});
}

JsonValue parsed(const Text& document) {
    fuzz::JsonReader reader(document);
    std::optional<JsonValue> value = reader.read();
    // The reader's reason and offset are printed before the defect is raised, since the defect's
    // own message carries the offset but not the reason. The dereference at the end relies on
    // defect not returning.
    if (!value) {
        std::fprintf(stderr, "JSON: %s at byte %zu\n", reader.error(), reader.offset());
        fuzz::defect("the JSON is not valid JSON", static_cast<long long>(reader.offset()));
    }
    return *value;
}

// ---- texts ----

// The lines of a text whose every line ends with CR LF.
std::vector<std::string> crlfLines(const std::string& text, const char* what) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find("\r\n", at);
        // A rest without CR LF fails, so "a\r\nb\r\n" gives "a" and "b" while "a\r\nb" is a
        // defect. A lone CR or LF stays inside its line, and an empty text gives no lines at all.
        check(end != std::string::npos, what);
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

// Gives one part more than there are separators: "a,,b" has three parts with an empty one in the
// middle, and an empty text has one empty part. Callers can therefore read part 0 without a test,
// and a separator at the end shows as an empty last part.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t at = 0;
    for (;;) {
        const std::size_t end = text.find(separator, at);
        // Without a further separator npos itself is passed as the length, which takes the rest of
        // the text; subtracting from npos is avoided.
        parts.push_back(text.substr(at, end == std::string::npos ? end : end - at));
        if (end == std::string::npos) return parts;
        at = end + 1;
    }
}

// ASCII letters, a narrower set than XML allows. A plot with other letters in its tag or attribute
// names would need this widened.
bool isNameStart(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':';
}
bool isNameChar(char c) {
    return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// A character that XML 1.0 can hold, raw or as a reference.
bool isXmlChar(unsigned long code) {
    // Leaves out zero and the other control characters, the surrogates D800h to DFFFh, and FFFEh
    // and FFFFh.
    return code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF) ||
           (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
}

// Character data or an attribute value up to `end`: no '<', no control character, and every '&'
// begins a reference to a character XML can hold.
void checkXmlText(const std::string& text, std::size_t from, std::size_t end) {
    for (std::size_t at = from; at < end; ++at) {
        // checkSvg ends a stretch of text at the next '<', so for text this cannot fail; it
        // matters for attribute values, which run up to their closing quote.
        check(text[at] != '<', "SVG: a '<' in text or an attribute", static_cast<long long>(at));
        // The cast keeps bytes from 80h on from counting as negative and thus as below 20h. Of the
        // bytes below 20h, tab, LF and CR pass.
        check(static_cast<unsigned char>(text[at]) >= 0x20 ||
                  isXmlChar(static_cast<unsigned char>(text[at])),
              "SVG: a control character, which XML cannot hold", static_cast<long long>(at));
        if (text[at] != '&') continue;
        const std::size_t semicolon = text.find(';', at);
        // The ';' has to lie before `end`, otherwise an '&' in an attribute value could borrow one
        // from the markup after the closing quote.
        check(semicolon != std::string::npos && semicolon < end, "SVG: an '&' without its ';'",
              static_cast<long long>(at));
        const std::string name = text.substr(at + 1, semicolon - at - 1);
        bool known =
            name == "amp" || name == "lt" || name == "gt" || name == "quot" || name == "apos";
        // The size test makes name[1] readable; a bare "&#;" stays unknown.
        if (!known && name.size() > 1 && name[0] == '#') {
            // XML takes a small x alone as the hexadecimal mark. With "&#X41;" the X counts as a
            // digit and is refused below.
            const bool hex = name[1] == 'x';
            const std::string digits = name.substr(hex ? 2 : 1);
            // The tests run from left to right, so std::stoul sees nothing but digits of its base,
            // and at most eight, which fit an unsigned long of 32 bits: it cannot throw. "#x41"
            // gives the digits 41, code 65, and passes; "#0" converts but is no character that XML
            // can hold.
            known = !digits.empty() && digits.size() <= 8 &&
                    digits.find_first_not_of(hex ? "0123456789abcdefABCDEF" : "0123456789") ==
                        std::string::npos &&
                    isXmlChar(std::stoul(digits, nullptr, hex ? 16 : 10));
        }
        check(known, "SVG: an unknown reference", static_cast<long long>(at));
        // Goes on after the reference; the loop's increment steps over the ';'.
        at = semicolon;
    }
}

// Well-formed XML with one root element svg: tags nest and close by name, attributes are quoted
// and named once, text escapes '<' and '&'. Comments and a declaration are passed over.
void checkSvg(const std::string& svg) {
    // The names of the elements entered and not yet closed, innermost last. Empty means that the
    // position is outside the root, before or after it.
    std::vector<std::string> open;
    bool rootSeen = false;
    std::size_t at = 0;
    while (at < svg.size()) {
        // Each round takes the text up to the next '<' and then one piece of markup, and leaves
        // `at` just behind it.
        const std::size_t lt = svg.find('<', at);
        const std::size_t textEnd = lt == std::string::npos ? svg.size() : lt;
        checkXmlText(svg, at, textEnd);
        // Outside the root just blanks may stand. The search runs from `at` and may find the '<'
        // itself or nothing (npos); both are at or past textEnd and pass.
        if (open.empty())
            check(svg.find_first_not_of(" \t\r\n", at) >= textEnd, "SVG: text outside the root");
        if (lt == std::string::npos) break;
        // compare stops at the end of the string, so a '<' as the last byte is no overrun. Other
        // markup that begins with "<!", such as a document type, is not passed over: it falls
        // through to the tag branch and fails there, '!' being no start of a name.
        if (svg.compare(lt, 4, "<!--") == 0 || svg.compare(lt, 2, "<?") == 0) {
            const bool comment = svg[lt + 1] == '!';
            const std::size_t close = svg.find(comment ? "-->" : "?>", lt + 2);
            check(close != std::string::npos, "SVG: a comment or declaration without its end");
            at = close + (comment ? 3 : 2);
            continue;
        }
        const bool closing = svg.compare(lt, 2, "</") == 0;
        // From here `p` is the reading position inside the tag, and `at` stays behind until the
        // tag has been read whole.
        std::size_t p = lt + (closing ? 2 : 1);
        const std::size_t nameStart = p;
        check(p < svg.size() && isNameStart(svg[p]), "SVG: a tag without a name",
              static_cast<long long>(lt));
        while (p < svg.size() && isNameChar(svg[p])) ++p;
        const std::string name = svg.substr(nameStart, p - nameStart);
        if (closing) {
            while (p < svg.size() && svg[p] == ' ') ++p;
            check(p < svg.size() && svg[p] == '>', "SVG: a closing tag without its '>'");
            // The test for an empty stack has to come first, as back() on an empty vector is
            // undefined. "<a><b></a>" fails here, because b is the innermost open element.
            check(!open.empty() && open.back() == name, "SVG: a closing tag of another element",
                  static_cast<long long>(lt));
            open.pop_back();
            at = p + 1;
            continue;
        }
        // With the root closed the stack is empty but rootSeen stays set, so "<svg/><svg/>" fails
        // at the second tag.
        check(!rootSeen || !open.empty(), "SVG: a second root element");
        if (open.empty()) check(name == "svg", "SVG: the root element is not svg");
        rootSeen = true;
        std::vector<std::string> attributes;
        for (;;) {
            // Remembers where the tag name or the last value ended. If no blank is skipped `p`
            // stays equal to it, and an attribute that follows directly, as in a="1"b="2", is
            // refused.
            const std::size_t before = p;
            while (p < svg.size() && (svg[p] == ' ' || svg[p] == '\n' || svg[p] == '\t')) ++p;
            check(p < svg.size(), "SVG: a tag without its end");
            // The end of the tag is looked for before the blank is demanded, so "<g>" and "<g >"
            // both pass. A '/' without '>' is not an end and fails as a name in the next check.
            if (svg[p] == '>' || svg.compare(p, 2, "/>") == 0) break;
            check(p > before && isNameStart(svg[p]), "SVG: an attribute without a blank or name",
                  static_cast<long long>(p));
            const std::size_t attributeStart = p;
            while (p < svg.size() && isNameChar(svg[p])) ++p;
            const std::string attribute = svg.substr(attributeStart, p - attributeStart);
            for (const std::string& seen : attributes)
                check(seen != attribute, "SVG: an attribute given twice");
            attributes.push_back(attribute);
            // The bound is on p + 1 because the quote after '=' is read as well.
            check(p + 1 < svg.size() && svg[p] == '=' && (svg[p + 1] == '"' || svg[p + 1] == '\''),
                  "SVG: an attribute without a quoted value", static_cast<long long>(p));
            // The value ends at the same kind of quote that opened it, so the other kind may stand
            // inside it.
            const std::size_t close = svg.find(svg[p + 1], p + 2);
            check(close != std::string::npos, "SVG: an attribute value without its end");
            checkXmlText(svg, p + 2, close);
            p = close + 1;
        }
        // An element that closes itself is not pushed, since no closing tag will come to pop it,
        // and its "/>" is one byte longer to step over.
        const bool empty = svg[p] == '/';
        if (!empty) open.push_back(name);
        at = p + (empty ? 2 : 1);
    }
    // An empty text, or one of nothing but comments, ends up here with rootSeen unset and fails.
    check(rootSeen && open.empty(), "SVG: elements left open, or none");
}

// Valid UTF-8 (the plot stands a byte from 80h on for the character of the same code).
void checkUtf8(const std::string& text, const char* what) {
    // The text is wrapped as a JSON string so that the strict JSON reader judges its encoding and
    // no second UTF-8 decoder is needed.
    std::string quoted = "\"";
    for (char c : text)
        // Only the bytes' encoding is in question here: controls and quotes go escaped.
        if (static_cast<unsigned char>(c) < 0x20 || c == '"' || c == '\\')
            quoted += "\\u0020";
        else
            quoted += c;
    quoted += "\"";
    fuzz::JsonReader reader(quoted);
    // The offset counts in the quoted copy, not in the text: the opening quote adds one byte
    // before it, and each byte replaced by an escape adds five more.
    check(reader.read().has_value(), what, static_cast<long long>(reader.offset()));
}

// A JSON string as the file's bytes: each character stands for the byte of its code (at most FFh).
std::string fileBytes(const std::string& utf8) {
    std::string bytes;
    for (std::size_t at = 0; at < utf8.size(); ++at) {
        const auto lead = static_cast<unsigned char>(utf8[at]);
        if (lead < 0x80) {
            bytes += static_cast<char>(lead);
            continue;
        }
        // C2h and C3h lead the two-byte characters 80h to FFh; a higher lead byte means a
        // character that no single byte of a file can stand for.
        check((lead == 0xC2 || lead == 0xC3) && at + 1 < utf8.size(),
              "JSON: a character beyond FFh in a text of the files");
        // The lead's low two bits become the top of the byte and the next byte's low six bits the
        // rest: C3h A9h gives C0h | 29h = E9h. The increment consumes the second byte, which is
        // taken to be a continuation byte because the JSON has been read as valid before.
        bytes += static_cast<char>((lead & 0x03) << 6 | (utf8[++at] & 0x3F));
    }
    return bytes;
}

// ---- the run and the check ----

struct TorvelRun {
    // runCommand's status; checkStatuses demands that it is 0 or 1.
    int status = 0;
    // The bytes of the table file. They are compared where the status is 0 and not looked at
    // otherwise.
    std::string table;
    // Everything torvel wrote to the console. checkStatuses compares it whole, so after a run-time
    // error an extra line is a difference too.
    std::string console;
};

TorvelRun runTorvel(const std::string& results, const std::string& calibration) {
    // Each run gets a host and a Run of its own, so nothing is carried over from an earlier input
    // or from the check's runs, and the same input gives the same result again.
    MemoryHost host;
    host.addFile(Directory + ResultsName, results);
    host.addFile(Directory + CalibrationName, calibration);
    Run run;
    TorvelRun outcome;
    outcome.status = runCommand(host, run, {ResultsName, CalibrationName, "table.txt"}).status;
    outcome.table = host.contentOf(Directory + "table.txt");
    outcome.console = host.console;
    return outcome;
}

// Choice 6 is binary 110: the low two bits are 2, which gives --fail-on=warning, and bit 2 adds
// --format=json. The five higher bits are ignored, so 14 gives the same words.
std::vector<Text> optionWords(unsigned char choice) {
    std::vector<Text> words;
    // Indexed by bits 0-1. The null entry adds no word, which exercises the default grade.
    constexpr const char* failOn[] = {nullptr, "--fail-on=note", "--fail-on=warning",
                                      "--fail-on=error"};
    if (failOn[choice & 3]) words.push_back(failOn[choice & 3]);
    if (choice & 4) words.push_back("--format=json");
    return words;
}

// Stricter than plain text: tab, CR, 7Fh and all bytes from 80h on fail as well, so names and
// values quoted from the input files have to be escaped by the report.
void checkTextReport(const Text& text) {
    check(!text.empty() && text.back() == '\n', "the text report does not end with a line end");
    for (std::size_t at = 0; at < text.size(); ++at) {
        const auto c = static_cast<unsigned char>(text[at]);
        check(c == '\n' || (c >= 0x20 && c < 0x7F), "the text report holds a byte unescaped",
              static_cast<long long>(at));
    }
}

// The flags file against torvel's table: the same lines, header and times, as many cells a line,
// each cell the codes of its kind and marks.
// rows: the table's rows. A channel name may hold CR LF, so the header can take several lines.
void checkFlags(const Text& flags, const TorvelRun& torvel, std::size_t rows) {
    const auto flagLines = crlfLines(flags, "the flags file has a line without CR LF");
    const auto tableLines = crlfLines(torvel.table, "torvel's table has a line without CR LF");
    check(flagLines.size() == tableLines.size(), "the flags file has not the table's lines",
          static_cast<long long>(flagLines.size()));
    // Besides demanding a header line, this keeps the subtraction below from wrapping around. With
    // one CR LF inside a channel name and three rows there are five lines, and the header takes
    // two.
    check(flagLines.size() > rows, "the flags file has no header",
          static_cast<long long>(flagLines.size()));
    const std::size_t header = flagLines.size() - rows;
    for (std::size_t l = 0; l < header; ++l)
        check(flagLines[l] == tableLines[l], "the flags file has not the table's header",
              static_cast<long long>(l));
    for (std::size_t l = header; l < flagLines.size(); ++l) {
        const auto flagCells = split(flagLines[l], '\t');
        const auto tableCells = split(tableLines[l], '\t');
        check(flagCells.size() == tableCells.size(), "a flags line has not the table's cells",
              static_cast<long long>(l));
        // Cell 0 is the time and is copied from the table as it stands; the codes begin at cell 1.
        check(flagCells[0] == tableCells[0], "a flags line has not the table's time",
              static_cast<long long>(l));
        for (std::size_t c = 1; c < flagCells.size(); ++c) {
            // The cell "reference,drift" passes: its first code is a kind and both are known
            // flags. "drift,reference" has the same codes but fails, as a mark stands first.
            const auto codes = split(flagCells[c], ',');
            // Carries the code as a JSON string, so that oneOf and flag can judge the flags file's
            // words with the list used for the JSON.
            JsonValue first;
            first.kind = JsonValue::String;
            first.text = codes[0];
            oneOf(first,
                  {"computed", "zero", "no-calibration", "reference", "before-first", "after-last",
                   "no-record"},
                  "a flags cell does not begin with its kind");
            for (const std::string& code : codes) {
                first.text = code;
                flag(first);
            }
        }
    }
}

// The report's JSON against the report and torvel's run.
void checkReportJson(const JsonValue& json, const CheckReport& checked, const TorvelRun& torvel,
                     const Text& flags) {
    // Has to come first: the lines below use members without testing that they exist.
    report(json);
    check(json.member("status")->number == checked.status, "JSON: not the report's status");
    check(json.member("torvel_status")->number == torvel.status, "JSON: not torvel's status");
    // The names are turned back into bytes, as the JSON holds each byte of a text from the files
    // as the character of the same code.
    check(fileBytes(json.member("results_file")->member("name")->text) == ResultsName &&
              fileBytes(json.member("calibration_file")->member("name")->text) == CalibrationName,
          "JSON: not the files' names");
    // The counts are the findings', the grade the highest of them.
    int found[3] = {0, 0, 0};
    // In rising order, so that the index serves as the rank and the greatest index is the highest
    // grade.
    const char* names[3] = {"note", "warning", "error"};
    int highest = -1;
    for (const JsonValue& f : json.member("findings")->items)
        for (int g = 0; g < 3; ++g)
            if (f.member("grade")->text == names[g]) {
                ++found[g];
                highest = std::max(highest, g);
            }
    for (int g = 0; g < 3; ++g)
        check(json.member("counts")->member(names[g])->number == found[g],
              "JSON: counts that are not the findings'", g);
    const JsonValue& gradeValue = *json.member("grade");
    // The case without findings is split off first; names[-1] would be read otherwise.
    check(highest < 0 ? isKind(gradeValue, JsonValue::Null) : gradeValue.text == names[highest],
          "JSON: a grade that is not the findings' highest");

    const JsonValue& tableValue = *json.member("table");
    check(isKind(tableValue, JsonValue::Null) == (torvel.status != 0),
          "JSON: a table where torvel writes none, or none where it does");
    // Without a table there is nothing more to compare, and the flags text may be empty.
    if (torvel.status != 0) return;
    const auto tableLines = crlfLines(torvel.table, "torvel's table has a line without CR LF");
    // Indexing these lines and their cells with the table's positions relies on checkFlags, which
    // has run before and shown that both files have the same lines and the same cells in each row.
    const auto flagLines = crlfLines(flags, "the flags file has a line without CR LF");
    std::string header;
    for (const JsonValue& name : tableValue.member("header")->items)
        header += (header.empty() ? "" : "\t") + fileBytes(name.text);
    const auto& rows = tableValue.member("rows")->items;
    // Less than, not equal: one line at least must remain for the header, and the subtraction
    // below must not wrap around.
    check(rows.size() < tableLines.size(), "JSON: not the table's rows",
          static_cast<long long>(rows.size()));
    // A channel name may hold CR LF: the header takes the lines before the rows.
    const std::size_t headerLines = tableLines.size() - rows.size();
    // crlfLines has cut a channel name that holds CR LF, so the pieces are joined with CR LF again
    // before the comparison.
    std::string tableHeader = tableLines[0];
    for (std::size_t l = 1; l < headerLines; ++l) tableHeader += "\r\n" + tableLines[l];
    check(header == tableHeader, "JSON: not the table's header");
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const auto tableCells = split(tableLines[headerLines + r], '\t');
        const auto flagCells = split(flagLines[headerLines + r], '\t');
        const auto& cells = rows[r].member("cells")->items;
        // The cast makes to_string write a whole number without decimals, as the table's time cell
        // has it.
        check(
            std::to_string(static_cast<long long>(rows[r].member("time")->number)) == tableCells[0],
            "JSON: a row's time is not the table's", static_cast<long long>(r));
        // The table's line has the time in front of the cells, hence the 1 here and in the indexes
        // below.
        check(cells.size() + 1 == tableCells.size(), "JSON: a row has not the table's cells",
              static_cast<long long>(r));
        for (std::size_t c = 0; c < cells.size(); ++c) {
            check(fileBytes(cells[c].member("text")->text) == tableCells[c + 1],
                  "JSON: a cell's text is not the table's", static_cast<long long>(r));
            std::string codes;
            for (const JsonValue& f : cells[c].member("flags")->items)
                codes += (codes.empty() ? "" : ",") + f.text;
            check(codes == flagCells[c + 1], "JSON: a cell's flags are not the flags file's",
                  static_cast<long long>(r));
        }
    }
}

// torvel 1 exactly where the check finds an error (and ends with 3), with torvel's report line.
void checkStatuses(const CheckReport& checked, const TorvelRun& torvel) {
    check(torvel.status == 0 || torvel.status == 1, "torvel ended with neither 0 nor 1",
          torvel.status);
    // The first finding of grade error; later ones are not compared with the console, since torvel
    // stops with a single report.
    const Finding* error = nullptr;
    for (const Finding& f : checked.findings.list)
        if (f.grade == Grade::Error && !error) error = &f;
    check(checked.torvelStatus == torvel.status, "the report's torvel status is not torvel's");
    if (torvel.status == 1) {
        check(checked.status == CheckError && error != nullptr,
              "torvel stops with a run-time error that the check does not find", checked.status);
        // The whole console is compared: an empty line, the report line and its CR LF, with
        // nothing before or after.
        check(torvel.console == "\r\n" + error->torvelReport + "\r\n",
              "the error's report line is not torvel's");
    } else {
        check(checked.status == CheckClean || checked.status == CheckFindings,
              "the check ends with 2 or 3 where torvel writes its table", checked.status);
        check(error == nullptr, "the check finds an error where torvel writes its table");
        // checkDataSetInput depends on this: where torvel ends with 0 it then takes the branch
        // that fills the flags text, which checkReportJson needs.
        check(checked.findings.computed, "torvel computes a table that the check does not");
    }
}

// --summary on the one data set: the report's line, in the format asked for.
void checkSummary(const std::vector<Text>& options, const CheckReport& checked,
                  const std::string& results, const std::string& calibration, bool json) {
    MemoryHost host;
    host.addFile(Directory + ResultsName, results);
    host.addFile(Directory + CalibrationName, calibration);
    // One line of the list: the two bare names with a tab between them.
    host.addFile(Directory + ListName, ResultsName + "\t" + CalibrationName + "\n");
    std::vector<Text> words = options;
    words.insert(words.end(), {"--summary", ListName});
    const CheckResult result = runCheck(host, words);
    // With a single data set in the list, the status of the whole summary has to be that of its
    // one report.
    check(result.status == checked.status, "the summary's status is not the report's",
          result.status);
    const SummaryLine lineOf = summaryLine(checked);
    if (json) {
        check(result.output == summaryJson({lineOf}, checked.findings.highest(), checked.status,
                                           checked.settings),
              "the summary's JSON is not that of the report's line");
        // Equality with summaryJson alone would let a malformed document pass, since both sides
        // come from the same renderer. Parsing it and checking its shape is the independent test.
        const JsonValue document = parsed(result.output);
        summary(document);
        check(document.member("data_sets")->items.size() == 1, "JSON: not one data set");
        const JsonValue& set = document.member("data_sets")->items[0];
        check(set.member("status")->number == checked.status &&
                  set.member("torvel_status")->number == checked.torvelStatus,
              "JSON: the summary's line has not the report's statuses");
        const char* names[3] = {"note", "warning", "error"};
        // The cast relies on Grade counting note, warning and error as 0, 1 and 2, the order of
        // the names above.
        for (int g = 0; g < 3; ++g)
            check(set.member("counts")->member(names[g])->number ==
                      checked.findings.count(static_cast<Grade>(g)),
                  "JSON: the summary's counts are not the report's", g);
        return;
    }
    const auto lines = split(result.output, '\n');
    // Two lines that both end with LF split into three parts, the last one empty.
    check(lines.size() == 3 && lines[2].empty(), "the summary has not its header and one line");
    const auto cells = split(lines[1], '\t');
    check(cells.size() == 9 && cells[0] == ResultsName && cells[1] == CalibrationName,
          "the summary's line has not the data set's nine cells");
    // Each code once, in the order in which the findings first name it: findings a, b, a give
    // "a,b". Both sides are wrapped in commas for the search, so that a code is not taken for
    // present because it is part of a longer one.
    Text codes;
    for (const Finding& f : checked.findings.list)
        if (("," + codes + ",").find("," + Text(f.code) + ",") == Text::npos)
            codes += (codes.empty() ? "" : ",") + Text(f.code);
    check(cells[7] == std::to_string(checked.status) && cells[8] == codes,
          "the summary's line has not the report's status and codes");
    const std::optional<Grade> highest = checked.findings.highest();
    // A report without findings has the word none here, where the JSON has null.
    check(cells[2] == (highest ? gradeName(*highest) : "none") &&
              cells[3] == std::to_string(checked.findings.count(Grade::Error)) &&
              cells[4] == std::to_string(checked.findings.count(Grade::Warning)) &&
              cells[5] == std::to_string(checked.findings.count(Grade::Note)) &&
              cells[6] == std::to_string(checked.torvelStatus),
          "the summary's line is not the report's");
}

void checkDataSetInput(unsigned char choice, const std::string& results,
                       const std::string& calibration) {
    const std::vector<Text> options = optionWords(choice);
    // The same bit that optionWords turns into --format=json; the two have to stay in step.
    const bool json = (choice & 4) != 0;
    const TorvelRun torvel = runTorvel(results, calibration);

    // The command line, writing the plot and the flags file.
    MemoryHost host;
    host.addFile(Directory + ResultsName, results);
    host.addFile(Directory + CalibrationName, calibration);
    std::vector<Text> words = options;
    words.insert(words.end(),
                 {"--plot", PlotName, "--flags", FlagsName, ResultsName, CalibrationName});
    const CheckResult command = runCheck(host, words);
    // Checked after the run whatever its status, so handles left behind on an early end count too.
    check(host.openHandles() == 0, "the check left a file open");
    check(host.contentOf(Directory + ResultsName) == results &&
              host.contentOf(Directory + CalibrationName) == calibration,
          "the check changed an input");

    // The library on the same inputs, with the settings of the same options.
    CheckOptions parsedOptions;
    // The same options and file names as above but without --plot and --flags, since the library's
    // plot and flags table are made by direct calls below.
    std::vector<Text> optionsAndFiles = options;
    optionsAndFiles.insert(optionsAndFiles.end(), {ResultsName, CalibrationName});
    // parseCheckOptions returns something that tests as false when it accepts the words.
    check(!parseCheckOptions(optionsAndFiles, parsedOptions), "the options are refused");
    const CheckReport checked =
        checkInputs({RunInput::Contents, results}, {RunInput::Contents, calibration},
                    checkSettings(parsedOptions));
    check(command.status == checked.status, "the command line's status is not the library's",
          command.status);

    // Both formats are rendered for every input, whichever the options ask for, so each input
    // tests both renderers; the command line's output is then compared with the one asked for.
    const Text text = textReport(checked);
    const Text document = checkJson(checked);
    check(command.output == (json ? document : text),
          "the command line's report is not the library's");
    checkTextReport(text);
    // Has to come before the branch and checkReportJson, which build on what it establishes about
    // the status and the computation.
    checkStatuses(checked, torvel);

    // Stays empty without a computation. checkReportJson then has torvel's status 1 and returns
    // before reading it.
    Text flags;
    if (checked.findings.computed) {
        const Text plot = driftPlot(checked);
        flags = flagsTable(checked);
        check(command.errors.empty(), "the command line wrote to standard error");
        check(host.contentOf(Directory + PlotName) == plot,
              "the plot file is not the library's plot");
        check(host.contentOf(Directory + FlagsName) == flags,
              "the flags file is not the library's flags table");
        // checkSvg looks at markup, references and control characters and does not notice a broken
        // UTF-8 sequence, so the encoding is checked apart from it.
        checkUtf8(plot, "the plot is not UTF-8");
        checkSvg(plot);
        // The check may have computed rows although torvel stopped; then there is no finished
        // table to hold the flags against.
        if (torvel.status == 0) checkFlags(flags, torvel, checked.findings.rows.size());
    } else {
        check(!host.exists(Directory + PlotName) && !host.exists(Directory + FlagsName),
              "a plot or flags file without a computation");
        // Both lines are expected in this order, the plot first, and nothing else on standard
        // error.
        check(command.errors == noOutputLine("plot") + noOutputLine("flags file"),
              "the command line does not say why there is no plot and no flags file");
    }
    checkReportJson(parsed(document), checked, torvel, flags);
    checkSummary(options, checked, results, calibration, json);
}

}  // namespace

// The input 05h followed by "ab@@@@cd" runs the results "ab" and the calibration "cd" with
// --fail-on=note and --format=json. An empty input has no options byte to read and is passed over.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::size_t at = rest.find(Separator);
    // Without a separator `at` is npos and substr takes the whole rest as the results.
    const std::string results(rest.substr(0, at));
    // The npos case has to be split off: npos plus the separator's four bytes wraps around to 3,
    // and part of the results would be used as the calibration.
    const std::string calibration(
        at == std::string_view::npos ? std::string_view() : rest.substr(at + Separator.size()));
    checkDataSetInput(data[0], results, calibration);
    return 0;
}

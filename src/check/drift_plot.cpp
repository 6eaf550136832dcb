/*
 * Builds an SVG picture, as one string, from a data set, the findings about it and the check's
 * settings. The low-level helpers turn numbers and text into SVG; PlotWriter fixes the time scale
 * when it is constructed, and its write() then appends header, legend, channel panels, conditions
 * panel, leave-one-out panel and time axis to svg_. The drawing steps share y_, the top of the
 * free space: each panel reads it, draws below it and moves it down, so the order of the calls is
 * the layout. The picture's height is known only after the last panel, so the opening tag is put
 * in at the end. SVG paints in document order, so what is appended later covers what came before.
 */
#include "check/drift_plot.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string_view>

#include "base/portable.h"
#include "check/check_text.h"
#include "measurement/results_reader.h"
#include "textio/number_format.h"

namespace torvel {

namespace {

constexpr double Width = 960;
constexpr double Left = 84;
constexpr double Right = 84;
// 960 - 84 - 84 gives 792 pixels, shared by all panels through xOf, so that one moment stands at
// one x down the whole page.
constexpr double PlotWidth = Width - Left - Right;
constexpr double PanelTitle = 24;
constexpr double PanelHeight = 200;
constexpr double ConditionsBand = 52;  // each of pressure and temperature, at one channel
constexpr double StripHeight = 84;
// The most records whose pressure and temperature get a mark each, about one per 2 pixels.
constexpr std::size_t MarkedConditions = 400;
constexpr double PanelGap = 18;
// Holds what timeAxis writes below the last panel: clock times at 16, day offsets at 28 and the
// axis title at 46 pixels under the panel's edge.
constexpr double Bottom = 62;
constexpr double DataTop = 12;     // room above the highest point
// With DataTop this leaves 200 - 12 - 24 = 164 pixels for the values. The strip's dashed upper
// edge lies 18 pixels above the panel's bottom, so the circles at StripOffset stand in the middle
// of the strip.
constexpr double DataBottom = 24;  // room below the lowest point, for the strip
constexpr double StripOffset = 9;  // the strip's distance from the panel's bottom edge
// About the width of a character of the 11-pixel font, a little more than the average so that
// estimated texts are not longer than they look.
constexpr double CharWidth = 6.3;

// About how wide a text of the bold title font is at this size, taking for each kind of
// character the widest of its kind in the widest of the fonts named (DejaVu Sans Bold), so that
// a subtitle cut by it stays on the page.
double boldWidth(const Text& text, double size) {
    // Widths are summed in ems and scaled at the end: "CO2" at size 13 is (0.86 + 0.86 + 0.70) *
    // 13, about 31.5 pixels. A character outside the listed kinds, a byte from 0x80 up included,
    // counts as the widest, so that the estimate errs towards too wide.
    double ems = 0;
    for (char c : text) {
        if (c == 'W' || c == '@')
            ems += 1.11;
        else if (c == 'M' || c == 'm' || c == '%')
            ems += 1.0;
        else if (c == 'w')
            ems += 0.93;
        else if (c >= 'A' && c <= 'Z')
            ems += 0.86;
        else if (c >= 'a' && c <= 'z')
            ems += 0.72;
        else if (c >= '0' && c <= '9')
            ems += 0.70;
        else if (c == ' ' || c == '\\' || c == '.' || c == ',' || c == '-')
            ems += 0.46;
        else
            ems += 1.11;
    }
    return ems * size;
}

constexpr const char* SampleColour = "#1f5fa8";
constexpr const char* ReferenceColour = "#c8501e";
constexpr const char* MissingColour = "#8a8a8a";
constexpr const char* FlagColour = "#c0162c";
constexpr const char* GapColour = "#fbe3c4";
constexpr const char* GridColour = "#e4e4e4";
constexpr const char* PressureColour = "#4d7a1f";
constexpr const char* TemperatureColour = "#8a3b93";
constexpr const char* LeftOutColour = "#2b7a78";
constexpr const char* ToleranceColour = "#dcefee";

// Writes value with one decimal at to, as printf's "%.1f" does, and returns its length; at most
// TenthsRoom bytes. Beyond 2^63 tenths, and infinities and NaNs, it returns 0: the library's.
constexpr std::size_t TenthsRoom = 24;
// Works in integers: the value times ten is split into whole tenths and a remainder, rounded, and
// written as digits from the right. Room for TenthsRoom bytes must be free at to, and no
// terminating zero is written. A return of 0 means that nothing was written, and the caller has to
// format the value itself, as appendTenths does with snprintf.
std::size_t writeTenths(char* to, double value) {
    // value = significand * 2^exponent, taken apart exactly.
    const auto bits = bitCast<std::uint64_t>(value);
    const int biased = static_cast<int>((bits >> 52) & 0x7FF);
    std::uint64_t significand = bits & ((std::uint64_t{1} << 52) - 1);
    // The stored exponent has a bias of 1023, and 52 more come off because the significand is
    // taken as an integer. Normal numbers have an implied top bit, added below; subnormal ones
    // lack it and share the fixed exponent -1074.
    int exponent = biased - 1075;
    if (biased != 0)
        significand |= std::uint64_t{1} << 52;
    else
        exponent = -1074;
    // The significand is below 2^53, so ten times it is below 2^57 and may be shifted left by at
    // most 6 to stay below 2^63. The biased exponent 0x7FF marks infinities and NaNs.
    if (biased == 0x7FF || exponent > 6) return 0;
    // The tenths, rounded to nearest with ties to even as printf rounds them.
    std::uint64_t tenths = 0;
    // With an exponent of 0 or more the value is an integer, so its tenths are exact and need no
    // rounding.
    if (exponent >= 0) {
        tenths = (significand * 10) << exponent;
    } else if (exponent > -64) {
        // The bits shifted out are compared with half a tenth. 0.25 is 2.5 tenths, a tie at the
        // even 2, and gives "0.2"; 0.75 is 7.5 tenths, a tie at the odd 7, and gives "0.8". The
        // shift runs from 1 to 63, so both the mask and the half fit in 64 bits.
        const std::uint64_t scaled = significand * 10;  // below 2^57
        const int shift = -exponent;
        tenths = scaled >> shift;
        const std::uint64_t rest = scaled & ((std::uint64_t{1} << shift) - 1);
        const std::uint64_t half = std::uint64_t{1} << (shift - 1);
        if (rest > half || (rest == half && (tenths & 1) != 0)) ++tenths;
    }  // else below a twentieth: 0
    // The two digits of n stand at offset 2 * n, so one division by 100 yields two characters.
    static constexpr char pairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    // The length is settled before any digit is written: last digit, point and one whole digit
    // make 3, the sign bit adds 1, and each further whole digit adds 1. 12345.6 takes 3 + 3 + 1 =
    // 7. Tenths below 2^63 have at most 19 digits, so with point, sign and a leading zero the text
    // stays within TenthsRoom.
    std::uint64_t whole = tenths / 10;
    const auto last = static_cast<char>('0' + (tenths - whole * 10));
    // Written from the last digit back, into as many places as the number takes.
    std::size_t size = (bits >> 63) + 3;
    if (whole >= 10) ++size;
    if (whole >= 100) ++size;
    if (whole >= 1000) ++size;
    for (std::uint64_t w = whole / 1000; w >= 10; w /= 10) ++size;
    char* p = to + size;
    *--p = last;
    *--p = '.';
    // Most coordinates are below 10000: two pairs of digits in 32 bits.
    while (whole >= 10000) {
        // For 12345 the pair 45 is written here and 123 is left; the code below then writes 23 and
        // the single digit 1, which ends exactly at the start of the number.
        const std::uint64_t rest = whole % 100;
        whole /= 100;
        p -= 2;
        std::memcpy(p, pairs + 2 * rest, 2);
    }
    auto small = static_cast<std::uint32_t>(whole);
    if (small >= 100) {
        const std::uint32_t rest = small % 100;
        small /= 100;
        p -= 2;
        std::memcpy(p, pairs + 2 * rest, 2);
    }
    if (small >= 10) {
        p -= 2;
        std::memcpy(p, pairs + 2 * small, 2);
    } else {
        *--p = static_cast<char>('0' + small);
    }
    // The sign comes from the sign bit and not from a comparison with 0, so -0.04 becomes "-0.0",
    // as printf writes it. The length above counted the same bit; the two must agree, or p would
    // not end at to.
    if ((bits >> 63) != 0) *--p = '-';
    return size;
}

Text number(double value) {
    Text out;
    appendTenths(out, value);
    return out;
}

// A text cut in its middle to at most max characters, so that both ends of a long file name
// stay in sight.
Text fitted(const Text& text, std::size_t max) {
    // A limit below 9 leaves the text whole, since little but the dots would remain. With max 40
    // the result is 18 characters from the front, three dots and 19 from the back.
    if (text.size() <= max || max < 9) return text;
    const std::size_t keep = max - 3;
    return text.substr(0, keep / 2) + "..." + text.substr(text.size() - (keep - keep / 2));
}

// Rounds down, so that the text stays within the width. The width must not be negative, as
// converting a negative double to an unsigned type is undefined; titleLine relies on its callers
// having shortened the name first.
std::size_t charsIn(double width) {
    return static_cast<std::size_t>(width / CharWidth);
}

// The first value sets both ends, so 0 does not creep into the range of values that are far from
// it. While any is false, low and high are 0 and stand for no data.
struct Range {
    bool any = false;
    double low = 0;
    double high = 0;
    void add(double v) {
        low = any ? std::min(low, v) : v;
        high = any ? std::max(high, v) : v;
        any = true;
    }
};

struct Ticks {
    double low;
    double high;
    double step;
    std::vector<double> values;
};

// Round steps of 1, 2, 2.5 or 5 times a power of ten, about five of them over the range.
Ticks niceTicks(double low, double high, double pad = 0.06) {
    // A single value, or an empty range, has no extent to divide by. It is widened by 1 % of its
    // size, or by 1 around 0, so the returned high lies above low and the y mappings that divide
    // by their difference work. An empty Range thus yields a scale around 0, and the callers test
    // any before they show it.
    if (!(high > low)) {
        const double spread = low != 0 ? std::fabs(low) * 0.01 : 1;
        low -= spread;
        high += spread;
    }
    const double margin = (high - low) * pad;
    low -= margin;
    high += margin;
    // For 400 to 410 the margin of 0.6 gives 399.4 to 410.6 and a rough step of 2.24. The power of
    // ten is 1, and 2.5 is the first factor that reaches 2.24, so the ticks are 400, 402.5, 405,
    // 407.5 and 410.
    const double rough = (high - low) / 5;
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    double step = power * 10;
    for (double factor : {1.0, 2.0, 2.5, 5.0, 10.0}) {
        if (power * factor >= rough) {
            step = power * factor;
            break;
        }
    }
    Ticks ticks{low, high, step, {}};
    const double first = std::ceil(low / step);
    // The step is at least a fifth of the range, so ordinary ranges end at the break after about
    // six ticks. The bound ends the loop also where v is NaN, for which the comparison below is
    // not true.
    for (int k = 0; k < 20; ++k) {
        const double v = (first + k) * step;
        // The small allowance keeps a tick that rounding has put just above high. In the next line
        // a value that is only noise around 0 becomes a plain 0, which keeps a stray sign or tiny
        // number out of its label.
        if (v > high + step * 1e-9) break;
        ticks.values.push_back(std::fabs(v) < step * 1e-9 ? 0 : v);
    }
    return ticks;
}

Text tickLabel(double value, double step) {
    char buffer[32];
    // Fixed decimals would be too long for such steps, so the value goes out in the short form of
    // "%g".
    if (step >= 1e6 || step < 1e-4) {
        std::snprintf(buffer, sizeof buffer, "%g", value);
    } else {
        // Takes as many decimals as the step's first digit needs, and one more if the step has a
        // second digit. A step of 0.25 starts with 1 decimal, but 0.25 / 0.1 = 2.5 is not whole,
        // so it gets 2. The 1e-9 keeps the logarithm of an exact power of ten from falling just
        // below its whole number.
        int decimals = std::max(0, static_cast<int>(-std::floor(std::log10(step) + 1e-9)));
        if (std::fabs(step / std::pow(10.0, -decimals) -
                      std::round(step / std::pow(10.0, -decimals))) > 1e-6)
            ++decimals;
        std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    }
    return buffer;
}

struct TimeTicks {
    long long step;
    std::vector<long long> values;
};

TimeTicks timeTicks(double low, double high) {
    // Steps up to a day divide 86400 without remainder, and the longer ones are multiples of it.
    // Since ticks are multiples of the step, each midnight in view gets a tick until the step
    // exceeds a day. Keep this when adding a step: the midnight lines are found among the ticks
    // alone.
    static const long long steps[] = {10,    15,    30,    60,     120,   300,   600,
                                      900,   1200,  1800,  3600,   7200,  10800, 14400,
                                      21600, 43200, 86400, 172800, 604800};
    long long step = steps[std::size(steps) - 1];
    for (long long s : steps) {
        // The first step that cuts the span into at most 9 parts wins: 4000 s is 13.3 parts of 300
        // s but 6.7 of 600 s, so the step is 600. Spans too long for a week's step double it
        // further on.
        if ((high - low) / static_cast<double>(s) <= 9) {
            step = s;
            break;
        }
    }
    while ((high - low) / static_cast<double>(step) > 9) step *= 2;
    TimeTicks ticks{step, {}};
    // The first tick is the first multiple of the step at or after low. Rounding up works for
    // negative times too: -31.2 with a step of 10 starts at -30.
    for (auto t = static_cast<long long>(std::ceil(low / static_cast<double>(step))) * step;
         static_cast<double>(t) <= high; t += step)
        ticks.values.push_back(t);
    return ticks;
}

Text clockTick(long long t, long long step) {
    const Text clock = clockText(static_cast<Int32>(t));
    // Steps of a minute or more are whole minutes, so their ticks fall on full minutes and the
    // seconds can be left off.
    return step < 60 ? clock.substr(0, 8) : clock.substr(0, 5);
}

long long dayOf(long long t) {
    // Rounds down, where plain division would round towards 0 and put the second before midnight
    // on day 0. So -1 gives -1, -86400 gives -1 and -86401 gives -2.
    return t >= 0 ? t / 86400 : -((-t + 86399) / 86400);
}

// The content is escaped here, the attributes are copied as they are. Text that comes from a data
// file must therefore go into content, or through xmlText first.
Text textElement(double x, double y, const Text& content, const Text& attributes) {
    Text out = "<text x=\"";
    appendTenths(out, x);
    out += "\" y=\"";
    appendTenths(out, y);
    out += "\" ";
    out += attributes;
    out += '>';
    out += xmlText(content);
    out += "</text>";
    return out;
}

// An element put together in a buffer and appended whole: a large data set's plot has
// thousands of them, so each is appended once rather than piece by piece.
class ElementText {
public:
    // Keeps a reference to out, which has to outlive the object. Nothing else may append to out
    // between the first << and flush(), since what waits in the buffer would then land behind it.
    explicit ElementText(Text& out) : out_(out) {}
    // A literal, copied by its known length.
    template <std::size_t N>
    ElementText& operator<<(const char (&text)[N]) {
        // N counts the literal's terminating zero, which is not copied. The check at compile time
        // means that a literal fits once the buffer has been flushed.
        static_assert(N <= sizeof buffer_, "a literal longer than the buffer");
        if (size_ + N - 1 > sizeof buffer_) flush();
        std::memcpy(buffer_ + size_, text, N - 1);
        size_ += N - 1;
        return *this;
    }
    ElementText& operator<<(std::string_view text) {
        // A text larger than the whole buffer goes straight to out_, after the flush that puts the
        // earlier pieces before it. Without that flush the pieces would change places.
        if (size_ + text.size() > sizeof buffer_) {
            flush();
            if (text.size() > sizeof buffer_) {
                out_.append(text);
                return *this;
            }
        }
        std::memcpy(buffer_ + size_, text.data(), text.size());
        size_ += text.size();
        return *this;
    }
    ElementText& operator<<(double value) {
        // The number's length is not known beforehand, so the most that writeTenths may write has
        // to be free. Where it declines the value, the buffer is emptied first and appendTenths
        // writes directly behind it; size is then 0 and size_ stays at 0.
        if (size_ + TenthsRoom > sizeof buffer_) flush();
        const std::size_t size = writeTenths(buffer_ + size_, value);
        if (size == 0) {
            flush();
            appendTenths(out_, value);
        }
        size_ += size;
        return *this;
    }
    // Must end every element: what is still in the buffer goes to the picture.
    void flush() {
        out_.append(buffer_, size_);
        size_ = 0;
    }

private:
    Text& out_;
    char buffer_[256];
    std::size_t size_ = 0;
};

// The shapes, appended to the picture as they are made.
void appendDiamond(Text& out, double x, double y, double r, std::string_view attributes) {
    // Goes from the top to the right, bottom and left corner, each r from the centre, and Z closes
    // the outline. The function adds no line end; callers that append straight to the picture
    // write one themselves.
    ElementText e(out);
    e << "<path " << attributes << " d=\"M" << x << " " << y - r << "L" << x + r << " " << y << "L"
      << x << " " << y + r << "L" << x - r << " " << y << "Z\"/>";
    e.flush();
}

void appendCircle(Text& out, double x, double y, double r, std::string_view attributes) {
    ElementText e(out);
    e << "<circle " << attributes << " cx=\"" << x << "\" cy=\"" << y << "\" r=\"" << r << "\"/>";
    e.flush();
}

void appendLine(Text& out, double x1, double y1, double x2, double y2,
                std::string_view attributes) {
    ElementText e(out);
    e << "<line x1=\"" << x1 << "\" y1=\"" << y1 << "\" x2=\"" << x2 << "\" y2=\"" << y2 << "\" "
      << attributes << "/>";
    e.flush();
}

void appendRect(Text& out, double x, double y, double w, double h, std::string_view attributes) {
    ElementText e(out);
    e << "<rect x=\"" << x << "\" y=\"" << y << "\" width=\"" << w << "\" height=\"" << h << "\" "
      << attributes << "/>";
    e.flush();
}

// A point of a polyline's points: "x,y", after a blank unless it is the first.
void appendPoint(Text& out, double x, double y) {
    ElementText e(out);
    // Whether a blank is due is read from out itself, so out may hold nothing but the points of
    // this one polyline. conditionsBand writes its points into the picture directly and so has to
    // count them instead.
    if (!out.empty()) e << " ";
    e << x << "," << y;
    e.flush();
}

// This and the next three functions return the element as a text of its own, for line(), which
// adds the line end. The loops over records use the append forms, which need no temporary text for
// each mark.
Text diamond(double x, double y, double r, const Text& attributes) {
    Text out;
    appendDiamond(out, x, y, r, attributes);
    return out;
}

Text circle(double x, double y, double r, const Text& attributes) {
    Text out;
    appendCircle(out, x, y, r, attributes);
    return out;
}

Text lineElement(double x1, double y1, double x2, double y2, const Text& attributes) {
    Text out;
    appendLine(out, x1, y1, x2, y2, attributes);
    return out;
}

Text rectElement(double x, double y, double w, double h, const Text& attributes) {
    Text out;
    appendRect(out, x, y, w, h, attributes);
    return out;
}

// The QC gate's marks too: a sample that a warning is about is drawn as such.
constexpr unsigned Flagging = Mispaired | InLongGap | Extrapolated | Shifted | Uncalibrated |
                              Implausible | Stepped | Far | OffReference | Drifting | LikeReference;

// A difference with its sign and two significant digits, for a tick.
Text shortDifference(double value) {
    // The logarithm of 0 is minus infinity, which has no int value, so 0 leaves early. Its text
    // has no sign: a caller that cuts off the first character as the sign must rule out 0.
    if (value == 0) return "0";
    // The decimals follow from the size: 0.034 has magnitude -2, hence 3 decimals and "+0.034";
    // 12.3 has magnitude 1, hence none and "+12". From 100 up the clamp holds at 0 decimals, so
    // all whole digits are shown.
    const int magnitude = static_cast<int>(std::floor(std::log10(std::fabs(value))));
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%+.*f", std::clamp(1 - magnitude, 0, 15), value);
    return buffer;
}

}  // namespace

void appendTenths(Text& out, double value) {
    char buffer[TenthsRoom];
    const std::size_t size = writeTenths(buffer, value);
    if (size > 0) {
        out.append(buffer, size);
        return;
    }
    // The largest finite double has 309 digits before the point, so with sign, point, decimal and
    // terminating zero the text fits into 400 bytes.
    char wide[400];
    std::snprintf(wide, sizeof wide, "%.1f", value);
    out += wide;
}

Text xmlText(const Text& text, bool highBytes) {
    Text out;
    out.reserve(text.size());
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&apos;";
                break;
            default:
                // With highBytes a byte from 0x80 up becomes the character reference of the same
                // number, 0xB0 giving &#xB0;, so the output stays ASCII. Without it the byte
                // passes through unchanged.
                if (byte >= 0x80 && highBytes) {
                    static constexpr char hex[] = "0123456789ABCDEF";
                    out += "&#x";
                    out += hex[byte >> 4];
                    out += hex[byte & 15];
                    out += ';';
                } else if (byte < 0x20 || byte == 0x7F) {
                    // XML 1.0 allows hardly any control characters, not even as references, and
                    // one of them would make the whole picture unreadable to a parser. Tabs and
                    // line ends are replaced as well.
                    out += "&#xFFFD;";
                } else {
                    out += c;
                }
        }
    }
    return out;
}

namespace {

// Writes the picture from the top down; every panel shares the time axis.
class PlotWriter {
public:
    // Only references to the three arguments are kept, so they must outlive the writer. The time
    // range has to be final before timeTicks runs, because the ticks and xOf must go by the same
    // limits.
    PlotWriter(const DataSet& data, const Findings& findings, const CheckSettings& settings)
        : data_(data), findings_(findings), settings_(settings) {
        Range times;
        for (const ChannelSummary& s : findings.channels) {
            // The times of a channel without records say nothing and would stretch the axis.
            if (s.records == 0) continue;
            times.add(s.lowTime);
            times.add(s.highTime);
        }
        anyTime_ = times.any;
        tLow_ = times.low;
        tHigh_ = times.high;
        // A span under a minute is widened, so that xOf never divides by 0. A single record at
        // 3600 s gives 3570 to 3630, and with 2 % on both sides 3568.8 to 3631.2. Without any
        // record the range lies around 0, and anyTime_ keeps it from being drawn.
        if (tHigh_ - tLow_ < 60) {
            tLow_ -= 30;
            tHigh_ += 30;
        }
        const double pad = (tHigh_ - tLow_) * 0.02;
        tLow_ -= pad;
        tHigh_ += pad;
        xTicks_ = timeTicks(tLow_, tHigh_);
    }

    Text write() {
        // The picture is written once into room reserved for all of it, and its opening tag,
        // which needs the height, replaces a stand-in of the same room at the end: a large data
        // set's plot is then never copied, and its memory touched only once.
        std::size_t records = 0;
        for (const ChannelSummary& s : findings_.channels)
            records += static_cast<std::size_t>(s.records);
        // An estimate of the room and no limit: a picture that needs more makes the string grow,
        // at the cost of a copy.
        svg_.reserve(32768 + 512 * records);
        // The height 99999 serves only to measure the tag. If the real height has fewer digits,
        // replace() closes the space, as it is given the old length and the new text separately.
        const std::size_t opening = opened(99999).size();
        svg_.assign(opening, ' ');
        header();
        for (const ChannelSummary& s : findings_.channels) channelPanel(s);
        conditionsPanel();
        leaveOneOutPanel();
        // Each panel leaves y_ one PanelGap below its bottom edge, so taking the gap off again
        // puts the axis right against the last panel. The height in the opening tag is reckoned
        // from the same edge.
        timeAxis(y_ - PanelGap);
        svg_.replace(0, opening, opened(y_ - PanelGap + Bottom));
        svg_ += "</svg>\n";
        // Moves the picture out and leaves svg_ without it, so write() is good for one call per
        // object.
        return std::move(svg_);
    }

private:
    static Text opened(double height) {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
               number(Width) + "\" height=\"" + number(height) + "\" viewBox=\"0 0 " +
               number(Width) + " " + number(height) +
               "\" font-family=\"DejaVu Sans, Helvetica, Arial, sans-serif\" font-size=\"11\">\n"
               "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
    }

    void line(const Text& element) {
        svg_ += element;
        svg_ += '\n';
    }
    // Linear: tLow_ falls on the left edge of the plot and tHigh_ on the right. Times that run
    // backwards in a file simply give an x further left.
    double xOf(double t) const { return Left + (t - tLow_) / (tHigh_ - tLow_) * PlotWidth; }
    double xOfRecord(int channel, int index) const {
        return xOf(data_.records(channel)[static_cast<std::size_t>(index)].timeSec);
    }

    // The title, broken and cut to fit however long the file names are; then the legend.
    void header() {
        const Text results = shownText(data_.results.name, false);
        // (960 - 84 - 24) / 1.55 is about 550 pixels, which makes 87 characters. A longer title is
        // split before "with", and fitted then shortens each half by itself.
        const Text calibration = shownText(data_.calibration.name, false);
        // A character of the 15-pixel bold title is about one and a half times as wide.
        const std::size_t titleChars = charsIn((Width - Left - 24) / 1.55);
        const Text one = "Drift correction of " + results + " with " + calibration;
        double y = 26;
        if (one.size() <= titleChars) {
            line(textElement(Left, y, one, "font-size=\"15\" font-weight=\"bold\" fill=\"#222\""));
        } else {
            line(textElement(Left, y, fitted("Drift correction of " + results, titleChars),
                             "font-size=\"15\" font-weight=\"bold\" fill=\"#222\""));
            y += 19;
            line(textElement(Left, y, fitted("with " + calibration, titleChars),
                             "font-size=\"15\" font-weight=\"bold\" fill=\"#222\""));
        }
        y += 19;
        line(textElement(Left, y,
                         "Drift-corrected sample concentrations and reference signals, as torvel "
                         "computes them, per channel; the files give no units",
                         "fill=\"#555\""));
        if (swapped()) {
            y += 19;
            line(textElement(
                Left, y,
                "The files look swapped: the first holds no results record, the "
                "second holds records; name the realtime results file first",
                "class=\"swapped\" font-weight=\"bold\" fill=\"" + Text(FlagColour) + "\""));
        }
        legend(y + 24);
    }

    bool swapped() const {
        // Goes through Text so that contents are compared, whatever character type the code is
        // held in.
        return std::any_of(findings_.list.begin(), findings_.list.end(),
                           [](const Finding& f) { return Text(f.code) == "files-swapped"; });
    }

    // Whether the time grid draws a midnight.
    bool anyMidnight() const {
        // Needs anyTime_, because the range made up for a data set without records lies around 0,
        // and 0 counts as a midnight. timeGrid draws nothing then, so the legend must not mention
        // one.
        return anyTime_ && std::any_of(xTicks_.values.begin(), xTicks_.values.end(),
                                       [](long long t) { return t % 86400 == 0; });
    }

    struct LegendItem {
        Text symbol;  // drawn at the item's x and the row's middle, by draw
        double symbolWidth;
        Text text;
    };

    // Only what the panels show, in rows that break before the page's edge.
    void legend(double top) {
        // Each flag repeats the condition under which the panels draw the mark; change one and the
        // other has to follow. A flagged record counts only if it is bracketed by references,
        // because samplePoints draws no others.
        bool anyMissing = false, anyGap = false, anyFlagged = false, anyMispaired = false,
             anyBack = false, anyLeftOut = false, anyBeyond = false;
        for (const ChannelSummary& s : findings_.channels) {
            anyMissing = anyMissing || s.beforeFirst + s.afterLast > 0;
            anyGap = anyGap || !s.longGaps.empty();
            anyMispaired = anyMispaired || !s.mispairings.empty();
            anyBack = anyBack || s.timeBack >= 0;
            for (std::size_t j = 0; j < s.recordMarks.size(); ++j)
                anyFlagged = anyFlagged || ((s.recordMarks[j] & Flagging) != 0 &&
                                            s.standings[j].standing == Standing::Bracketed);
            // The size is taken because a negative reference concentration would make the
            // tolerance negative, and every difference would exceed it. leaveOneOutStrip computes
            // it in the same way.
            const double tolerance =
                std::fabs(settings_.leave_one_out * static_cast<double>(s.referenceConcentration));
            for (const LeftOut& left : s.leftOut) {
                anyLeftOut = anyLeftOut || left.computed;
                anyBeyond = anyBeyond || (left.computed && std::fabs(left.difference) > tolerance);
            }
        }
        std::vector<LegendItem> items = {
            {"sample", 10, "sample concentration (left axis)"},
            {"reference", 10, "reference signal (right axis)"},
            {"line", 20, "reference interpolated in time"},
        };
        if (anyFlagged) items.push_back({"flagged", 10, "sample that a warning is about"});
        if (anyMissing) items.push_back({"missing", 10, "no concentration"});
        if (anyGap) items.push_back({"gap", 12, "long gap between references"});
        if (anyMispaired) items.push_back({"mispaired", 10, "row pairing another moment"});
        if (anyBack) items.push_back({"back", 10, "time goes back"});
        if (anyMidnight()) items.push_back({"midnight", 10, "midnight"});
        items.push_back({"pressure", 10, "pressure"});
        items.push_back({"temperature", 10, "temperature"});
        if (anyLeftOut) {
            items.push_back({"leftout", 10, "reference left out, computed"});
            if (anyBeyond) items.push_back({"beyond", 10, "left out beyond the tolerance"});
            items.push_back({"tolerance", 12, "leave-one-out tolerance"});
        }

        line("<g class=\"legend\">");
        double x = Left;
        double y = top;
        for (const LegendItem& item : items) {
            const double width =
                item.symbolWidth + 5 + CharWidth * static_cast<double>(item.text.size());
            // The test x > Left lets an item that is too wide for a row stand at the start of one,
            // where a further break would only leave an empty row above it.
            if (x > Left && x + width > Left + PlotWidth) {
                x = Left;
                y += 18;
            }
            legendSymbol(item.symbol, x, y - 4);
            line(textElement(x + item.symbolWidth + 5, y, item.text, "fill=\"#333\""));
            x += width + 22;
        }
        line("</g>");
        // The first value that y_ gets: the panels start from here, so header() has to run before
        // them.
        y_ = y + 26;
    }

    // The kinds are the strings that legend() puts into its items; one without a branch here gets
    // its text but no symbol. Shapes and colours repeat those of the panels by hand, so a changed
    // mark has to be changed in both places.
    void legendSymbol(const Text& kind, double x, double y) {
        if (kind == "sample") {
            line(circle(x + 5, y, 3, "fill=\"" + Text(SampleColour) + "\""));
        } else if (kind == "reference") {
            line(diamond(x + 5, y, 4.5, "fill=\"" + Text(ReferenceColour) + "\""));
        } else if (kind == "line") {
            line(lineElement(x, y, x + 20, y,
                             "stroke=\"" + Text(ReferenceColour) + "\" stroke-width=\"1.4\""));
        } else if (kind == "flagged") {
            line(circle(
                x + 5, y, 3.2,
                "fill=\"#ffffff\" stroke=\"" + Text(FlagColour) + "\" stroke-width=\"1.6\""));
        } else if (kind == "missing") {
            line(circle(
                x + 5, y, 2.8,
                "fill=\"none\" stroke=\"" + Text(MissingColour) + "\" stroke-width=\"1.2\""));
        } else if (kind == "gap") {
            line(rectElement(x, y - 6, 12, 12, "fill=\"" + Text(GapColour) + "\""));
        } else if (kind == "mispaired") {
            line(downTriangle(x + 5, y - 3, "fill=\"" + Text(FlagColour) + "\""));
        } else if (kind == "back") {
            line(lineElement(x + 5, y - 6, x + 5, y + 6,
                             "stroke=\"" + Text(FlagColour) + "\" stroke-dasharray=\"3 2\""));
        } else if (kind == "pressure") {
            line(rectElement(x + 2.5, y - 2.5, 5, 5, "fill=\"" + Text(PressureColour) + "\""));
        } else if (kind == "temperature") {
            line(circle(x + 5, y, 2.6, "fill=\"" + Text(TemperatureColour) + "\""));
        } else if (kind == "midnight") {
            line(lineElement(x + 5, y - 6, x + 5, y + 6,
                             "stroke=\"#9a9a9a\" stroke-dasharray=\"4 3\""));
        } else if (kind == "tolerance") {
            line(rectElement(x, y - 4, 12, 8, "fill=\"" + Text(ToleranceColour) + "\""));
        } else if (kind == "beyond") {
            line(diamond(x + 5, y, 4,
                         "fill=\"none\" stroke=\"" + Text(FlagColour) + "\" stroke-width=\"1.6\""));
        } else if (kind == "leftout") {
            line(diamond(
                x + 5, y, 4,
                "fill=\"none\" stroke=\"" + Text(LeftOutColour) + "\" stroke-width=\"1.4\""));
        }
    }

    static Text downTriangle(double x, double y, const Text& attributes) {
        return "<path " + attributes + " d=\"M" + number(x - 4) + " " + number(y - 3) + "L" +
               number(x + 4) + " " + number(y - 3) + "L" + number(x) + " " + number(y + 4) +
               "Z\"/>";
    }

    // A panel's title: the name in bold, then as much of the subtitle as fits.
    void panelTitle(double y, const Text& name, const Text& subtitle) {
        // Cutting the name to 40 characters also bounds its width: 40 * 1.11 * 13 is about 577 of
        // 792 pixels, so titleLine has a positive width left for the subtitle.
        titleLine(Left, y, fitted(name, 40), "font-size=\"13\" font-weight=\"bold\" fill=\"#222\"",
                  13, subtitle, "fill=\"#666\"");
    }

    // A bold name and its subtitle as one text, the subtitle laid out after the name however
    // wide the name's characters are, and cut to what is left of the line.
    void titleLine(double x, double y, const Text& name, const Text& nameAttributes,
                   double nameSize, const Text& subtitle, const Text& subtitleAttributes) {
        // The renderer places the subtitle after the name, by its own font's widths; the estimate
        // serves only to decide how much of the subtitle fits. If no more than 3 characters fit,
        // not even one would stand before the dots, and the subtitle is dropped.
        const double nameWidth = boldWidth(name, nameSize);
        const std::size_t room = charsIn(Left + PlotWidth - x - nameWidth - 12);
        const Text cut = subtitle.size() <= room ? subtitle
                         : room > 3              ? subtitle.substr(0, room - 3) + "..."
                                                 : Text();
        Text out = "<text x=\"";
        appendTenths(out, x);
        out += "\" y=\"";
        appendTenths(out, y);
        out += "\"><tspan " + nameAttributes + ">" + xmlText(name) + "</tspan>";
        if (!cut.empty())
            out += "<tspan dx=\"12\" " + subtitleAttributes + ">" + xmlText(cut) + "</tspan>";
        line(out + "</text>");
    }

    void frame(double y0, double height) {
        line(rectElement(Left, y0, PlotWidth, height, "fill=\"none\" stroke=\"#777\""));
    }

    void timeGrid(double y0, double y1) {
        if (!anyTime_) return;
        for (long long t : xTicks_.values) {
            const double x = xOf(static_cast<double>(t));
            const bool midnight = t % 86400 == 0;
            line(lineElement(x, y0, x, y1,
                             "stroke=\"" + Text(midnight ? "#9a9a9a" : GridColour) + "\"" +
                                 (midnight ? " stroke-dasharray=\"4 3\"" : "")));
        }
    }

    void axisLabel(double x, double middle, int rotation, const char* colour, const Text& text) {
        // The text is moved first and turned afterwards, so it turns about its own middle.
        // Swapping the two would turn it about the corner of the page.
        line("<text transform=\"translate(" + number(x) + " " + number(middle) + ") rotate(" +
             std::to_string(rotation) + ")\" text-anchor=\"middle\" fill=\"" + colour + "\">" +
             xmlText(text) + "</text>");
    }

    // Ticks on the left or the right edge of a panel, with their grid lines on the left.
    void valueAxis(const Ticks& ticks, double y0, double y1, bool left, const char* colour,
                   const std::function<double(double)>& yOf) {
        // Grid lines come from the left axis alone: the two scales have different ticks, and two
        // sets of lines in one panel could not be told apart. yOf must be the mapping that places
        // the panel's points, or the ticks would not belong to them.
        for (double v : ticks.values) {
            const double y = yOf(v);
            if (y < y0 || y > y1) continue;
            if (left) {
                line(lineElement(Left, y, Left + PlotWidth, y,
                                 "stroke=\"" + Text(GridColour) + "\""));
                line(lineElement(Left - 4, y, Left, y, "stroke=\"" + Text(colour) + "\""));
                line(textElement(Left - 7, y + 3.5, tickLabel(v, ticks.step),
                                 "text-anchor=\"end\" fill=\"" + Text(colour) + "\""));
            } else {
                line(lineElement(Left + PlotWidth, y, Left + PlotWidth + 4, y,
                                 "stroke=\"" + Text(colour) + "\""));
                line(textElement(Left + PlotWidth + 7, y + 3.5, tickLabel(v, ticks.step),
                                 "fill=\"" + Text(colour) + "\""));
            }
        }
    }

    void emptyText(double y, const Text& text) {
        line(textElement(Left + PlotWidth / 2, y, text,
                         "class=\"empty\" text-anchor=\"middle\" font-style=\"italic\" "
                         "fill=\"#b01c1c\""));
    }

    // What every step of a channel's panel draws from: its records, its box and its two scales.
    struct ChannelPanel {
        const ChannelSummary& s;
        const std::vector<Measurement>& records;
        Text name;
        double y0;
        double y1;
        Range concentrations;
        Range signals;
        Ticks cTicks;
        Ticks sTicks;

        double middle() const { return (y0 + y1) / 2; }
        double yOf(const Ticks& t, double v) const {
            // The low end lies DataBottom above the panel's lower edge and the high end DataTop
            // below the upper one. With y0 = 100 and y1 = 300 the values run from 276 up to 112.
            // niceTicks has made sure that high differs from low.
            return y1 - DataBottom -
                   (v - t.low) / (t.high - t.low) * (PanelHeight - DataTop - DataBottom);
        }
        Standing standingOf(int j) const {
            return s.standings[static_cast<std::size_t>(j)].standing;
        }
        const Measurement& record(int j) const { return records[static_cast<std::size_t>(j)]; }
    };

    ChannelPanel panelOf(const ChannelSummary& s) const {
        const double y0 = y_ + PanelTitle;
        // The values follow the order of the struct's fields. The ranges and ticks begin empty,
        // because they come from the loop over the records below.
        ChannelPanel p{s,
                       data_.records(s.channel),
                       channelLabel(data_, s.channel, false),
                       y0,
                       y0 + PanelHeight,
                       {},
                       {},
                       {},
                       {}};
        for (int j = 0; j < s.records; ++j) {
            // Each scale takes in only what is drawn on it: concentrations of bracketed records on
            // the left, signals of references on the right. A record without a concentration would
            // otherwise pull the left scale towards whatever its field holds.
            if (p.standingOf(j) == Standing::Bracketed)
                p.concentrations.add(p.record(j).concentration);
            if (p.standingOf(j) == Standing::Reference) p.signals.add(p.record(j).signal);
        }
        p.cTicks = niceTicks(p.concentrations.low, p.concentrations.high);
        p.sTicks = niceTicks(p.signals.low, p.signals.high);
        return p;
    }

    Text channelSubtitle(const ChannelSummary& s) const {
        Text subtitle = "reference concentration " + formatSingle(s.referenceConcentration);
        // calibratedBy is an entry's number from 1, with 0 for none, hence the - 1 for the index.
        // The entry is made anew as a temporary value, and its start is read before that value is
        // gone.
        if (s.calibratedBy != 0)
            subtitle += " (" + shownText(data_.calibration.name, false) + " line " +
                        std::to_string(data_.calibration.lineOf(
                            data_.entries[static_cast<std::size_t>(s.calibratedBy - 1)].start)) +
                        ")";
        else
            subtitle += " (no calibration entry)";
        subtitle += "; " + std::to_string(s.computed) + " of " +
                    countText(s.records, "record", "records") + " with a concentration";
        return subtitle;
    }

    void channelPanel(const ChannelSummary& s) {
        // panelOf takes the panel's top from y_, so y_ may move only at the end. The order of the
        // steps is the order of the layers: background, gaps and grid lowest, then axes, line and
        // marks, and the frame over whatever touches the edge.
        const ChannelPanel p = panelOf(s);
        line("<g class=\"panel\" data-channel=\"" + xmlText(p.name) + "\">");
        panelTitle(p.y0 - 8, p.name, channelSubtitle(s));
        line(rectElement(Left, p.y0, PlotWidth, PanelHeight, "fill=\"#ffffff\""));
        longGapsAndGrid(p);
        channelAxes(p);
        referenceLine(p);
        samplePoints(p);
        referencePoints(p);
        missingStrip(p);
        pairingMarks(p);
        channelNotes(p);
        frame(p.y0, PanelHeight);
        line("</g>");
        y_ = p.y1 + PanelGap;
    }

    // Long gaps, behind everything else, with the time grid over them and their labels on top.
    void longGapsAndGrid(const ChannelPanel& p) {
        const int ch = p.s.channel;
        for (const ReferenceGap& gap : p.s.longGaps) {
            const double xa = xOfRecord(ch, gap.from);
            const double xb = xOfRecord(ch, gap.to);
            // Where the time goes back, the later reference may stand further left. The smaller x
            // and the absolute width are used because SVG does not allow a negative width.
            line(rectElement(std::min(xa, xb), p.y0, std::fabs(xb - xa), PanelHeight,
                             "class=\"gap\" fill=\"" + Text(GapColour) + "\""));
        }
        timeGrid(p.y0, p.y1);
        for (const ReferenceGap& gap : p.s.longGaps)
            line(textElement((xOfRecord(ch, gap.from) + xOfRecord(ch, gap.to)) / 2, p.y0 + 14,
                             "no reference for " + durationText(gap.seconds),
                             "text-anchor=\"middle\" fill=\"#9a5a10\""));
    }

    // Concentrations on the left, reference signals on the right; the strip's upper edge.
    void channelAxes(const ChannelPanel& p) {
        // Without a value the scale is the one niceTicks makes up around 0; its ticks would pass
        // for data, so the whole axis is left out. The right axis below is treated alike.
        if (p.concentrations.any) {
            valueAxis(p.cTicks, p.y0, p.y1, true, SampleColour,
                      [&p](double v) { return p.yOf(p.cTicks, v); });
            axisLabel(18, p.middle(), -90, SampleColour, "concentration (calibration units)");
        }
        if (p.signals.any) {
            valueAxis(p.sTicks, p.y0, p.y1, false, ReferenceColour,
                      [&p](double v) { return p.yOf(p.sTicks, v); });
            axisLabel(Width - 14, p.middle(), 90, ReferenceColour,
                      "reference signal (as recorded)");
        }
        if (p.s.records > 0)
            line(lineElement(Left, p.y1 - DataBottom + 6, Left + PlotWidth, p.y1 - DataBottom + 6,
                             "stroke=\"#d0d0d0\" stroke-dasharray=\"2 3\""));
    }

    // The reference line through the references in the order that the walk takes them.
    void referenceLine(const ChannelPanel& p) {
        // Keeps the order of the records and does not sort by time, so where time goes back the
        // line runs back as well. A single reference has nothing to be joined to and gets its
        // diamond alone.
        Text points;
        int references = 0;
        for (int j = 0; j < p.s.records; ++j) {
            if (p.standingOf(j) != Standing::Reference) continue;
            ++references;
            appendPoint(points, xOfRecord(p.s.channel, j), p.yOf(p.sTicks, p.record(j).signal));
        }
        if (references >= 2)
            line("<polyline class=\"reference-line\" points=\"" + points +
                 "\" fill=\"none\" stroke=\"" + ReferenceColour +
                 "\" stroke-width=\"1.4\" stroke-linejoin=\"round\"/>");
    }

    void samplePoints(const ChannelPanel& p) {
        line("<g class=\"samples\">");
        const Text flagged = "class=\"sample flagged\" fill=\"#ffffff\" stroke=\"" +
                             Text(FlagColour) + "\" stroke-width=\"1.6\"";
        const Text plain = "class=\"sample\" fill=\"" + Text(SampleColour) + "\"";
        for (int j = 0; j < p.s.records; ++j) {
            if (p.standingOf(j) != Standing::Bracketed) continue;
            const double x = xOfRecord(p.s.channel, j);
            const double y = p.yOf(p.cTicks, p.record(j).concentration);
            // The flagged circle is larger and filled with white, so its red outline stays visible
            // among its neighbours. Both kinds go straight into svg_, which is why the line end is
            // added by hand.
            if ((p.s.recordMarks[static_cast<std::size_t>(j)] & Flagging) != 0)
                appendCircle(svg_, x, y, 3.2, flagged);
            else
                appendCircle(svg_, x, y, 2.6, plain);
            svg_ += '\n';
        }
        line("</g>");
    }

    void referencePoints(const ChannelPanel& p) {
        line("<g class=\"references\" fill=\"" + Text(ReferenceColour) +
             "\" stroke=\"#ffffff\" stroke-width=\"0.8\">");
        for (int j = 0; j < p.s.records; ++j)
            if (p.standingOf(j) == Standing::Reference) {
                appendDiamond(svg_, xOfRecord(p.s.channel, j), p.yOf(p.sTicks, p.record(j).signal),
                              4.8, "class=\"reference\"");
                svg_ += '\n';
            }
        line("</g>");
    }

    // The records before the first and after the last reference, in the strip at the bottom.
    void missingStrip(const ChannelPanel& p) {
        line("<g class=\"missing\" fill=\"none\" stroke=\"" + Text(MissingColour) +
             "\" stroke-width=\"1.2\">");
        for (int j = 0; j < p.s.records; ++j) {
            const Standing st = p.standingOf(j);
            if (st == Standing::BeforeFirstReference || st == Standing::AfterLastReference) {
                // These records have no concentration to place them by, so they get a fixed height
                // and only their x carries meaning.
                appendCircle(svg_, xOfRecord(p.s.channel, j), p.y1 - StripOffset, 2.8,
                             "class=\"no-concentration\"");
                svg_ += '\n';
            }
        }
        line("</g>");
    }

    // The rows that pair this channel's record with the first channel's of another moment, at
    // the top edge; and where its time goes back.
    void pairingMarks(const ChannelPanel& p) {
        // Both ends of a run belong to it. The mark is tested for each record, so one inside the
        // run that is not mispaired itself gets no triangle.
        for (const Mispairing& run : p.s.mispairings)
            for (int k = run.from; k <= run.to; ++k)
                if ((p.s.recordMarks[static_cast<std::size_t>(k)] & Mispaired) != 0)
                    line(downTriangle(xOfRecord(p.s.channel, k), p.y0 + 6,
                                      "class=\"mispaired\" fill=\"" + Text(FlagColour) + "\""));
        // timeBack is a record index, and 0 is a valid one, so a negative value stands for none.
        if (p.s.timeBack >= 0) {
            const double x = xOfRecord(p.s.channel, p.s.timeBack);
            line(lineElement(x, p.y0, x, p.y1,
                             "class=\"time-back\" stroke=\"" + Text(FlagColour) +
                                 "\" stroke-width=\"1.2\" stroke-dasharray=\"3 2\""));
            line(textElement(x + 4, p.y0 + 26, "time goes back",
                             "fill=\"" + Text(FlagColour) + "\""));
        }
    }

    // Why a panel shows nothing, and a missing calibration entry.
    void channelNotes(const ChannelPanel& p) {
        const Text& name = p.name;
        // Goes from the broadest reason to the narrowest, so that a panel gives one reason for
        // being empty. The calibration note below is separate, as it concerns a panel that does
        // show points.
        if (p.s.records == 0)
            emptyText(p.middle(), name + " has no record");
        else if (!p.concentrations.any && !p.signals.any)
            emptyText(p.middle(),
                      "no record of " + name + " gets a concentration: it has no reference record");
        else if (!p.concentrations.any)
            emptyText(p.middle(), "no record of " + name + " gets a concentration");
        if (p.s.calibratedBy == 0 && p.s.computed > 0)
            line(textElement(Left + PlotWidth - 8, p.y0 + 16,
                             "no calibration entry names " + name + ": every concentration is 0",
                             "text-anchor=\"end\" font-style=\"italic\" fill=\"#b01c1c\""));
    }

    // The records of a channel in time order, as the conditions panel joins them.
    struct ConditionsPoint {
        double x;
        float pressure;
        float celsius;  // shown in degrees Celsius, as the file gives them
    };

    std::vector<std::vector<ConditionsPoint>> conditionsPoints(Range& pressures,
                                                               Range& temperatures) const {
        std::vector<std::vector<ConditionsPoint>> channels;
        for (const ChannelSummary& s : findings_.channels) {
            // Pointers are sorted, so no record is copied and the data set keeps its order. The
            // stable sort leaves records of the same time in the order of the file.
            std::vector<const Measurement*> records;
            for (const Measurement& m : data_.records(s.channel)) records.push_back(&m);
            // A channel without records gets no list, so a position in the result is not a channel
            // number, and an empty result means that there is no record at all.
            if (records.empty()) continue;
            std::stable_sort(
                records.begin(), records.end(),
                [](const Measurement* a, const Measurement* b) { return a->timeSec < b->timeSec; });
            // The reference holds until the next emplace_back, which may move the lists; it is not
            // used beyond this round.
            std::vector<ConditionsPoint>& points = channels.emplace_back();
            for (const Measurement* m : records) {
                const float celsius = m->temperatureK - KelvinOffset;
                points.push_back({xOf(m->timeSec), m->pressure, celsius});
                pressures.add(m->pressure);
                temperatures.add(celsius);
            }
        }
        return channels;
    }

    // Ticks on one side of a band of the conditions panel, every second one labelled.
    void conditionsAxis(const Ticks& ticks, double top, double bottom, bool left,
                        const char* colour) {
        std::vector<double> few;
        for (std::size_t k = 0; k < ticks.values.size(); k += 2) few.push_back(ticks.values[k]);
        valueAxis({ticks.low, ticks.high, ticks.step * 2, few}, top, bottom, left, colour,
                  [&](double v) {
                      // Must stay the same formula as yOf in conditionsBand, with 6 pixels free at
                      // both ends of the band, or the marks would not stand where the ticks say.
                      return bottom - 6 -
                             (v - ticks.low) / (ticks.high - ticks.low) * (bottom - top - 12);
                  });
    }

    // One quantity of every record in its own band: a line through each channel's records, so
    // that channels never zigzag into one another, and a mark at each record.
    void conditionsBand(const std::vector<std::vector<ConditionsPoint>>& channels,
                        const Ticks& ticks, double top, double bottom, bool pressure) {
        const char* colour = pressure ? PressureColour : TemperatureColour;
        const auto yOf = [&](const ConditionsPoint& p) {
            const double v = pressure ? p.pressure : p.celsius;
            return bottom - 6 - (v - ticks.low) / (ticks.high - ticks.low) * (bottom - top - 12);
        };
        const Text name = pressure ? "pressure" : "temperature";
        for (const auto& points : channels) {
            svg_ += "<polyline class=\"" + name + "-line\" points=\"";
            for (std::size_t k = 0; k < points.size(); ++k) {
                // The points go directly into the picture, each flushed before the next starts,
                // and need no text of their own for a long channel. The blank depends on k, since
                // svg_ is not empty even at the first point.
                ElementText e(svg_);
                if (k > 0) e << " ";
                e << points[k].x << "," << yOf(points[k]);
                e.flush();
            }
            line("\" fill=\"none\" stroke=\"" + Text(colour) +
                 "\" stroke-width=\"0.8\" stroke-opacity=\"0.6\"/>");
        }
        // Marks only where they have room: more would merge into a band that hides the lines.
        std::size_t count = 0;
        // Counted over all channels, since their marks share the band. The lines are already
        // written when the function returns here, so a large data set still shows its course.
        for (const auto& points : channels) count += points.size();
        if (count > MarkedConditions) return;
        // The marks share their colour through their group, for a smaller file.
        line(Text("<g fill=\"") + colour + "\">");
        const Text attributes = "class=\"" + name + "\"";
        for (const auto& points : channels)
            for (const ConditionsPoint& p : points) {
                if (pressure)
                    appendRect(svg_, p.x - 1.8, yOf(p) - 1.8, 3.6, 3.6, attributes);
                else
                    appendCircle(svg_, p.x, yOf(p), 1.9, attributes);
                svg_ += '\n';
            }
        line("</g>");
    }

    // Pressure and temperature of every record of the named channels: pressure in the upper
    // band, temperature in the lower, each taller with more channels.
    void conditionsPanel() {
        Range pressures, temperatures;
        const auto channels = conditionsPoints(pressures, temperatures);
        // The first channel gets 52 pixels and each further one 4 more, so three channels make
        // bands of 60 and a panel of 120. Taking at least 1 before the subtraction keeps the
        // unsigned size from wrapping around when there is none.
        const double band =
            ConditionsBand + 4 * static_cast<double>(std::max<std::size_t>(channels.size(), 1) - 1);
        const double height = channels.empty() ? 40 : 2 * band;
        const double y0 = y_ + PanelTitle;
        const double y1 = y0 + height;
        line("<g class=\"conditions\">");
        // The literal is split after \xB0 because C is a hexadecimal digit too and would be read
        // as part of the escape.
        panelTitle(y0 - 8, "Pressure and temperature",
                   "of every record, as recorded (temperature in \xB0"
                   "C), a line per channel");
        line(rectElement(Left, y0, PlotWidth, height, "fill=\"#ffffff\""));
        timeGrid(y0, y1);
        if (channels.empty()) {
            emptyText((y0 + y1) / 2 + 4, "no record");
        } else {
            const Ticks pTicks = niceTicks(pressures.low, pressures.high, 0.12);
            const Ticks tTicks = niceTicks(temperatures.low, temperatures.high, 0.12);
            const double middle = y0 + band;
            line(lineElement(Left, middle, Left + PlotWidth, middle, "stroke=\"#bbbbbb\""));
            conditionsAxis(pTicks, y0, middle, true, PressureColour);
            conditionsAxis(tTicks, middle, y1, false, TemperatureColour);
            axisLabel(18, (y0 + middle) / 2, -90, PressureColour, "pressure");
            axisLabel(Width - 14, (middle + y1) / 2, 90, TemperatureColour,
                      "\xB0"
                      "C");
            conditionsBand(channels, pTicks, y0, middle, true);
            conditionsBand(channels, tTicks, middle, y1, false);
        }
        frame(y0, height);
        line("</g>");
        y_ = y1 + PanelGap;
    }

    // A strip per channel with inner references: each computed from its neighbours, less the
    // reference concentration, against the band of the tolerance that reference-off judges by.
    void leaveOneOutPanel() {
        // Pointers into the findings, which stay unchanged while the picture is drawn. Only
        // channels with a largest left-out reference are taken, so leaveOneOutStrip can use that
        // index without a test.
        std::vector<const ChannelSummary*> shown;
        for (const ChannelSummary& s : findings_.channels)
            if (s.largestLeftOut >= 0) shown.push_back(&s);
        const double y0 = y_ + PanelTitle;
        const double height = shown.empty() ? 40 : StripHeight * static_cast<double>(shown.size());
        line("<g class=\"leave-one-out\">");
        panelTitle(y0 - 8, "Leave-one-out check",
                   "inner references computed from their neighbours, less the reference "
                   "concentration");
        line(rectElement(Left, y0, PlotWidth, height, "fill=\"#ffffff\""));
        timeGrid(y0, y0 + height);
        if (shown.empty())
            emptyText(y0 + 24, "no channel has three references and a calibration entry");
        for (std::size_t k = 0; k < shown.size(); ++k)
            leaveOneOutStrip(*shown[k], y0 + StripHeight * static_cast<double>(k), k > 0);
        frame(y0, height);
        line("</g>");
        y_ = y0 + height + PanelGap;
    }

    void leaveOneOutStrip(const ChannelSummary& s, double top, bool below) {
        // A row for the strip's title, then the points about the zero line.
        const double middle = top + 18 + (StripHeight - 18) / 2;
        // The strip is 84 pixels high with 18 for its title, so the zero line lies 51 below its
        // top, and reach is 26 pixels up or down from there.
        const double reach = (StripHeight - 18) / 2 - 7;
        const double largest =
            std::fabs(s.leftOut[static_cast<std::size_t>(s.largestLeftOut)].difference);
        const double tolerance =
            std::fabs(settings_.leave_one_out * static_cast<double>(s.referenceConcentration));
        // Twice the tolerance at least, so that residuals well within it look small.
        double scale = std::max(largest, 2 * tolerance);
        // With no difference and no tolerance the scale would be 0 and the divisions below 0 / 0;
        // any positive number then puts the points on the zero line.
        if (scale == 0) scale = 1;
        // A tolerance of 2 with a largest difference of 1 gives a scale of 4 and a band of 13
        // pixels on each side. With a largest difference of 10 the band shrinks to 5.2 pixels, and
        // its two labels are replaced by one.
        const double band = tolerance / scale * reach;
        const Text colour = LeftOutColour;
        if (below) line(lineElement(Left, top, Left + PlotWidth, top, "stroke=\"#bbbbbb\""));
        line(rectElement(Left, middle - band, PlotWidth, 2 * band,
                         "class=\"tolerance\" fill=\"" + Text(ToleranceColour) + "\""));
        line(lineElement(Left, middle, Left + PlotWidth, middle,
                         "stroke=\"#999999\" stroke-dasharray=\"4 3\""));
        for (int sign : {1, -1}) {
            const double y = middle - sign * reach;
            line(lineElement(Left - 4, y, Left, y, "stroke=\"" + colour + "\""));
            line(textElement(Left - 7, y + 3.5, shortDifference(sign * scale),
                             "text-anchor=\"end\" fill=\"" + colour + "\""));
        }
        line(textElement(Left - 7, middle + 3.5, "0",
                         "text-anchor=\"end\" fill=\"" + colour + "\""));
        // The tolerance on the right: at both edges of its band, or once where they are close.
        const Text right = "fill=\"" + colour + "\"";
        // Labels 6 pixels above and below the middle are 12 apart, just enough for the 11-pixel
        // font.
        if (band >= 6) {
            for (int sign : {1, -1}) {
                line(lineElement(Left + PlotWidth, middle - sign * band, Left + PlotWidth + 4,
                                 middle - sign * band, "stroke=\"" + colour + "\""));
                line(textElement(Left + PlotWidth + 7, middle - sign * band + 3.5,
                                 shortDifference(sign * tolerance), right));
            }
        } else if (tolerance > 0) {
            // The sign that shortDifference puts first is cut off, as the plus-minus character
            // takes its place. The test for a tolerance above 0 is needed because the text for 0
            // has no sign to cut.
            line(textElement(Left + PlotWidth + 7, middle + 3.5,
                             "\xB1" + shortDifference(tolerance).substr(1), right));
        }
        const Text name = channelLabel(data_, s.channel, false);
        Text summary =
            "largest " +
            differenceText(s.leftOut[static_cast<std::size_t>(s.largestLeftOut)].difference);
        // With one left-out reference the median would merely repeat the largest difference.
        if (s.leftOut.size() > 1)
            summary += ", median " + differenceText(s.medianLeftOut).substr(1);
        summary += "; tolerance \xB1" + differenceText(tolerance).substr(1) + " (leave_one_out " +
                   settingText(settings_.leave_one_out) + " of " +
                   formatSingle(s.referenceConcentration) + ")";
        titleLine(Left + 6, top + 13, fitted(name, 30), "font-weight=\"bold\" fill=\"#333\"", 11,
                  summary, "fill=\"#555\"");
        // The diamonds share the channel and the stroke through their group.
        line("<g data-channel=\"" + xmlText(name) + "\" fill=\"none\" stroke=\"" + colour +
             "\" stroke-width=\"1.4\">");
        const Text beyond =
            "class=\"left-out beyond\" stroke=\"" + Text(FlagColour) + "\" stroke-width=\"1.6\"";
        for (const LeftOut& left : s.leftOut) {
            if (!left.computed) continue;
            // As reference-off judges: beyond when its size exceeds the tolerance.
            appendDiamond(svg_, xOfRecord(s.channel, left.index),
                          middle - left.difference / scale * reach, 4.2,
                          std::fabs(left.difference) > tolerance ? std::string_view(beyond)
                                                                 : "class=\"left-out\"");
            svg_ += '\n';
        }
        line("</g>");
    }

    void timeAxis(double y1) {
        if (!anyTime_) {
            line(textElement(Left + PlotWidth / 2, y1 + 20, "no record, so no time",
                             "class=\"empty\" text-anchor=\"middle\" font-style=\"italic\" "
                             "fill=\"#b01c1c\""));
            return;
        }
        for (long long t : xTicks_.values) {
            const double x = xOf(static_cast<double>(t));
            line(lineElement(x, y1, x, y1 + 4, "stroke=\"#777\""));
            line(textElement(x, y1 + 16, clockTick(t, xTicks_.step),
                             "text-anchor=\"middle\" fill=\"#333\""));
            // Day 0 gets no second line. A positive day needs its plus added, while std::to_string
            // already writes the minus of a negative one.
            if (dayOf(t) != 0)
                line(textElement(x, y1 + 28,
                                 (dayOf(t) > 0 ? "+" : "") + std::to_string(dayOf(t)) + " d",
                                 "text-anchor=\"middle\" fill=\"#777\""));
        }
        line(textElement(Left + PlotWidth / 2, y1 + 46,
                         "time of day (h:min), " + referenceDayText(data_),
                         "text-anchor=\"middle\" fill=\"#333\""));
    }

    const DataSet& data_;
    const Findings& findings_;
    const CheckSettings& settings_;
    Text svg_;
    double y_ = 0;
    bool anyTime_ = false;
    double tLow_ = 0;
    double tHigh_ = 0;
    TimeTicks xTicks_;
};

}  // namespace

Text driftPlot(const CheckReport& report) {
    // The writer lives for this one expression, so the references it takes into the report stay
    // valid throughout; the returned text is independent of both.
    return PlotWriter(report.data, report.findings, report.settings).write();
}

}  // namespace torvel

#include "check/drift_plot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "calibration/drift_correction.h"
#include "check/check_text.h"
#include "textio/number_format.h"

namespace torvel {

namespace {

constexpr double Width = 960;
constexpr double Left = 84;
constexpr double Right = 84;
constexpr double PlotWidth = Width - Left - Right;
constexpr double Top = 92;
constexpr double PanelTitle = 24;
constexpr double PanelHeight = 190;
constexpr double PanelGap = 16;
constexpr double Bottom = 62;
constexpr double DataTop = 10;     // room above the highest point
constexpr double DataBottom = 24;  // room below the lowest point, for the strip
constexpr double StripOffset = 9;  // the strip's distance from the panel's bottom edge

constexpr const char* SampleColour = "#1f5fa8";
constexpr const char* ReferenceColour = "#c8501e";
constexpr const char* MissingColour = "#8a8a8a";
constexpr const char* GapColour = "#fbe3c4";
constexpr const char* GridColour = "#e4e4e4";

Text number(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f", value);
    return buffer;
}

struct Ticks {
    double low;
    double high;
    double step;
    std::vector<double> values;
};

// Round steps of 1, 2, 2.5 or 5 times a power of ten, about five of them over the range.
Ticks niceTicks(double low, double high) {
    if (!(high > low)) {
        const double pad = low != 0 ? std::fabs(low) * 0.01 : 1;
        low -= pad;
        high += pad;
    }
    const double pad = (high - low) * 0.06;
    low -= pad;
    high += pad;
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
    for (int k = 0; k < 20; ++k) {
        const double v = (first + k) * step;
        if (v > high + step * 1e-9) break;
        ticks.values.push_back(std::fabs(v) < step * 1e-9 ? 0 : v);
    }
    return ticks;
}

Text tickLabel(double value, double step) {
    char buffer[32];
    if (step >= 1e6 || step < 1e-4) {
        std::snprintf(buffer, sizeof buffer, "%g", value);
    } else {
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
    static const long long steps[] = {10,    15,    30,    60,     120,   300,   600,
                                      900,   1200,  1800,  3600,   7200,  10800, 14400,
                                      21600, 43200, 86400, 172800, 604800};
    long long step = steps[std::size(steps) - 1];
    for (long long s : steps) {
        if ((high - low) / static_cast<double>(s) <= 9) {
            step = s;
            break;
        }
    }
    while ((high - low) / static_cast<double>(step) > 9) step *= 2;
    TimeTicks ticks{step, {}};
    for (auto t = static_cast<long long>(std::ceil(low / static_cast<double>(step))) * step;
         static_cast<double>(t) <= high; t += step)
        ticks.values.push_back(t);
    return ticks;
}

Text clockTick(long long t, long long step) {
    const Text clock = clockText(static_cast<Int32>(t));
    return step < 60 ? clock.substr(0, 8) : clock.substr(0, 5);
}

long long dayOf(long long t) {
    return t >= 0 ? t / 86400 : -((-t + 86399) / 86400);
}

Text textElement(double x, double y, const Text& content, const Text& attributes) {
    return "<text x=\"" + number(x) + "\" y=\"" + number(y) + "\" " + attributes + ">" +
           xmlText(content) + "</text>";
}

Text diamond(double x, double y, double r, const Text& attributes) {
    return "<path " + attributes + " d=\"M" + number(x) + " " + number(y - r) + "L" +
           number(x + r) + " " + number(y) + "L" + number(x) + " " + number(y + r) + "L" +
           number(x - r) + " " + number(y) + "Z\"/>";
}

}  // namespace

Text xmlText(const Text& text) {
    Text out;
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
                if (byte >= 0x80) {
                    char buffer[12];
                    std::snprintf(buffer, sizeof buffer, "&#x%02X;", byte);
                    out += buffer;
                } else if (byte < 0x20 || byte == 0x7F) {
                    out += "&#xFFFD;";
                } else {
                    out += c;
                }
        }
    }
    return out;
}

namespace {

// Writes the picture one part after the other; every panel shares the time axis.
class PlotWriter {
public:
    PlotWriter(const DataSet& data, const Findings& findings) : data_(data), findings_(findings) {
        bool anyTime = false;
        for (const ChannelSummary& s : findings.channels) {
            if (s.records == 0) continue;
            tLow_ = anyTime ? std::min(tLow_, double(s.firstTime)) : s.firstTime;
            tHigh_ = anyTime ? std::max(tHigh_, double(s.lastTime)) : s.lastTime;
            anyTime = true;
        }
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
        const int panels = static_cast<int>(findings_.channels.size());
        const double height =
            Top + panels * (PanelTitle + PanelHeight) + std::max(0, panels - 1) * PanelGap + Bottom;
        line("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
        line("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + number(Width) + "\" height=\"" +
             number(height) + "\" viewBox=\"0 0 " + number(Width) + " " + number(height) +
             "\" font-family=\"DejaVu Sans, Helvetica, Arial, sans-serif\" font-size=\"11\">");
        line("<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>");
        line(textElement(
            Left, 26,
            "Drift correction of " + data_.results.name + " with " + data_.calibration.name,
            "font-size=\"15\" font-weight=\"bold\" fill=\"#222\""));
        line(textElement(Left, 45,
                         "Drift-corrected sample concentrations and reference signals, as "
                         "torvel computes them, per channel",
                         "fill=\"#555\""));
        legend();
        for (int panel = 0; panel < panels; ++panel) {
            const double y0 = Top + panel * (PanelTitle + PanelHeight + PanelGap) + PanelTitle;
            line("<g class=\"panel\" data-channel=\"" +
                 xmlText(channelLabel(data_, findings_.channels[panel].channel)) + "\">");
            drawPanel(findings_.channels[panel], y0);
            if (panel == panels - 1) timeAxis(y0 + PanelHeight);
            line("</g>");
        }
        line("</svg>");
        return svg_;
    }

private:
    void line(const Text& element) { svg_ += element + "\n"; }
    double xOf(double t) const { return Left + (t - tLow_) / (tHigh_ - tLow_) * PlotWidth; }

    // Only what the panels show; the text widths are estimated for the font.
    void legend() {
        bool anyMissing = false, anyGap = false;
        for (const ChannelSummary& s : findings_.channels) {
            anyMissing = anyMissing || s.beforeFirst + s.afterLast > 0;
            anyGap = anyGap || !s.longGaps.empty();
        }
        double lx = Left;
        const double ly = 70;
        const auto legendText = [&](double x, const char* text) {
            line(textElement(x, ly, text, "fill=\"#333\""));
            lx = x + 5.6 * static_cast<double>(Text(text).size()) + 24;
        };
        line("<g class=\"legend\">");
        line("<circle cx=\"" + number(lx + 5) + "\" cy=\"" + number(ly - 4) + "\" r=\"3\" fill=\"" +
             SampleColour + "\"/>");
        legendText(lx + 14, "sample concentration (left axis)");
        line(diamond(lx + 5, ly - 4, 4.5, "fill=\"" + Text(ReferenceColour) + "\""));
        legendText(lx + 14, "reference signal (right axis)");
        line("<line x1=\"" + number(lx) + "\" y1=\"" + number(ly - 4) + "\" x2=\"" +
             number(lx + 18) + "\" y2=\"" + number(ly - 4) + "\" stroke=\"" + ReferenceColour +
             "\" stroke-width=\"1.4\"/>");
        legendText(lx + 24, "reference interpolated in time");
        if (anyMissing) {
            line("<circle cx=\"" + number(lx + 5) + "\" cy=\"" + number(ly - 4) +
                 "\" r=\"2.8\" fill=\"none\" stroke=\"" + MissingColour +
                 "\" stroke-width=\"1.2\"/>");
            legendText(lx + 14, "no concentration");
        }
        if (anyGap) {
            line("<rect x=\"" + number(lx) + "\" y=\"" + number(ly - 10) +
                 "\" width=\"12\" height=\"12\" fill=\"" + GapColour + "\"/>");
            legendText(lx + 17, "long gap between references");
        }
        line("</g>");
    }

    void drawPanel(const ChannelSummary& s, double y0) {
        const std::vector<Measurement>& records = data_.records(s.channel);
        const double y1 = y0 + PanelHeight;

        double cLow = 0, cHigh = 0, sLow = 0, sHigh = 0;
        bool anyConcentration = false, anySignal = false;
        for (int j = 0; j < s.records; ++j) {
            const Measurement& m = records[j];
            if (s.standings[j].standing == Standing::Bracketed) {
                cLow = anyConcentration ? std::min(cLow, double(m.concentration)) : m.concentration;
                cHigh =
                    anyConcentration ? std::max(cHigh, double(m.concentration)) : m.concentration;
                anyConcentration = true;
            } else if (s.standings[j].standing == Standing::Reference) {
                sLow = anySignal ? std::min(sLow, double(m.signal)) : m.signal;
                sHigh = anySignal ? std::max(sHigh, double(m.signal)) : m.signal;
                anySignal = true;
            }
        }
        const Ticks cTicks = niceTicks(cLow, cHigh);
        const Ticks sTicks = niceTicks(sLow, sHigh);
        const auto yOf = [&](const Ticks& t, double v) {
            return y1 - DataBottom -
                   (v - t.low) / (t.high - t.low) * (PanelHeight - DataTop - DataBottom);
        };

        Text subtitle = "reference concentration " + formatSingle(s.referenceConcentration) +
                        (s.calibratedBy == 0 ? " (no calibration entry)" : "") + "; " +
                        std::to_string(s.computed) + " of " +
                        countText(s.records, "record", "records") + " with a concentration";
        line(textElement(Left, y0 - 8, channelLabel(data_, s.channel),
                         "font-size=\"13\" font-weight=\"bold\" fill=\"#222\""));
        line(textElement(Left + 12 + 8.5 * channelLabel(data_, s.channel).size(), y0 - 8, subtitle,
                         "fill=\"#666\""));
        line("<rect x=\"" + number(Left) + "\" y=\"" + number(y0) + "\" width=\"" +
             number(PlotWidth) + "\" height=\"" + number(PanelHeight) + "\" fill=\"#ffffff\"/>");

        // Long gaps, behind everything else.
        std::vector<int> references;
        for (int j = 0; j < s.records; ++j)
            if (s.standings[j].standing == Standing::Reference) references.push_back(j);
        for (const ReferenceGap& gap : s.longGaps) {
            const double xa = xOf(records[gap.from].timeSec);
            const double xb = xOf(records[gap.to].timeSec);
            line("<rect class=\"gap\" x=\"" + number(std::min(xa, xb)) + "\" y=\"" + number(y0) +
                 "\" width=\"" + number(std::fabs(xb - xa)) + "\" height=\"" + number(PanelHeight) +
                 "\" fill=\"" + GapColour + "\"/>");
            line(textElement((xa + xb) / 2, y0 + 14,
                             "no reference for " + durationText(gap.seconds),
                             "text-anchor=\"middle\" fill=\"#9a5a10\""));
        }

        // Grid and ticks.
        for (long long t : xTicks_.values) {
            const double x = xOf(double(t));
            const bool midnight = t % 86400 == 0;
            line("<line x1=\"" + number(x) + "\" y1=\"" + number(y0) + "\" x2=\"" + number(x) +
                 "\" y2=\"" + number(y1) + "\" stroke=\"" + (midnight ? "#9a9a9a" : GridColour) +
                 "\"" + (midnight ? " stroke-dasharray=\"4 3\"" : "") + "/>");
        }
        for (double v : cTicks.values) {
            const double y = yOf(cTicks, v);
            if (y < y0 || y > y1) continue;
            line("<line x1=\"" + number(Left) + "\" y1=\"" + number(y) + "\" x2=\"" +
                 number(Left + PlotWidth) + "\" y2=\"" + number(y) + "\" stroke=\"" + GridColour +
                 "\"/>");
            line("<line x1=\"" + number(Left - 4) + "\" y1=\"" + number(y) + "\" x2=\"" +
                 number(Left) + "\" y2=\"" + number(y) + "\" stroke=\"" + SampleColour + "\"/>");
            line(textElement(Left - 7, y + 3.5, tickLabel(v, cTicks.step),
                             "text-anchor=\"end\" fill=\"" + Text(SampleColour) + "\""));
        }
        for (double v : sTicks.values) {
            const double y = yOf(sTicks, v);
            if (y < y0 || y > y1) continue;
            line("<line x1=\"" + number(Left + PlotWidth) + "\" y1=\"" + number(y) + "\" x2=\"" +
                 number(Left + PlotWidth + 4) + "\" y2=\"" + number(y) + "\" stroke=\"" +
                 ReferenceColour + "\"/>");
            line(textElement(Left + PlotWidth + 7, y + 3.5, tickLabel(v, sTicks.step),
                             "fill=\"" + Text(ReferenceColour) + "\""));
        }
        const double middle = (y0 + y1) / 2;
        line("<text transform=\"translate(" + number(18) + " " + number(middle) +
             ") rotate(-90)\" text-anchor=\"middle\" fill=\"" + SampleColour + "\">" +
             "concentration</text>");
        line("<text transform=\"translate(" + number(Width - 14) + " " + number(middle) +
             ") rotate(90)\" text-anchor=\"middle\" fill=\"" + ReferenceColour + "\">" +
             "reference signal</text>");
        line("<line x1=\"" + number(Left) + "\" y1=\"" + number(y1 - DataBottom + 6) + "\" x2=\"" +
             number(Left + PlotWidth) + "\" y2=\"" + number(y1 - DataBottom + 6) +
             "\" stroke=\"#d0d0d0\" stroke-dasharray=\"2 3\"/>");

        // The reference line through the references in the order that the walk takes them.
        Text points;
        for (int j : references)
            points += (points.empty() ? "" : " ") + number(xOf(records[j].timeSec)) + "," +
                      number(yOf(sTicks, records[j].signal));
        if (references.size() >= 2)
            line("<polyline class=\"reference-line\" points=\"" + points +
                 "\" fill=\"none\" stroke=\"" + ReferenceColour +
                 "\" stroke-width=\"1.4\" stroke-linejoin=\"round\"/>");

        line("<g class=\"samples\" fill=\"" + Text(SampleColour) + "\">");
        for (int j = 0; j < s.records; ++j)
            if (s.standings[j].standing == Standing::Bracketed)
                line("<circle class=\"sample\" cx=\"" + number(xOf(records[j].timeSec)) +
                     "\" cy=\"" + number(yOf(cTicks, records[j].concentration)) + "\" r=\"2.6\"/>");
        line("</g>");
        line("<g class=\"references\" fill=\"" + Text(ReferenceColour) +
             "\" stroke=\"#ffffff\" stroke-width=\"0.8\">");
        for (int j : references)
            line(diamond(xOf(records[j].timeSec), yOf(sTicks, records[j].signal), 4.8,
                         "class=\"reference\""));
        line("</g>");
        line("<g class=\"missing\" fill=\"none\" stroke=\"" + Text(MissingColour) +
             "\" stroke-width=\"1.2\">");
        for (int j = 0; j < s.records; ++j) {
            const Standing st = s.standings[j].standing;
            if (st == Standing::BeforeFirstReference || st == Standing::AfterLastReference)
                line("<circle class=\"no-concentration\" cx=\"" + number(xOf(records[j].timeSec)) +
                     "\" cy=\"" + number(y1 - StripOffset) + "\" r=\"2.8\"/>");
        }
        line("</g>");
        if (s.calibratedBy == 0 && s.computed > 0)
            line(textElement(Left + PlotWidth - 8, y0 + 16,
                             "no calibration entry names " + channelLabel(data_, s.channel) +
                                 ": every concentration is 0",
                             "text-anchor=\"end\" font-style=\"italic\" fill=\"#b01c1c\""));
        if (!anyConcentration)
            line(textElement(Left + PlotWidth / 2, middle, "no record gets a concentration",
                             "text-anchor=\"middle\" font-style=\"italic\" fill=\"#b01c1c\""));
        line("<rect x=\"" + number(Left) + "\" y=\"" + number(y0) + "\" width=\"" +
             number(PlotWidth) + "\" height=\"" + number(PanelHeight) +
             "\" fill=\"none\" stroke=\"#777\"/>");
    }

    void timeAxis(double y1) {
        for (long long t : xTicks_.values) {
            const double x = xOf(double(t));
            line("<line x1=\"" + number(x) + "\" y1=\"" + number(y1) + "\" x2=\"" + number(x) +
                 "\" y2=\"" + number(y1 + 4) + "\" stroke=\"#777\"/>");
            line(textElement(x, y1 + 16, clockTick(t, xTicks_.step),
                             "text-anchor=\"middle\" fill=\"#333\""));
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
    Text svg_;
    double tLow_ = 0;
    double tHigh_ = 0;
    TimeTicks xTicks_;
};

}  // namespace

Text driftPlot(const DataSet& data, const Findings& findings) {
    return PlotWriter(data, findings).write();
}

}  // namespace torvel

#include "check/drift_plot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <random>
#include <sstream>

#include "check/check_testing.h"

namespace torvel {
namespace {

struct Element {
    Text name;
    std::map<Text, Text> attributes;  // values as written, entities not decoded
    int parent = -1;
    Text content;  // what stands between its tags, as written
};

bool isNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == ':' ||
           c == '.';
}

// A strict reading of the XML that the plot writes: one root, elements nested, attributes
// quoted, no '<' in text or values and '&' only in the five named entities or a character
// reference. Returns the elements in document order, or the first fault in error.
std::vector<Element> parseXml(const Text& xml, Text& error) {
    std::vector<Element> elements;
    std::vector<int> open;
    std::vector<std::size_t> contentStarts;  // of the open elements
    std::size_t at = 0;
    int roots = 0;
    const auto fail = [&](const Text& what) {
        if (error.empty()) error = what + " at byte " + std::to_string(at);
        return std::vector<Element>{};
    };
    const auto entityOk = [&](std::size_t amp) {
        const std::size_t semi = xml.find(';', amp);
        if (semi == Text::npos) return false;
        const Text name = xml.substr(amp + 1, semi - amp - 1);
        if (name == "amp" || name == "lt" || name == "gt" || name == "quot" || name == "apos")
            return true;
        if (name.size() > 2 && name[0] == '#' && name[1] == 'x')
            return name.find_first_not_of("0123456789abcdefABCDEF", 2) == Text::npos;
        return name.size() > 1 && name[0] == '#' &&
               name.find_first_not_of("0123456789", 1) == Text::npos;
    };
    if (xml.compare(0, 5, "<?xml") == 0) at = xml.find("?>") + 2;
    while (at < xml.size()) {
        if (xml[at] != '<') {
            if (xml[at] == '&' && !entityOk(at)) return fail("a bare '&'");
            if (xml[at] == '>' && open.empty()) return fail("text outside the root");
            if (open.empty() && !std::isspace(static_cast<unsigned char>(xml[at])))
                return fail("text outside the root");
            ++at;
            continue;
        }
        if (xml.compare(at, 2, "</") == 0) {
            std::size_t end = at + 2;
            while (end < xml.size() && isNameChar(xml[end])) ++end;
            const Text name = xml.substr(at + 2, end - at - 2);
            if (open.empty() || elements[open.back()].name != name || xml[end] != '>')
                return fail("a closing tag that closes nothing: " + name);
            Element& closing = elements[open.back()];
            closing.content = xml.substr(contentStarts.back(), at - contentStarts.back());
            contentStarts.pop_back();
            open.pop_back();
            at = end + 1;
            continue;
        }
        Element element;
        std::size_t p = at + 1;
        while (p < xml.size() && isNameChar(xml[p])) ++p;
        element.name = xml.substr(at + 1, p - at - 1);
        if (element.name.empty()) return fail("a '<' that starts no element");
        bool closed = false;
        while (true) {
            while (p < xml.size() && std::isspace(static_cast<unsigned char>(xml[p]))) ++p;
            if (xml.compare(p, 2, "/>") == 0) {
                closed = true;
                p += 2;
                break;
            }
            if (p < xml.size() && xml[p] == '>') {
                ++p;
                break;
            }
            const std::size_t nameStart = p;
            while (p < xml.size() && isNameChar(xml[p])) ++p;
            const Text name = xml.substr(nameStart, p - nameStart);
            if (name.empty() || xml[p] != '=' || xml[p + 1] != '"') {
                at = p;
                return fail("an attribute without a quoted value");
            }
            const std::size_t valueEnd = xml.find('"', p + 2);
            if (valueEnd == Text::npos) return fail("an unclosed attribute value");
            const Text value = xml.substr(p + 2, valueEnd - p - 2);
            if (value.find('<') != Text::npos) return fail("a '<' in an attribute value");
            for (std::size_t k = value.find('&'); k != Text::npos; k = value.find('&', k + 1))
                if (!entityOk(p + 2 + k)) return fail("a bare '&' in an attribute value");
            if (!element.attributes.emplace(name, value).second)
                return fail("an attribute given twice");
            p = valueEnd + 1;
        }
        if (open.empty() && ++roots > 1) return fail("a second root");
        element.parent = open.empty() ? -1 : open.back();
        elements.push_back(element);
        if (!closed) {
            open.push_back(static_cast<int>(elements.size()) - 1);
            contentStarts.push_back(p);
        }
        at = p;
    }
    if (!open.empty()) return fail("an element left open: " + elements[open.back()].name);
    return elements;
}

bool within(const std::vector<Element>& elements, int k, int ancestor) {
    for (int p = elements[k].parent; p >= 0; p = elements[p].parent)
        if (p == ancestor) return true;
    return false;
}

struct Panel {
    int samples = 0, flagged = 0, references = 0, linePoints = 0, missing = 0, gaps = 0,
        mispaired = 0, timeBack = 0, empty = 0, leftOut = 0, pressures = 0, temperatures = 0;
    std::vector<std::pair<double, double>> sampleAt;  // cx, cy
};

bool hasClass(const Element& e, const Text& name) {
    const auto cls = e.attributes.find("class");
    if (cls == e.attributes.end()) return false;
    std::istringstream words(cls->second);
    Text word;
    while (words >> word)
        if (word == name) return true;
    return false;
}

// The panels by channel, and the conditions and leave-one-out panels as "(conditions)" and
// "(leave-one-out)".
std::map<Text, Panel> panelsOf(const Text& svg) {
    Text error;
    const std::vector<Element> elements = parseXml(svg, error);
    EXPECT_EQ(error, "");
    EXPECT_FALSE(elements.empty());
    if (elements.empty()) return {};
    EXPECT_EQ(elements[0].name, "svg");
    std::map<Text, Panel> panels;
    for (int k = 0; k < static_cast<int>(elements.size()); ++k) {
        const Element& e = elements[k];
        Text key;
        if (hasClass(e, "panel")) key = e.attributes.at("data-channel");
        if (hasClass(e, "conditions")) key = "(conditions)";
        if (hasClass(e, "leave-one-out")) key = "(leave-one-out)";
        if (key.empty()) continue;
        Panel& panel = panels[key];
        for (int m = k + 1; m < static_cast<int>(elements.size()) && within(elements, m, k); ++m) {
            const Element& inner = elements[m];
            if (hasClass(inner, "sample")) {
                ++panel.samples;
                panel.sampleAt.emplace_back(std::stod(inner.attributes.at("cx")),
                                            std::stod(inner.attributes.at("cy")));
            }
            if (hasClass(inner, "flagged")) ++panel.flagged;
            if (hasClass(inner, "reference")) ++panel.references;
            if (hasClass(inner, "no-concentration")) ++panel.missing;
            if (hasClass(inner, "gap")) ++panel.gaps;
            if (hasClass(inner, "mispaired")) ++panel.mispaired;
            if (hasClass(inner, "time-back")) ++panel.timeBack;
            if (hasClass(inner, "empty")) ++panel.empty;
            if (hasClass(inner, "left-out")) ++panel.leftOut;
            if (hasClass(inner, "pressure")) ++panel.pressures;
            if (hasClass(inner, "temperature")) ++panel.temperatures;
            if (hasClass(inner, "reference-line")) {
                std::istringstream points(inner.attributes.at("points"));
                Text point;
                while (points >> point) ++panel.linePoints;
            }
        }
    }
    return panels;
}

TEST(DriftPlot, TheCheckerRefusesWhatBrowsersRefuse) {
    const char* bad[] = {"<svg><g></svg>", "<svg a=1/>",     "<svg>a & b</svg>",
                         "<svg/><svg/>",   "<svg t=\"<\"/>", "<svg></g>"};
    for (const char* xml : bad) {
        Text error;
        parseXml(xml, error);
        EXPECT_NE(error, "") << xml;
    }
    Text error;
    parseXml("<?xml version=\"1.0\"?>\n<svg a=\"&amp;&#xE9;\"><g/>x &lt; y</svg>\n", error);
    EXPECT_EQ(error, "");
}

// What each panel holds, counted from the report of the same data set: the example has four
// references per channel, and samples before the first and after the last of each; the gap
// fixture one gap of two hours per channel, with one sample in it, and CO2's reference on line
// 11 before it is off its neighbours (reference-off), so the samples on lines 9 and 13 that it
// serves are both warned about; no entry names CH4 with
// cal-unmatched.dat, so a warning is about each of its samples; the example without a CH4
// record marks rows 2 to 18 as mispaired in CH4's panel.
TEST(DriftPlot, EveryPanelHoldsItsSeries) {
    const std::pair<Text, Text> sets[] = {
        {fixture("examples/results.dat"), fixture("examples/calconc.dat")},
        {fixture("long-gap.dat"), fixture("clean-cal.dat")},
        {fixture("outside-refs.dat"), fixture("cal-unmatched.dat")},
        {fixture("ch4-lost.dat"), fixture("examples/calconc.dat")},
    };
    struct Want {
        int samples, flagged, references, linePoints, missing, gaps, mispaired;
    };
    const std::map<Text, Want> expected[] = {
        {{"CO2", {15, 0, 4, 4, 4, 0, 0}}, {"CH4", {15, 0, 4, 4, 4, 0, 0}}},
        {{"CO2", {3, 2, 4, 4, 0, 1, 0}}, {"CH4", {3, 1, 4, 4, 0, 1, 0}}},
        {{"CO2", {3, 0, 2, 2, 2, 0, 0}}, {"CH4", {3, 3, 2, 2, 2, 0, 0}}},
        {{"CO2", {15, 0, 4, 4, 4, 0, 0}}, {"CH4", {15, 15, 4, 4, 3, 0, 17}}},
    };
    for (std::size_t k = 0; k < std::size(sets); ++k) {
        const DataSet data = readTexts(sets[k].first, sets[k].second);
        const std::map<Text, Panel> panels = panelsOf(driftPlot(checkReadDataSet(data)));
        ASSERT_EQ(panels.size(), expected[k].size() + 2);
        for (const auto& [name, want] : expected[k]) {
            ASSERT_TRUE(panels.count(name)) << name;
            const Panel& got = panels.at(name);
            EXPECT_EQ(got.samples, want.samples) << k << name;
            EXPECT_EQ(got.flagged, want.flagged) << k << name;
            EXPECT_EQ(got.references, want.references) << k << name;
            EXPECT_EQ(got.linePoints, want.linePoints) << k << name;
            EXPECT_EQ(got.missing, want.missing) << k << name;
            EXPECT_EQ(got.gaps, want.gaps) << k << name;
            EXPECT_EQ(got.mispaired, want.mispaired) << k << name;
            EXPECT_EQ(got.empty, 0) << k << name;
        }
        // Every record's pressure and temperature; the two inner references of each channel
        // of the example, computed from their neighbours.
        int records = 0;
        for (int ch = 0; ch < data.channelCount(); ++ch)
            records += static_cast<int>(data.records(ch).size());
        EXPECT_EQ(panels.at("(conditions)").pressures, records) << k;
        EXPECT_EQ(panels.at("(conditions)").temperatures, records) << k;
    }
    const DataSet example =
        readTexts(fixture("examples/results.dat"), fixture("examples/calconc.dat"));
    EXPECT_EQ(panelsOf(driftPlot(checkReadDataSet(example))).at("(leave-one-out)").leftOut, 4);
}

// A panel with nothing to show says so, and draws no axis for it.
TEST(DriftPlot, EmptyPanelsAreSaidInWords) {
    const std::vector<Text> records = {recordLine(1, 1, "400", 0), recordLine(2, 2, "2", 30),
                                       recordLine(1, 2, "410", 60), recordLine(2, 2, "2", 90),
                                       recordLine(1, 1, "400", 120)};
    const DataSet data = readTexts(resultsText(records, "CO2;CH4;N2O"), "CO2 400\r\n");
    const Text svg = driftPlot(checkReadDataSet(data));
    const std::map<Text, Panel> panels = panelsOf(svg);
    EXPECT_EQ(panels.at("CO2").empty, 0);
    EXPECT_EQ(panels.at("CH4").empty, 1);
    EXPECT_EQ(panels.at("N2O").empty, 1);
    EXPECT_EQ(panels.at("(leave-one-out)").empty, 1);
    EXPECT_NE(svg.find(">no record of CH4 gets a concentration: it has no reference record<"),
              Text::npos);
    EXPECT_NE(svg.find(">N2O has no record<"), Text::npos);
    // One concentration axis and one signal axis: CO2's.
    std::size_t labels = 0;
    for (std::size_t at = svg.find("concentration (calibration units)"); at != Text::npos;
         at = svg.find("concentration (calibration units)", at + 1))
        ++labels;
    EXPECT_EQ(labels, 1u);
}

// Time going back is marked where it goes back.
TEST(DriftPlot, TimeGoingBackIsMarked) {
    const std::vector<Text> records = {recordLine(1, 1, "400", 0), recordLine(1, 2, "410", 120),
                                       recordLine(1, 1, "400", 60), recordLine(1, 2, "410", 180),
                                       recordLine(1, 1, "400", 240)};
    const DataSet data = readTexts(resultsText(records, "CO2"), "CO2 400\r\n");
    EXPECT_EQ(panelsOf(driftPlot(checkReadDataSet(data))).at("CO2").timeBack, 1);
}

// The legend and the titles stay on the page however long the names: estimated at a generous
// width per character, no text of the header runs past the right edge.
TEST(DriftPlot, LegendAndTitlesFitThePage) {
    // As long as torvel takes a name in this directory.
    const Text longName(96, 'r');
    MemoryHost host = hostWith(
        {{longName + ".dat", fixture("ch4-lost.dat")}, {"c.dat", fixture("examples/calconc.dat")}});
    const DataSet data = readDataSet(host, longName + ".dat", "c.dat");
    ASSERT_FALSE(data.failure);
    const Text svg = driftPlot(checkReadDataSet(data));
    Text error;
    const std::vector<Element> elements = parseXml(svg, error);
    ASSERT_EQ(error, "");
    const double width = std::stod(elements[0].attributes.at("width"));
    int legendTexts = 0;
    for (std::size_t k = 0; k < elements.size(); ++k) {
        const Element& e = elements[k];
        if (e.name != "text" || e.attributes.count("x") == 0 || e.attributes.count("text-anchor"))
            continue;
        const double y = std::stod(e.attributes.at("y"));
        if (y > 150) continue;  // the title, the subtitle and the legend
        // Bold 15-pixel text is about 9.5 pixels a character.
        const double perChar = e.attributes.count("font-size") ? 9.5 : 6.6;
        const double right =
            std::stod(e.attributes.at("x")) + perChar * static_cast<double>(e.content.size());
        EXPECT_LE(right, width) << e.content;
        if (e.parent >= 0 && hasClass(elements[static_cast<std::size_t>(e.parent)], "legend"))
            ++legendTexts;
    }
    EXPECT_GE(legendTexts, 8);  // and so on two rows or more
}

// Time runs to the right and concentration upwards: the samples of the example stand in time
// order, and the highest CO2 concentration, 421.649 at 86280 s, is the topmost point.
TEST(DriftPlot, AxesRunTheRightWay) {
    const DataSet data =
        readTexts(fixture("examples/results.dat"), fixture("examples/calconc.dat"));
    const Panel co2 = panelsOf(driftPlot(checkReadDataSet(data))).at("CO2");
    ASSERT_EQ(co2.sampleAt.size(), 15u);
    for (std::size_t k = 1; k < co2.sampleAt.size(); ++k)
        EXPECT_LT(co2.sampleAt[k - 1].first, co2.sampleAt[k].first);
    const auto top = std::min_element(co2.sampleAt.begin(), co2.sampleAt.end(),
                                      [](auto& a, auto& b) { return a.second < b.second; });
    // Sample 10 of the 15 with a concentration is the record at 86280 s.
    EXPECT_EQ(top - co2.sampleAt.begin(), 10);
}

TEST(DriftPlot, NamesAreEscaped) {
    EXPECT_EQ(xmlText("A&B<C>\"'"), "A&amp;B&lt;C&gt;&quot;&apos;");
    EXPECT_EQ(xmlText("\xE9t\xE9"), "&#xE9;t&#xE9;");
    EXPECT_EQ(xmlText(Text("a\x01", 2)), "a&#xFFFD;");
    const Text results = resultsText(
        {recordLine(1, 1, "400", 0), recordLine(2, 1, "2", 30), recordLine(1, 2, "410", 60),
         recordLine(2, 2, "2.1", 90), recordLine(1, 1, "400", 120), recordLine(2, 1, "2", 150)},
        "a&b<c;\xE9t\xE9");
    const DataSet data = readTexts(results, "A&B<C 400\r\n");
    const std::map<Text, Panel> panels = panelsOf(driftPlot(checkReadDataSet(data)));
    EXPECT_TRUE(panels.count("A&amp;B&lt;C"));
    EXPECT_TRUE(panels.count("&#xE9;T&#xE9;"));
    // Control bytes are shown escaped, as in the report.
    const DataSet control =
        readTexts(fixture("control-in-name.dat"), fixture("examples/calconc.dat"));
    const std::map<Text, Panel> named = panelsOf(driftPlot(checkReadDataSet(control)));
    EXPECT_TRUE(named.count("CH\\t4"));
    EXPECT_TRUE(named.count("N2\\nO"));
}

// The coordinates' own formatter gives printf's bytes: checked against the C library, which is
// an independent computation, on ties (x.x5 is exact only at quarters), signs, zeros, the
// smallest and largest magnitudes and on random doubles of every scale.
TEST(DriftPlot, TenthsAreWrittenAsPrintfWritesThem) {
    const auto printfTenths = [](double v) {
        char buffer[400];
        std::snprintf(buffer, sizeof buffer, "%.1f", v);
        return Text(buffer);
    };
    const auto tenths = [](double v) {
        Text out = "x";  // appended to, not replaced
        appendTenths(out, v);
        return out.substr(1);
    };
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0.0, "0.0"},   {-0.0, "-0.0"},   {0.25, "0.2"},
        {0.75, "0.8"},  {1.25, "1.2"},    {-2.75, "-2.8"},
        {0.05, "0.1"},  {0.04999, "0.0"}, {-0.01, "-0.0"},
        {9.96, "10.0"}, {99.95, "100.0"}, {1234.56, "1234.6"},
        {84.0, "84.0"}, {1e-320, "0.0"},  {123456789.05, "123456789.0"},
    };
    for (const auto& c : cases) EXPECT_EQ(tenths(c.value), c.text) << c.value;
    std::vector<double> values = {std::numeric_limits<double>::max(),
                                  std::numeric_limits<double>::min(),
                                  std::numeric_limits<double>::denorm_min(),
                                  std::numeric_limits<double>::infinity(),
                                  -std::numeric_limits<double>::infinity(),
                                  std::ldexp(1.0, 59) / 10 * 9,
                                  std::ldexp(1.0, 59),
                                  std::ldexp(1.0, 60),
                                  std::ldexp(1.0, 63),
                                  1e18,
                                  1e19,
                                  1e20};
    std::mt19937_64 random(21);
    for (int k = 0; k < 200000; ++k) {
        const int scale = static_cast<int>(random() % 40) - 12;  // 1e-12 to 1e27
        const double v = std::ldexp(static_cast<double>(random() >> 11), -53) *
                         std::pow(10.0, scale) * ((random() & 1) ? -1 : 1);
        values.push_back(v);
        // Exact quarters and the doubles next to them: the ties and the nearest non-ties.
        const double quarter = static_cast<double>(random() % 4000000) / 4;
        values.push_back(quarter);
        values.push_back(std::nextafter(quarter, 0.0));
        values.push_back(std::nextafter(quarter, 1e9));
    }
    for (double v : values) ASSERT_EQ(tenths(v), printfTenths(v)) << v;
}

// The panel titles of a data set, each with the name and the subtitle as written (entities not
// decoded), from the plot's text elements whose first part is a bold name.
struct Title {
    Text name;
    Text subtitle;
    double x;
};
std::vector<Title> titlesOf(const Text& svg) {
    Text error;
    const std::vector<Element> elements = parseXml(svg, error);
    EXPECT_EQ(error, "");
    std::vector<Title> titles;
    for (std::size_t k = 0; k + 1 < elements.size(); ++k) {
        const Element& e = elements[k];
        const Element& first = elements[k + 1];
        if (e.name != "text" || first.name != "tspan" || first.parent != static_cast<int>(k) ||
            first.attributes.count("font-weight") == 0)
            continue;
        Title title{first.content, "", std::stod(e.attributes.at("x"))};
        if (k + 2 < elements.size() && elements[k + 2].parent == static_cast<int>(k)) {
            // The subtitle follows the name in the same text, set off by dx.
            EXPECT_EQ(elements[k + 2].attributes.at("dx"), "12");
            title.subtitle = elements[k + 2].content;
        }
        titles.push_back(title);
    }
    return titles;
}

// A name of the widest characters, or of control bytes escaped four characters each, never
// runs into its subtitle: the subtitle is laid out after the name, in the same text (titlesOf
// checks its dx), and a name of W, the widest character (1.11 of the font size as a browser
// draws DejaVu Sans Bold), still leaves its subtitle on the page.
TEST(DriftPlot, LongChannelNamesKeepClearOfTheirSubtitles) {
    const Text widest(18, 'W');
    Text control;  // 18 control bytes, none that ends a line
    for (char c = 1; c <= 21; ++c)
        if (c != '\t' && c != '\n' && c != '\r') control += c;
    const Text results = resultsText(
        {recordLine(1, 1, "400", 0), recordLine(2, 1, "2", 30), recordLine(1, 2, "410", 60),
         recordLine(2, 2, "2.1", 90), recordLine(1, 1, "400", 120), recordLine(2, 1, "2", 150),
         recordLine(1, 2, "410", 180), recordLine(2, 2, "2.1", 210), recordLine(1, 1, "400", 240),
         recordLine(2, 1, "2", 270)},
        widest + ";" + control);
    const DataSet data = readTexts(results, widest + " 400\r\n");
    ASSERT_EQ(data.channelName(1), control);
    const Text svg = driftPlot(checkReadDataSet(data));
    int widestTitles = 0, controlTitles = 0;
    for (const Title& title : titlesOf(svg)) {
        if (title.name == widest) {
            ++widestTitles;
            const double size = title.x > 84 ? 11 : 13;  // a leave-one-out strip's, or a panel's
            EXPECT_LE(
                title.x + 1.11 * size * 18 + 12 + 6.3 * static_cast<double>(title.subtitle.size()),
                960 - 84)
                << title.subtitle;
            EXPECT_GT(title.subtitle.size(), 20u);
        }
        if (title.name.compare(0, 8, "\\x01\\x02") == 0) {
            ++controlTitles;
            EXPECT_GT(title.subtitle.size(), 20u);
        }
    }
    EXPECT_EQ(widestTitles, 2);  // its panel and its leave-one-out strip
    EXPECT_EQ(controlTitles, 1);
}

// Files given the wrong way round are said in the plot, as the check finds them; the right way
// round says nothing of it.
TEST(DriftPlot, SwappedFilesAreSaid) {
    const Text results = fixture("examples/results.dat");
    const Text calibration = fixture("examples/calconc.dat");
    const Text swapped = driftPlot(checkReadDataSet(readTexts(calibration, results)));
    EXPECT_NE(swapped.find("class=\"swapped\""), Text::npos);
    EXPECT_NE(swapped.find("The files look swapped"), Text::npos);
    const Text right = driftPlot(checkReadDataSet(readTexts(results, calibration)));
    EXPECT_EQ(right.find("swapped"), Text::npos);
}

// The dashed line at midnight is in the legend where a run crosses it, and only then: the
// example runs from 23:20 to 00:20, the other from 01:00 to 01:04.
TEST(DriftPlot, MidnightIsInTheLegendWhereItIsDrawn) {
    const auto legendHas = [](const Text& svg, const Text& text) {
        const std::size_t legend = svg.find("<g class=\"legend\">");
        const std::size_t end = svg.find("</g>", legend);
        return svg.substr(legend, end - legend).find(">" + text + "<") != Text::npos;
    };
    const Text example = driftPlot(checkReadDataSet(
        readTexts(fixture("examples/results.dat"), fixture("examples/calconc.dat"))));
    EXPECT_TRUE(legendHas(example, "midnight"));
    EXPECT_NE(example.find("stroke=\"#9a9a9a\" stroke-dasharray=\"4 3\""), Text::npos);
    const std::vector<Text> records = {recordLine(1, 1, "400", 3600), recordLine(1, 2, "410", 3720),
                                       recordLine(1, 1, "400", 3840)};
    const Text early =
        driftPlot(checkReadDataSet(readTexts(resultsText(records, "CO2"), "CO2 400\r\n")));
    EXPECT_FALSE(legendHas(early, "midnight"));
    EXPECT_EQ(early.find("stroke=\"#9a9a9a\""), Text::npos);
}

// Six channels of pressures and temperatures apart from one another (channel c at 1000 + 10c
// and 20 + c degrees): pressure in the upper band and temperature in the lower, with a line of
// its own per channel, so that no line zigzags from one channel to another; with more records
// than the marks have room for, the lines alone.
TEST(DriftPlot, PressureAndTemperatureOfSixChannelsStayApart) {
    for (const int cycles : {4, 40}) {
        std::vector<Text> records;
        long t = 0;
        for (int k = 0; k < cycles; ++k)
            for (int ch = 1; ch <= 6; ++ch, t += 5)
                records.push_back(recordLine(ch, k % 2 == 0 ? 1 : 2, "400", t, 200,
                                             std::to_string(20 + ch),
                                             std::to_string(1000 + 10 * ch)));
        const DataSet data = readTexts(resultsText(records, "A;B;C;D;E;F"),
                                       "A 400\r\nB 400\r\nC 400\r\nD 400\r\nE 400\r\nF 400\r\n");
        const Text svg = driftPlot(checkReadDataSet(data));
        Text error;
        const std::vector<Element> elements = parseXml(svg, error);
        ASSERT_EQ(error, "");
        int pressureLines = 0, temperatureLines = 0, pressures = 0, temperatures = 0;
        double lowestPressure = 0, highestTemperature = 1e9;
        for (const Element& e : elements) {
            if (hasClass(e, "pressure-line") || hasClass(e, "temperature-line")) {
                const bool pressure = hasClass(e, "pressure-line");
                ++(pressure ? pressureLines : temperatureLines);
                // One channel's line keeps one height: its pressure and temperature are fixed.
                std::istringstream points(e.attributes.at("points"));
                Text point;
                std::vector<double> ys;
                while (points >> point) ys.push_back(std::stod(point.substr(point.find(',') + 1)));
                ASSERT_EQ(ys.size(), static_cast<std::size_t>(cycles));
                EXPECT_EQ(*std::min_element(ys.begin(), ys.end()),
                          *std::max_element(ys.begin(), ys.end()));
                if (pressure)
                    lowestPressure = std::max(lowestPressure, ys[0]);
                else
                    highestTemperature = std::min(highestTemperature, ys[0]);
            }
            pressures += hasClass(e, "pressure");
            temperatures += hasClass(e, "temperature");
        }
        EXPECT_EQ(pressureLines, 6);
        EXPECT_EQ(temperatureLines, 6);
        EXPECT_LT(lowestPressure, highestTemperature);  // on the screen, y grows downwards
        const int marks = 6 * cycles > 400 ? 0 : 6 * cycles;
        EXPECT_EQ(pressures, marks) << cycles;
        EXPECT_EQ(temperatures, marks) << cycles;
    }
}

// The leave-one-out strips show the band of the tolerance that reference-off judges by
// (leave_one_out of the reference concentration): on the example, CO2's largest residual,
// +0.02783, lies well inside its band of 0.0005 x 400.12 = 0.20006; in the gap fixture the
// reference on line 11 is off, and its diamond is drawn beyond the band. Each strip's scale
// reaches at least twice the tolerance, so the band fills half of it or less.
TEST(DriftPlot, LeaveOneOutStripsShowTheirTolerance) {
    const struct {
        Text results, calibration;
        Text said;  // in CO2's strip title
        int beyond;
    } cases[] = {
        {"examples/results.dat", "examples/calconc.dat",
         "; tolerance \xB1"
         "0.2001 (leave_one_out 0.0005 of 400.12)",
         0},
        {"long-gap.dat", "clean-cal.dat", "; tolerance \xB1", 1},
    };
    for (const auto& c : cases) {
        const CheckReport report =
            checkReadDataSet(readTexts(fixture(c.results), fixture(c.calibration)));
        const Text svg = driftPlot(report);
        Text error;
        const std::vector<Element> elements = parseXml(svg, error);
        ASSERT_EQ(error, "");
        std::vector<std::pair<double, double>> bands;  // top and bottom, strip by strip
        for (const Element& e : elements)
            if (hasClass(e, "tolerance")) {
                const double y = std::stod(e.attributes.at("y"));
                bands.emplace_back(y, y + std::stod(e.attributes.at("height")));
            }
        ASSERT_FALSE(bands.empty()) << c.results;
        int beyond = 0, within = 0;
        for (const Element& e : elements) {
            if (!hasClass(e, "left-out")) continue;
            // The diamond's middle: the y of "M x y".
            std::istringstream path(e.attributes.at("d").substr(1));
            double x = 0, top = 0;
            path >> x >> top;
            const double y = top + 4.2;
            const auto band = std::find_if(bands.begin(), bands.end(), [&](auto& b) {
                return std::fabs((b.first + b.second) / 2 - y) < 27;
            });
            ASSERT_NE(band, bands.end());
            const bool inside = y >= band->first - 0.1 && y <= band->second + 0.1;
            EXPECT_EQ(!inside, hasClass(e, "beyond")) << c.results << " " << y;
            ++(hasClass(e, "beyond") ? beyond : within);
        }
        EXPECT_EQ(beyond, c.beyond) << c.results;
        EXPECT_GT(within, 0);
        // Half a band is at most half the strip's reach of 26 pixels.
        for (const auto& [top, bottom] : bands) EXPECT_LE((bottom - top) / 2, 13.05);
        EXPECT_NE(svg.find(xmlText(c.said)), Text::npos) << c.results;
    }
}

}  // namespace
}  // namespace torvel

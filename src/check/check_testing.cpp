/*
 * Runs the code under test on files held in memory. The results and calibration texts are placed
 * as results.dat and calconc.dat in a fake host; then readTexts takes them through the check's own
 * reader, while torvelTable and torvelConsole take them through torvel's whole run and return what
 * it wrote. Each call builds a new host, so nothing carries over from one test to the next. Input
 * can come from fixture, or be put together with recordLine, which leaves out the line end, and
 * resultsText, which adds it.
 */
#include "check/check_testing.h"

#include <fstream>
#include <sstream>

#include "run/run_sequence.h"

namespace torvel {

Text fixture(const std::string& name) {
    const std::string path =
        std::string(TORVEL_SOURCE_DIR) + "/" +
        (name.find('/') != std::string::npos ? name : "src/check/testdata/" + name);
    // Binary mode keeps CR LF, control bytes and the byte offsets exactly as they are on disk.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("missing fixture " + path);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

MemoryHost hostWith(const std::map<std::string, Text>& files) {
    MemoryHost host;
    host.addDirectory(FakeDirectory);
    for (const auto& [name, content] : files)
        host.addFile(std::string(FakeDirectory) + "/" + name, content);
    return host;
}

DataSet readTexts(const Text& results, const Text& calibration) {
    MemoryHost host = hostWith({{"results.dat", results}, {"calconc.dat", calibration}});
    return readDataSet(host, "results.dat", "calconc.dat");
}

std::vector<std::vector<Text>> torvelTable(const Text& results, const Text& calibration) {
    MemoryHost host = hostWith({{"results.dat", results}, {"calconc.dat", calibration}});
    runSequence(host, {"results.dat", "calconc.dat", "table.txt"});
    std::vector<std::vector<Text>> rows;
    std::istringstream table(host.contentOf(std::string(FakeDirectory) + "/table.txt"));
    std::string line;
    while (std::getline(table, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<Text> cells;
        std::size_t at = 0;
        while (true) {
            const std::size_t tab = line.find('\t', at);
            // Without a further tab the cell runs to the end of the line and is the last one.
            // Empty cells are kept: 'a', TAB, TAB, 'b' gives three cells, and an empty line gives
            // one empty cell.
            cells.push_back(line.substr(at, tab == std::string::npos ? tab : tab - at));
            if (tab == std::string::npos) break;
            at = tab + 1;
        }
        rows.push_back(cells);
    }
    return rows;
}

Text torvelConsole(const Text& results, const Text& calibration) {
    MemoryHost host = hostWith({{"results.dat", results}, {"calconc.dat", calibration}});
    runSequence(host, {"results.dat", "calconc.dat", "table.txt"});
    return host.console;
}

Text resultsText(const std::vector<Text>& records, const Text& header) {
    Text text = header +
                "\r\nrun,cycle,channel,port,offset,span,raw,signal,stdev,type,seconds,day,"
                "flags,status,tempC,pressure\r\n";
    for (const Text& record : records) text += record + "\r\n";
    return text;
}

Text recordLine(int channel, int type, const Text& signal, long seconds, int day,
                const Text& temperature, const Text& pressure) {
    // The sixteen fields stand in the order of the heading line in resultsText; a change to one
    // must be made in the other.
    return "7,1," + std::to_string(channel) + ",3,0.0,1.0,2.5," + signal + ",0.01," +
           std::to_string(type) + "," + std::to_string(seconds) + "," + std::to_string(day) +
           ",0,0," + temperature + "," + pressure;
}

std::vector<Finding> findingsAt(const Findings& findings, FindingFile file, int line) {
    std::vector<Finding> found;
    for (const Finding& f : findings.list)
        if (f.file == file && f.line == line) found.push_back(f);
    return found;
}

bool holdsRawControl(const Text& text, const Text& allowed) {
    // Without the cast, bytes from 80h on would be negative where char is signed, and would count
    // as control bytes.
    for (char c : text)
        if ((static_cast<unsigned char>(c) < 0x20 || c == 0x7F) && allowed.find(c) == Text::npos)
            return true;
    return false;
}

}  // namespace torvel

#include "check/record_marks.h"

namespace torvel {

RecordMarks noMarks(const std::vector<ChannelSummary>& channels) {
    RecordMarks marks;
    marks.reserve(channels.size());
    for (const ChannelSummary& s : channels)
        marks.emplace_back(static_cast<std::size_t>(s.records), 0u);
    return marks;
}

bool used(const ChannelSummary& s, int index) {
    const Standing standing = s.standings[static_cast<std::size_t>(index)].standing;
    return standing == Standing::Reference || standing == Standing::Bracketed;
}

std::vector<int> reachOf(const ChannelSummary& s, int index) {
    std::vector<int> reach = {index};
    if (s.standings[static_cast<std::size_t>(index)].standing != Standing::Reference) return reach;
    for (int j = 0; j < s.records; ++j) {
        const RecordStanding& st = s.standings[static_cast<std::size_t>(j)];
        if (st.standing == Standing::Bracketed && (st.previous == index || st.next == index))
            reach.push_back(j);
    }
    return reach;
}

std::vector<int> markReach(RecordMarks& marks, const ChannelSummary& s,
                           const std::vector<int>& indices, unsigned mark,
                           const std::vector<int>& tableRows) {
    std::vector<unsigned>& channelMarks = marks[static_cast<std::size_t>(s.channel)];
    std::vector<bool> reached(static_cast<std::size_t>(s.records), false);
    for (int index : indices)
        for (int j : reachOf(s, index)) {
            channelMarks[static_cast<std::size_t>(j)] |= mark;
            reached[static_cast<std::size_t>(j)] = true;
        }
    std::vector<int> rows;
    for (std::size_t r = 0; r < tableRows.size(); ++r) {
        const int j = tableRows[r];
        if (j < s.records && reached[static_cast<std::size_t>(j)] &&
            s.standings[static_cast<std::size_t>(j)].standing == Standing::Bracketed)
            rows.push_back(static_cast<int>(r) + 1);
    }
    return rows;
}

Text linesText(const Examination& ex, int channel, const std::vector<int>& indices) {
    std::vector<Text> lines;
    const std::size_t shown = indices.size() > 4 ? 3 : indices.size();
    for (std::size_t k = 0; k < shown; ++k)
        lines.push_back(std::to_string(ex.lineOf(channel, indices[k])));
    if (shown < indices.size()) lines.push_back(std::to_string(indices.size() - shown) + " more");
    return (indices.size() == 1 ? "line " : "lines ") + joinedText(lines);
}

}  // namespace torvel

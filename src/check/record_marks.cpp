/*
 * Keeps a grid of mark bits, one row per channel and one slot per record, and turns record indices
 * into table rows and line lists. The grid starts at zero, and markReach ORs its bits in, using
 * the channel's standings to spread a mark from a reference to the records computed from it.
 */
#include "check/record_marks.h"

namespace torvel {

RecordMarks noMarks(const std::vector<ChannelSummary>& channels) {
    RecordMarks marks;
    marks.reserve(channels.size());
    for (const ChannelSummary& s : channels)
        marks.emplace_back(static_cast<std::size_t>(s.records), 0u);
    return marks;
}

std::vector<int> reachOf(const ChannelSummary& s, int index) {
    // The index itself comes first, then its dependents in ascending order. With references at 0,
    // 3 and 6 and samples between them, index 3 gives 3, 1, 2, 4, 5, while index 1 gives only
    // itself.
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
    const auto records = static_cast<std::size_t>(s.records);
    // What reachOf gives for each of the indices, found in one pass over the channel.
    std::vector<char> chosen(records, 0);
    for (int index : indices) chosen[static_cast<std::size_t>(index)] = 1;
    // An index of -1 stands for no reference and must not become an unsigned subscript.
    const auto chosenReference = [&](int k) {
        return k >= 0 && chosen[static_cast<std::size_t>(k)] != 0 &&
               s.standings[static_cast<std::size_t>(k)].standing == Standing::Reference;
    };
    std::vector<char> reached(records, 0);
    for (std::size_t j = 0; j < records; ++j) {
        const RecordStanding& st = s.standings[j];
        if (chosen[j] != 0 || (st.standing == Standing::Bracketed &&
                               (chosenReference(st.previous) || chosenReference(st.next)))) {
            channelMarks[j] |= mark;
            reached[j] = 1;
        }
    }
    // tableRows[r] is the record index behind row r + 1. It can lie past the end of this channel,
    // so the bound is tested before the lookup.
    std::vector<int> rows;
    for (std::size_t r = 0; r < tableRows.size(); ++r) {
        const int j = tableRows[r];
        if (j < s.records && reached[static_cast<std::size_t>(j)] != 0 &&
            s.standings[static_cast<std::size_t>(j)].standing == Standing::Bracketed)
            rows.push_back(static_cast<int>(r) + 1);
    }
    return rows;
}

Text linesText(const Examination& ex, int channel, const std::vector<int>& indices) {
    std::vector<Text> lines;
    // Five indices show three and "2 more", so the tail never stands for a single line.
    const std::size_t shown = indices.size() > 4 ? 3 : indices.size();
    for (std::size_t k = 0; k < shown; ++k)
        lines.push_back(std::to_string(ex.lineOf(channel, indices[k])));
    if (shown < indices.size()) lines.push_back(std::to_string(indices.size() - shown) + " more");
    return (indices.size() == 1 ? "line " : "lines ") + joinedText(lines);
}

}  // namespace torvel

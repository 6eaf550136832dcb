#include "calibration/calibration_reader.h"

#include <string_view>
#include <utility>

#include "textio/number_scan.h"
#include "textio/words.h"

namespace torvel {

Text channelKey(const Text& name) { return upperText(trimText(name)); }

CalibrationEntry readCalibrationEntry(Run& run, TextReader& reader) {
    CalibrationEntry entry;
    // So that a stream of entries without end ends as a line without end does.
    entry.item = reader.readText(reader.consumedBytes());
    Text words[WordSlots];
    entry.wordCount = splitWords(entry.item, words, MaxWords);
    // Moved, and matched without a key of its own: an item may be as long as the text limit.
    entry.name = std::move(words[0]);
    if (entry.wordCount < 2) return entry;
    entry.hasValue = true;
    entry.valueText = std::move(words[1]);
    // Formed, and so able to overflow, whether or not a channel matches.
    entry.value = roundToSingle(parseNumber(entry.valueText));
    const std::string_view key = trimView(entry.name);
    for (int i = 0; i < run.channelCount; ++i) {
        Channel& channel = run.channels[static_cast<std::size_t>(i)];
        if (sameUpperText(trimView(std::string_view(channel.name, ChannelNameWidth)), key)) {
            channel.referenceConcentration = entry.value;
            entry.matched.push_back(i);
        }
    }
    return entry;
}

}  // namespace torvel

/*
 * Bounds and fixed-width names for a run's channel table: adding past capacity raises an error,
 * while reading past a channel's records yields one shared constant empty record.
 */
#include "measurement/run.h"

#include <algorithm>
#include <cstring>

#include "base/run_error.h"

namespace torvel {

namespace {

constexpr Measurement EmptyRecord{};

}  // namespace

void Channel::storeName(std::string_view text) {
    const std::size_t kept = std::min<std::size_t>(text.size(), ChannelNameWidth);
    std::memcpy(name, text.data(), kept);
    std::memset(name + kept, ' ', ChannelNameWidth - kept);
}

Channel& Run::addChannel() {
    // Tested before the increment, so a refused seventh call leaves channelCount at 6.
    if (channelCount == MaxChannels) raiseRunError(ErrSubscriptOutOfRange);
    return channels[static_cast<std::size_t>(channelCount++)];
}

void Run::refuseRecord(SourceLocation where) {
    raiseRunError(ErrSubscriptOutOfRange, where);
}

const Measurement& Run::recordAt(int channel, int index) const {
    const std::vector<Measurement>& records = channels[static_cast<std::size_t>(channel)].records;
    // A negative index becomes a huge unsigned value and so reads as empty too.
    return static_cast<std::size_t>(index) < records.size()
               ? records[static_cast<std::size_t>(index)]
               : EmptyRecord;
}

}  // namespace torvel

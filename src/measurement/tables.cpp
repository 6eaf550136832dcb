/*
 * Holds the process-wide channel and measurement tables, with helpers that keep each stored name
 * at its fixed width and a reset that zeroes them all.
 */
#include "measurement/tables.h"

#include <algorithm>
#include <cstring>

namespace torvel {

Channel channelTable[MaxChannels];
Int16 channelCount;
Int16 recordCount[MaxChannels];
Measurement measurementTable[MaxChannels][MaxRecordsPerChannel];
Int16 correctionSwitch;

Text channelName(int channel) { return Text(channelTable[channel].name, ChannelNameWidth); }

void storeChannelName(int channel, const Text& name) {
    char* field = channelTable[channel].name;
    // "CO2" keeps 3 bytes and gets 15 blanks; a 20-character name keeps 18 and gets none.
    std::size_t kept = std::min<std::size_t>(name.size(), ChannelNameWidth);
    std::memcpy(field, name.data(), kept);
    std::memset(field + kept, ' ', ChannelNameWidth - kept);
}

void resetTables() {
    std::memset(channelTable, 0, sizeof channelTable);
    channelCount = 0;
    std::memset(recordCount, 0, sizeof recordCount);
    std::memset(measurementTable, 0, sizeof measurementTable);
    correctionSwitch = 0;
}

}  // namespace torvel

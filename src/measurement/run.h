// The data of one run of TORVEL as a value: the channel table with each channel's records, and
// the day that times count from.
//
// A Run is made at the start of a run and handed to every phase: the readers append to it, the
// drift correction fills in its records, the table writer reads it. It holds no file and no host
// (the run sequence owns the open files), so it may outlive the run and be kept, copied or
// moved; runs may follow one another, or go on side by side, each with its own Run.
// Its capacities are those of the files' layout: six channels of 201 records, names of 18
// characters; what does not fit is RunError 9 "Subscript out of range" where it would be added.
#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "base/portable.h"
#include "base/text.h"

namespace torvel {

inline constexpr int MaxChannels = 6;
inline constexpr int MaxRecordsPerChannel = 201;
inline constexpr int ChannelNameWidth = 18;

// One results record as stored, and what the drift correction computes for it.
struct Measurement {
    float signal = 0;
    float concentration = 0;
    float temperatureK = 0;
    float pressure = 0;
    Int16 recordType = 0;
    Int32 timeSec = 0;
    float refSignal = 0;
    float refPressure = 0;
    float refTemperatureK = 0;
};

struct Channel {
    char name[ChannelNameWidth] = {};  // upper case, blank-filled; 18 NULs until a name is stored
    float referenceConcentration = 0;
    std::vector<Measurement> records;  // in the order of the results file

    // The stored name as a text of ChannelNameWidth bytes.
    Text storedName() const { return Text(name, ChannelNameWidth); }
    // Stores a name into the 18-character field: cut to 18, or filled up with blanks.
    void storeName(std::string_view text);
};

// Where a record stands in the run: its channel's table index and its index in that channel.
struct RecordPlace {
    int channel = -1;
    int index = -1;
};

class Run {
public:
    std::array<Channel, MaxChannels> channels;
    Int16 channelCount = 0;  // the channels named in the results file's header
    // The day number of the latest record that was the first record of its channel: one for the
    // whole file, not one per channel.
    Int16 referenceDay = 0;
    bool correctionSwitch = false;  // pressure and temperature corrections on

    // The next free channel of the table, for the header's next name; RunError 9 for a seventh.
    Channel& addChannel();
    // Appends an empty record to a channel (table index); RunError 9 for an index outside the
    // table or a channel that holds its 201 records already. Inline: once for every record.
    RecordPlace addRecord(int channel) {
        if (static_cast<unsigned>(channel) >= unsigned{MaxChannels}) [[unlikely]]
            refuseRecord();
        std::vector<Measurement>& records = channels[static_cast<std::size_t>(channel)].records;
        if (records.size() >= MaxRecordsPerChannel) [[unlikely]]
            refuseRecord();
        if (records.capacity() == 0) [[unlikely]]
            records.reserve(MaxRecordsPerChannel);
        records.emplace_back();
        return {channel, static_cast<int>(records.size()) - 1};
    }

    Measurement& record(RecordPlace place) {
        return channels[static_cast<std::size_t>(place.channel)]
            .records[static_cast<std::size_t>(place.index)];
    }
    // Record index of a channel; a slot past the channel's records reads as an empty record.
    const Measurement& recordAt(int channel, int index) const;
    Int16 recordCount(int channel) const {
        return static_cast<Int16>(channels[static_cast<std::size_t>(channel)].records.size());
    }

private:
    // Each refusal keeps the address of its own test.
    [[noreturn]] static void refuseRecord(SourceLocation where = SourceLocation::current());
};

}  // namespace torvel

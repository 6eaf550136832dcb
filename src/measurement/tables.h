// The channel and measurement tables: the data that one phase of a run hands to the next.
//
// Single instances of static extent, zero at the start of a run, never resized or freed. Every
// phase reads and writes their fields directly. resetTables() puts them back to the initial state,
// so that runs made in-process (tests, fuzzing) start as a fresh process would.
#pragma once

#include "textio/text.h"

namespace torvel {

inline constexpr int MaxChannels = 6;
inline constexpr int MaxRecordsPerChannel = 201;
inline constexpr int ChannelNameWidth = 18;

enum RecordType : Int16 {
    ReferenceRecord = 1,
    SampleRecord = 2,
};

struct Channel {
    char name[ChannelNameWidth];  // upper case, blank-filled; 18 NULs until a name is stored
    float referenceConcentration;
};

struct Measurement {
    float signal;
    float concentration;
    float temperatureK;
    float pressure;
    Int16 recordType;
    Int32 timeSec;
    float refSignal;
    float refPressure;
    float refTemperatureK;
};

extern Channel channelTable[MaxChannels];
extern Int16 channelCount;
extern Int16 recordCount[MaxChannels];
extern Measurement measurementTable[MaxChannels][MaxRecordsPerChannel];
extern Int16 correctionSwitch;

// The stored name of a channel as a text of ChannelNameWidth bytes.
Text channelName(int channel);
// Stores a name into a channel's 18-character field: cut to 18, or filled up with blanks.
void storeChannelName(int channel, const Text& name);

void resetTables();

}  // namespace torvel

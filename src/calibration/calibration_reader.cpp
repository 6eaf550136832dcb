#include "calibration/calibration_reader.h"

#include "measurement/tables.h"
#include "run/words.h"
#include "textio/number_scan.h"

namespace torvel {

void readCalibrationEntry(TextReader& reader) {
    const Text item = reader.readText();
    if (splitWords(item, wordArray, MaxWords) < 2) return;
    // Formed, and so able to overflow, whether or not a channel matches.
    const float value = roundToSingle(parseNumber(wordArray[1]));
    const Text key = upperText(trimText(wordArray[0]));
    for (int i = 0; i < channelCount; ++i)
        if (upperText(trimText(channelName(i))) == key) channelTable[i].referenceConcentration = value;
}

}  // namespace torvel

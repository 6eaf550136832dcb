/*
 * Turns the failure that ended a run into one error finding that says where torvel stopped and, if
 * it can be told, why. explainFailure picks the file concerned and hands over to one function per
 * phase, which fills in the finding and returns the cause as a clause. That clause is then joined
 * to the words that follow it. The causes are worked out from the error number, from what had been
 * read before the stop, and from clues that other checks found, such as a shift of fields.
 */
#include "check/run_failure.h"

#include <optional>

#include "check/attempt.h"
#include "check/check_text.h"
#include "host/memory_host.h"
#include "measurement/results_reader.h"
#include "measurement/run.h"
#include "run/run_end.h"
#include "textio/text_reader.h"

namespace torvel {

namespace {

// A field without a meaning is still counted and named by its number, since torvel has to read it
// to get to the next one.
Text fieldText(int field) {
    const char* meaning = recordField(field).meaning;
    return "field " + std::to_string(field) + " (" +
           (meaning != nullptr ? meaning : "read but not used") + ")";
}

// The name fault is consulted for ErrBadFileName alone. An empty result means that no cause is
// known, and the finding then goes without one.
Text openCause(const ReadFailure& failure) {
    const BadName& why = failure.badName;
    switch (failure.error.number()) {
        case ErrBadFileName:
            switch (why.fault) {
                case NameFault::Character:
                    return "the name holds " + quotedText(why.detail) +
                           ", a character that no file name may hold";
                case NameFault::SecondPoint:
                    return "its part " + quotedText(why.detail) +
                           " holds a second point, and a name part may hold only one";
                case NameFault::LeadingPoint:
                    return "its part " + quotedText(why.detail) +
                           " begins with a point, which only \".\" and \"..\" may";
                case NameFault::AboveRoot:
                    return "a \"..\" in it climbs above the root";
                case NameFault::TooLong:
                    return "it is too long: torvel counts it as \"" + shownText(why.detail) +
                           "\", " + std::to_string(why.detail.size()) +
                           " characters, more than a file name may have";
                case NameFault::None:
                    // Leaves the inner switch only, so that a refused name without a particular
                    // fault gets the general sentence below it.
                    break;
            }
            return "torvel's file name rules refuse it";
        case ErrFileNotFound:
            return "there is no file of that name, in any case of its letters";
        case ErrPathNotFound:
            return "a directory on its way does not exist";
        case ErrPathFileAccess:
            return "it is a directory, or reading it is refused";
        case ErrPermissionDenied:
            return "it is locked";
        case ErrDeviceUnavailable:
            return "it names a drive or a device that torvel does not serve";
        default:
            return "";
    }
}

// The causes that header, records and calibration entries have in common, told by the error number
// alone. Callers test their special cases first, since the same number can mean something narrower
// there.
Text readCause(int number) {
    switch (number) {
        case ErrOverflow:
            return "the number in it is too large for the field";
        case ErrTypeMismatch:
            return "the field holds no number";
        case ErrOutOfStringSpace:
            return "the field is longer than torvel can hold";
        case ErrInputPastEnd:
            return "the file ends inside the record";
        case ErrDeviceIO:
        case ErrPermissionDenied:
        case ErrPathFileAccess:
            return "the system refused to read the file";
        default:
            return "";
    }
}

// The failure and the file it met, for the explanation of one phase; each sets the finding's
// code, place and text up to torvel's report, and what follows the cause in after, and returns
// the cause, or nothing when none is known.
struct Failure {
    // These are references into the caller's data, so a Failure must not outlive the DataSet that
    // it was made from.
    const DataSet& data;
    const ReadFailure& failure;
    const SourceFile& file;
    Text name;   // the file's, shown
    int number;  // the RunError's

    // The place where reading stopped, which can be lines behind failure.begun, where the record
    // or entry started.
    Text at() const { return positionText(file, failure.offset); }
};

// Serves both input files. No line is set, as nothing of the file has been read; the finding's
// after text replaces the default to say so.
Text explainOpen(const Failure& x, Finding& f) {
    f.code = x.number == ErrBadFileName ? "bad-file-name" : "cannot-open";
    f.text = "torvel cannot open " + x.name + ":";
    f.after = "so it reads nothing and writes no table.";
    return openCause(x.failure);
}

Text explainHeader(const Failure& x, Finding& f) {
    f.code = "stops-in-header";
    f.line = 1;
    f.text = "torvel stops reading " + x.name + " at " + x.at() +
             ", in its header (lines 1 and 2), with";
    static_assert(MaxChannels == 6, "the cause names the number of channels in a word");
    if (x.number == ErrInputPastEnd)
        return x.file.bytes.empty() ? "the file is empty" : "the file ends before line 2";
    if (x.number == ErrSubscriptOutOfRange) return "line 1 names more than six channels";
    return readCause(x.number);
}

// The channel number of the record that torvel read whole but could not store, read again from
// the record's bytes by torvel's own reader; nothing when that fails.
std::optional<Int16> refusedChannelNumber(const Failure& x) {
    // The three readInt16 calls below must match the forms of the first three fields. If the
    // record layout changes, this stops the build instead of letting the wrong field be taken for
    // the channel number.
    static_assert(recordField(1).form == FieldForm::Integer16 &&
                  recordField(2).form == FieldForm::Integer16 &&
                  recordField(3).form == FieldForm::Integer16);
    const ReadFailure& failure = x.failure;
    // Without at least one byte between the record's start and the stop there is nothing to read
    // again, and the range must lie within the file for substr to cut it out.
    if (failure.begun >= failure.offset || failure.offset > x.file.bytes.size()) return {};
    // The record's bytes become a small file of their own in memory, so the same reader that
    // torvel uses splits the fields and no second parser has to agree with it.
    MemoryHost host;
    host.addFile("/record", x.file.bytes.substr(failure.begun, failure.offset - failure.begun));
    FileHandle handle = 0;
    if (host.openForReading("/record", handle) != HostFault::None) return {};
    TextReader reader(host, handle, false);
    Int16 number = 0;
    // The first two reads merely move on to the third field, which holds the channel number. An
    // attempt that reports an error yields no number.
    if (attempt([&] {
            reader.readInt16();
            reader.readInt16();
            number = reader.readInt16();
        }))
        return {};
    return number;
}

// A record that does not fit: its channel number beyond the table, or its channel full.
Text refusedRecordCause(const Failure& x) {
    const std::optional<Int16> number = refusedChannelNumber(x);
    // This test must come first: it leaves only numbers from 1 to MaxChannels, so that number - 1
    // is a valid channel index in the lines after it. A record of channel 0 or 7 ends here when
    // MaxChannels is 6.
    if (number && (*number < 1 || *number > MaxChannels))
        return "its channel number is " + std::to_string(*number) + ", outside 1 to " +
               std::to_string(MaxChannels) + ": a run holds at most " +
               std::to_string(MaxChannels) + " channels";
    // Reached without a number, or with one whose channel is not full. Neither cause can be
    // confirmed then, so the sentence offers both.
    if (!number || x.data.records(*number - 1).size() < MaxRecordsPerChannel)
        return "its channel number is not one of 1 to " + std::to_string(MaxChannels) +
               ", or its channel holds its " + std::to_string(MaxRecordsPerChannel) +
               " records already";
    // A channel beyond the header's has no name, not even blanks.
    const int channel = *number - 1;
    // If the header names 2 channels and the record says 5, index 4 is past the header's channels
    // and the text uses "channel 5" instead of a label.
    return "its channel number is " + std::to_string(*number) + ", and " +
           (channel < x.data.channelCount() ? channelLabel(x.data, channel)
                                            : "channel " + std::to_string(*number)) +
           " holds " + std::to_string(MaxRecordsPerChannel) +
           " records already, the most a channel may hold";
}

Text recordCause(const Failure& x, const FailureClues& clues, int line, int record) {
    const ReadFailure& failure = x.failure;
    // The order of the tests goes from the particular to the general. A record that begins at or
    // after the trailing empty line did not lose any fields: it was never meant to be one, so
    // "ends inside the record" would mislead.
    if (x.number == ErrInputPastEnd && clues.trailingEmptyLine != 0 &&
        line >= clues.trailingEmptyLine)
        return "the empty line after the last record (line " +
               std::to_string(clues.trailingEmptyLine) +
               ") makes torvel begin one more record, which the file ends inside of";
    // Comes before the channel number is looked at, since in shifted fields that number is some
    // other field's text and blaming it would hide the real cause.
    if (clues.shift.covers(record))
        return "the fields have shifted since line " + std::to_string(clues.shift.line) +
               " (see the warning there), so this field is read from another's text";
    if (x.number == ErrSubscriptOutOfRange) return refusedRecordCause(x);
    Text cause = readCause(x.number);
    // failure.field is the field that could not be read, so a stop in field 4 means that 3 were
    // complete. Field 0 stands for a record whose fields were all read before it was refused.
    if (x.number == ErrInputPastEnd && failure.field > 0)
        cause += ", after " + std::to_string(failure.field - 1) + " of its " +
                 std::to_string(RecordFields) + " fields";
    return cause;
}

Text explainRecord(const Failure& x, const FailureClues& clues, Finding& f) {
    const ReadFailure& failure = x.failure;
    f.code = "stops-in-record";
    // reads holds the records completed so far, so the one that failed has the next number: after
    // 4 reads it is record 5.
    const int record = static_cast<int>(x.data.reads.size()) + 1;
    f.line = x.file.lineOf(failure.begun);
    f.record = record;
    f.text = "torvel stops reading " + x.name + " at " + x.at() + ", in " +
             (failure.field > 0 ? fieldText(failure.field) + " of record " : Text("record ")) +
             std::to_string(record) + " (begun on line " + std::to_string(f.line) + ")" +
             (failure.field > 0 ? "" : ", after its " + std::to_string(RecordFields) + " fields") +
             ", with";
    // Replaces the default ending, to add how much had been read when torvel stopped.
    f.after = "so it writes no table. Read until then: " +
              countText(x.data.channelCount(), "channel", "channels") + ", " +
              countText(static_cast<long long>(x.data.reads.size()), "record", "records") + ".";
    return recordCause(x, clues, f.line, record);
}

Text explainEntry(const Failure& x, const FailureClues& clues, Finding& f) {
    f.code = "stops-in-entry";
    f.line = x.file.lineOf(x.failure.begun);
    f.text = "torvel stops reading " + x.name + " at " + x.at() + ", in entry " +
             std::to_string(x.data.entries.size() + 1) + " (begun on line " +
             std::to_string(f.line) + "), with";
    // As with the empty line after the records, the entry exists only because something follows
    // the last line end, so the blanks are named and not a broken entry.
    if (x.number == ErrInputPastEnd && clues.trailingBlanksLine != 0)
        return "the blanks after the last line end (line " +
               std::to_string(clues.trailingBlanksLine) +
               ") make torvel read one more entry, which finds only the end of the file";
    // Tested before readCause, whose wording for an overflow speaks of a field in general and not
    // of the entry's value.
    if (x.number == ErrOverflow) return "its value is too large for single precision";
    return readCause(x.number);
}

Text explainCompute(const Failure& x, Finding& f) {
    const ReadFailure& failure = x.failure;
    f.code = "stops-computing";
    // A negative channel means that the failure is tied to no single record, so the finding gets
    // neither line nor cause.
    if (failure.channel < 0) {
        f.text = "torvel stops computing the concentrations with";
        return "";
    }
    // Once a channel is given, index, previous and next must all name records that were read, as
    // the three results are used without a test for null.
    const RecordRead* read = x.data.readOf(failure.channel, failure.index);
    const RecordRead* previous = x.data.readOf(failure.channel, failure.previous);
    const RecordRead* next = x.data.readOf(failure.channel, failure.next);
    f.line = x.file.lineOf(read->start);
    f.record = read->number;
    f.channels = {failure.channel};
    f.text = "torvel stops computing the concentrations at the " +
             channelLabel(x.data, failure.channel) + " record on " + x.name + " line " +
             std::to_string(f.line) + " (record " + std::to_string(read->number) +
             "), between its references on lines " +
             std::to_string(x.file.lineOf(previous->start)) + " and " +
             std::to_string(x.file.lineOf(next->start)) + ", with";
    const std::vector<Measurement>& records = x.data.records(failure.channel);
    const Measurement& p = records[static_cast<std::size_t>(failure.previous)];
    const Measurement& n = records[static_cast<std::size_t>(failure.next)];
    const Measurement& m = records[static_cast<std::size_t>(failure.index)];
    // The order matters. Equal times are looked for first, because interpolating between two
    // references divides by the time between them, and with none the interpolated values tested
    // below mean nothing.
    if (p.timeSec == n.timeSec)
        return "its two references have the same time, " + clockText(p.timeSec);
    // A nonzero signal over a reference signal of 0 is blamed only for ErrDivisionByZero, whereas
    // 0 over 0 is blamed whatever the error number.
    if (m.refSignal == 0 && (x.number == ErrDivisionByZero || m.signal == 0))
        return "the reference signal interpolated at its time is 0";
    if (m.pressure == 0 && m.refSignal != 0) return "its pressure is 0";
    if (m.refTemperatureK == 0 && m.refPressure != 0)
        return "the reference temperature interpolated at its time is 0 K";
    // What is left once no divisor tested above explains the stop.
    return "a value is too large for single precision";
}

}  // namespace

Finding explainFailure(const DataSet& data, const FailureClues& clues) {
    // The caller must make sure that the run failed: data.failure is read without a test.
    const ReadFailure& failure = *data.failure;
    // Failures while computing count as the results file's, since the records that they name by
    // line stand there.
    const bool calibrationFile =
        failure.phase == RunPhase::OpenCalibration || failure.phase == RunPhase::Calibration;
    const SourceFile& file = calibrationFile ? data.calibration : data.results;
    const Failure x{data, failure, file, shownText(file.name), failure.error.number()};
    Finding f;
    f.grade = Grade::Error;
    f.file = calibrationFile ? FindingFile::Calibration : FindingFile::Results;
    f.torvelReport = torvelErrorLine(failure.error);
    // The default ending, kept by the header, the calibration entries and the computation; the
    // other explanations overwrite it.
    f.after = "so it writes no table.";
    Text cause;
    switch (failure.phase) {
        case RunPhase::OpenResults:
        case RunPhase::OpenCalibration:
            cause = explainOpen(x, f);
            break;
        case RunPhase::Header:
            cause = explainHeader(x, f);
            break;
        case RunPhase::Records:
            cause = explainRecord(x, clues, f);
            break;
        case RunPhase::Calibration:
            cause = explainEntry(x, clues, f);
            break;
        case RunPhase::Compute:
            cause = explainCompute(x, f);
            break;
        case RunPhase::OpenOutput:  // a dry run has no output
        case RunPhase::Write:
        case RunPhase::Close:
            break;
    }
    // With the cause "the field holds no number", the ending becomes "since the field holds no
    // number; so it writes no table." Without a cause, the ending stands alone.
    if (!cause.empty()) f.after = "since " + cause + "; " + f.after;
    return f;
}

}  // namespace torvel

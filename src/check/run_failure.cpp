// The run-time error that would stop torvel: where, with torvel's own report, and why.
#include <utility>

#include "check/check_report.h"
#include "check/check_text.h"
#include "check/examiner.h"
#include "run/run_end.h"

namespace torvel {

namespace {

// What the fields of a results record mean; the others are read but not used.
Text fieldText(int field) {
    static constexpr std::pair<int, const char*> Meanings[] = {
        {3, "the channel number"}, {8, "the signal"},      {10, "the record type"},
        {11, "the seconds"},       {12, "the day number"}, {15, "the temperature"},
        {16, "the pressure"},
    };
    const char* meaning = "read but not used";
    for (const auto& [number, text] : Meanings)
        if (number == field) meaning = text;
    return "field " + std::to_string(field) + " (" + meaning + ")";
}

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

}  // namespace

void Examiner::explainFailure() {
    const ReadFailure& failure = *data.failure;
    const bool calibrationFile =
        failure.phase == RunPhase::OpenCalibration || failure.phase == RunPhase::Calibration;
    const SourceFile& file = calibrationFile ? data.calibration : data.results;
    const Text name = shownText(file.name);
    const int number = failure.error.number();
    Finding f;
    f.grade = Grade::Error;
    f.file = calibrationFile ? FindingFile::Calibration : FindingFile::Results;
    f.torvelReport = torvelErrorLine(failure.error);
    Text cause;
    Text after = "so it writes no table.";
    switch (failure.phase) {
        case RunPhase::OpenResults:
        case RunPhase::OpenCalibration:
            f.code = number == ErrBadFileName ? "bad-file-name" : "cannot-open";
            f.text = "torvel cannot open " + name + ":";
            cause = openCause(failure);
            after = "so it reads nothing and writes no table.";
            break;
        case RunPhase::Header:
            f.code = "stops-in-header";
            f.line = 1;
            f.text = "torvel stops reading " + name + " at " + positionText(file, failure.offset) +
                     ", in its header (lines 1 and 2), with";
            if (number == ErrInputPastEnd)
                cause = file.bytes.empty() ? "the file is empty" : "the file ends before line 2";
            else if (number == ErrSubscriptOutOfRange)
                cause = "line 1 names more than six channels";
            else
                cause = readCause(number);
            break;
        case RunPhase::Records: {
            f.code = "stops-in-record";
            const int record = static_cast<int>(data.reads.size()) + 1;
            f.line = file.lineOf(failure.begun);
            f.record = record;
            f.text =
                "torvel stops reading " + name + " at " + positionText(file, failure.offset) +
                ", in " +
                (failure.field > 0 ? fieldText(failure.field) + " of record " : Text("record ")) +
                std::to_string(record) + " (begun on line " + std::to_string(f.line) + ")" +
                (failure.field > 0 ? "" : ", after its 16 fields") + ", with";
            if (number == ErrInputPastEnd && trailingEmptyLine != 0 &&
                f.line >= trailingEmptyLine) {
                cause = "the empty line after the last record (line " +
                        std::to_string(trailingEmptyLine) +
                        ") makes torvel begin one more record, which the file ends inside of";
            } else if (record >= shiftedFrom) {
                cause = "the fields have shifted since line " + std::to_string(shiftLine) +
                        " (see the warning there), so this field is read from another's text";
            } else if (number == ErrSubscriptOutOfRange) {
                cause =
                    "its channel number is not one of 1 to 6, or its channel holds its 201 "
                    "records already";
            } else {
                cause = readCause(number);
                if (number == ErrInputPastEnd && failure.field > 0)
                    cause += ", after " + std::to_string(failure.field - 1) + " of its 16 fields";
            }
            after = "so it writes no table. Read until then: " +
                    countText(data.channelCount(), "channel", "channels") + ", " +
                    countText(static_cast<long long>(data.reads.size()), "record", "records") + ".";
            break;
        }
        case RunPhase::Calibration:
            f.code = "stops-in-entry";
            f.line = file.lineOf(failure.begun);
            f.text = "torvel stops reading " + name + " at " + positionText(file, failure.offset) +
                     ", in entry " + std::to_string(data.entries.size() + 1) + " (begun on line " +
                     std::to_string(f.line) + "), with";
            if (number == ErrInputPastEnd && trailingBlanksLine != 0)
                cause = "the blanks after the last line end (line " +
                        std::to_string(trailingBlanksLine) +
                        ") make torvel read one more entry, which finds only the end of the file";
            else if (number == ErrOverflow)
                cause = "its value is too large for single precision";
            else
                cause = readCause(number);
            break;
        case RunPhase::Compute: {
            f.code = "stops-computing";
            if (failure.channel < 0) {
                f.text = "torvel stops computing the concentrations with";
                break;
            }
            const RecordRead* read = data.readOf(failure.channel, failure.index);
            const RecordRead* previous = data.readOf(failure.channel, failure.previous);
            const RecordRead* next = data.readOf(failure.channel, failure.next);
            f.line = file.lineOf(read->start);
            f.record = read->number;
            f.channels = {failure.channel};
            f.text = "torvel stops computing the concentrations at the " + label(failure.channel) +
                     " record on " + name + " line " + std::to_string(f.line) + " (record " +
                     std::to_string(read->number) + "), between its references on lines " +
                     std::to_string(file.lineOf(previous->start)) + " and " +
                     std::to_string(file.lineOf(next->start)) + ", with";
            const std::vector<Measurement>& records = data.records(failure.channel);
            const Measurement& p = records[static_cast<std::size_t>(failure.previous)];
            const Measurement& n = records[static_cast<std::size_t>(failure.next)];
            const Measurement& m = records[static_cast<std::size_t>(failure.index)];
            if (p.timeSec == n.timeSec)
                cause = "its two references have the same time, " + clockText(p.timeSec);
            else if (m.refSignal == 0 && (number == ErrDivisionByZero || m.signal == 0))
                cause = "the reference signal interpolated at its time is 0";
            else if (m.pressure == 0 && m.refSignal != 0)
                cause = "its pressure is 0";
            else if (m.refTemperatureK == 0 && m.refPressure != 0)
                cause = "the reference temperature interpolated at its time is 0 K";
            else
                cause = "a value is too large for single precision";
            break;
        }
        case RunPhase::OpenOutput:  // a dry run has no output
        case RunPhase::Write:
        case RunPhase::Close:
            break;
    }
    if (!cause.empty()) after = "since " + cause + "; " + after;
    f.after = after;
    findings.list.push_back(std::move(f));
}

}  // namespace torvel

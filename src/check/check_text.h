// Text forms shared by the report, the plot and the findings of torvel-check.
#pragma once

#include <vector>

#include "base/run_error.h"
#include "base/text.h"
#include "check/data_set.h"

namespace torvel {

// A time in torvel's seconds from the start of the reference day, as a clock time: '10:05:00',
// with the day it falls on when that is not the reference day: '00:10:00+1d', '23:50:00-1d'.
Text clockText(Int32 seconds);

// A length of time: '45 s', '12 min', '12 min 30 s', '2 h 05 min'.
Text durationText(long long seconds);

// A text with control bytes and bytes from 7Fh on escaped ('\t', '\n', '\r', '\x1A'), so that
// what a file holds is seen as it is and stays on one line. Bytes from 80h on are left as they
// are when highBytes is false, for a writer that gives them a character of their own.
Text shownText(const Text& text, bool highBytes = true);

// The same in double quotes, with backslashes and double quotes escaped too.
Text quotedText(const Text& text);

// "a", "a and b", "a, b and c".
Text joinedText(const std::vector<Text>& parts, const Text& last = " and ");

// Table rows, from 1, in ascending order: 'row 4', 'rows 1 and 2', 'rows 3 to 19',
// 'rows 1, 3 and 5 to 9'.
Text rowsText(const std::vector<int>& rows);

// A difference with its sign and four significant digits: '+0.01234', '-0.00002500', '0'.
Text differenceText(double value);

// value as printf's "%.9g" writes it, exactly, without printf where the value allows; writes at
// most 24 bytes and no terminating NUL; returns the end.
char* writeNineDigits(double value, char* at);

// "1 record", "2 records".
Text countText(long long count, const Text& singular, const Text& plural);

// The line of torvel's own report of a run-time error, without its line ends.
Text torvelErrorLine(const RunError& error);

// Where reading stood: 'line 12, byte offset 345', or at the end of the file 'the end of the
// file, after line 43, byte offset 2101'.
Text positionText(const SourceFile& file, std::size_t offset);

// Breaks text into lines of at most width characters at blanks; later lines get the indent.
Text wrapText(const Text& text, std::size_t width, const Text& indent);

// The day that torvel counts times from: 'day 200', and where it moves, as it does when a
// channel's first record is on another day: 'day 200; from line 6 on, day 201'.
Text referenceDayText(const DataSet& data);

// The name of a channel for messages: its trimmed name with control bytes escaped, or
// 'channel 3' when that is empty; with highBytes false, bytes from 80h on stay as they are.
Text channelLabel(const DataSet& data, int channel, bool highBytes = true);

}  // namespace torvel

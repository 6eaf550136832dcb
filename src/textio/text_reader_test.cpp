/*
 * Feeds small literal files to TextReader and compares what each read returns, or the number of
 * the RunError it ends with, with an expected value. In the table tests a row holds the bytes, a
 * string of one-letter reads and the expected trace; checkCases hands it to traceOf, which puts
 * the bytes into a MemoryHost and lets readOne carry out the letters on a new reader. Tests that
 * look at positions, limits, refused reads or open handles build the host and reader themselves,
 * because a trace shows only returned values and error numbers. No host or reader is shared
 * between cases, so their order does not matter. The random test at the end checks no values, only
 * that reading comes to an end.
 */
#include "textio/text_reader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "base/run_error.h"
#include "base/run_error_testing.h"
#include "host/memory_host.h"
#include "textio/one_file_host_testing.h"

namespace torvel {
namespace {

using namespace std::string_literals;

constexpr std::size_t BlockSize = ReadBlockSize;  // to put data across a boundary
const std::string DataPath = "/home/user/a.dat";
// Kept apart from the literals it is joined to, because a hex escape takes in every hex digit
// behind it: "\x1acd" would be one escape, not Ctrl-Z followed by "cd".
const std::string CtrlZ = "\x1a";

// A text as the examples of the file rules write it: control bytes by name, odd bytes in hex.
std::string show(const Text& text) {
    // The brackets make an empty text and blanks at either end visible: "[]" and "[  ]" differ in
    // a trace whose entries are themselves separated by blanks.
    std::string shown = "[";
    // Unsigned, since a negative char would reach %02X sign-extended: 0xFF would print as FFFFFFFF
    // and be cut off by the small buffer, instead of giving <FF>.
    for (unsigned char c : text) {
        if (c == '\r') {
            shown += "<CR>";
        } else if (c == '\n') {
            shown += "<LF>";
        } else if (c == '\t') {
            shown += "<TAB>";
        } else if (c == 0) {
            shown += "<NUL>";
        } else if (c < 0x20 || c >= 0x7f) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "<%02X>", c);
            shown += hex;
        } else {
            shown += static_cast<char>(c);
        }
    }
    return shown + "]";
}

// Nine significant digits tell any two different singles apart, while %g drops trailing zeros, so
// 0.5 prints as "0.5". A negative zero would print as "-0", so a row that expects "0" also fixes
// the sign.
std::string showSingle(float value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.9g", static_cast<double>(value));
    return buffer;
}

// One read, by its letter: L readLine, T readText, S readInt16, I readInt32, F readSingle,
// E atEnd. Returns what it gave, as a trace entry.
std::string readOne(TextReader& reader, char op) {
    switch (op) {
        case 'L':
            return show(reader.readLine());
        case 'T':
            return show(reader.readText());
        case 'S':
            return std::to_string(reader.readInt16());
        case 'I':
            return std::to_string(reader.readInt32());
        case 'F':
            return showSingle(reader.readSingle());
        case 'E':
            return reader.atEnd() ? "end" : "more";
    }
    // ADD_FAILURE marks the test failed and goes on; the fatal FAIL returns without a value and
    // cannot stand in a function that returns a string.
    ADD_FAILURE() << "no read " << op;
    return "?";
}

// The reads of ops on a file of the given bytes, one trace entry each; a RunError ends the trace
// as "E" and its number.
std::vector<std::string> traceOf(const std::string& bytes, const std::string& ops,
                                 bool device = false) {
    // The host is declared before the reader that uses it, so it is destroyed after it.
    MemoryHost host;
    host.addFile(DataPath, bytes);
    FileHandle handle = -1;
    EXPECT_EQ(host.openForReading(DataPath, handle), HostFault::None);
    TextReader reader(host, handle, device);
    std::vector<std::string> trace;
    try {
        // The first error leaves the loop, so letters behind it are not carried out and an error
        // can only be the last entry of a trace.
        for (char op : ops) trace.push_back(readOne(reader, op));
    } catch (const RunError& error) {
        trace.push_back("E" + std::to_string(error.number()));
    }
    return trace;
}

// Joins the entries with single blanks, from index `from` on. Starting at 1 leaves out a first
// line that is a block long and would swamp a failure message; a `from` at or past the end gives
// an empty string.
std::string joined(const std::vector<std::string>& trace, std::size_t from = 0) {
    std::string text;
    for (std::size_t i = from; i < trace.size(); ++i) text += (i > from ? " " : "") + trace[i];
    return text;
}

// One table row. A literal with a NUL in it needs the s suffix, or the string would end at the
// first NUL; `expected` is written as joined gives it, such as "12 34 end".
struct ReadCase {
    std::string bytes;
    std::string ops;
    std::string expected;
};

// Runs each case as it stands, and again behind a filler line placed so that the case's bytes
// start at every offset shortly before a block boundary: the reader's buffering must not show.
void checkCases(const std::vector<ReadCase>& cases) {
    for (const ReadCase& c : cases) {
        EXPECT_EQ(joined(traceOf(c.bytes, c.ops)), c.expected) << show(c.bytes) << " " << c.ops;
        // The case starts `before` bytes ahead of the boundary: 0 puts its first byte at the start
        // of the second block, its full length makes it end exactly at the boundary, and one more
        // leaves a byte free. For "1\r2", 2 parts the CR from the byte that must be looked at
        // behind it. Longer cases are moved by 12 bytes at most, which bounds the runs per case at
        // 13.
        for (std::size_t before = 0; before <= c.bytes.size() + 1 && before <= 12; ++before) {
            // The 2 is the filler's own CR LF, so filler and line end together take BlockSize -
            // before bytes. With `before` up to 12, BlockSize must be at least 14 or the unsigned
            // subtraction would wrap.
            const std::size_t fillerLength = BlockSize - before - 2;
            const std::string filler = std::string(fillerLength, 'x') + "\r\n";
            const std::vector<std::string> trace = traceOf(filler + c.bytes, "L" + c.ops);
            ASSERT_FALSE(trace.empty());
            EXPECT_EQ(trace[0], show(std::string(fillerLength, 'x')));
            EXPECT_EQ(joined(trace, 1), c.expected)
                << show(c.bytes) << " " << c.ops << ", starting " << before
                << " bytes before a block boundary";
        }
    }
}

// A CR ends the line and takes one LF behind it along, but a CR right behind an LF is data: in
// "a\n\r\rb" the first CR is kept and the second ends the line. NULs are dropped. Data without a
// line end still makes a last line, and error 62 comes only when a read starts with nothing left.
TEST(TextReaderLines, EndAtCrOnlyAndKeepEverythingElse) {
    checkCases({
        {"abc\r\ndef\r\n", "LLE", "[abc] [def] end"},
        {"abc\rdef", "LLE", "[abc] [def] end"},
        {"abc\ndef\r\n", "LE", "[abc<LF>def] end"},
        {"a\nb\nc\n", "LE", "[a<LF>b<LF>c<LF>] end"},
        {"abc\n\rdef\r\n", "LE", "[abc<LF><CR>def] end"},
        {"a\n\r\rb", "LLE", "[a<LF><CR>] [b] end"},
        {"last", "LE", "[last] end"},
        {"\r\n\r\nx", "LLLE", "[] [] [x] end"},
        {"\r\r\n", "LLE", "[] [] end"},
        {"  \r\n , \t\"q\",\r\n", "LLE", "[  ] [ , <TAB>\"q\",] end"},
        {"a\0b\r\n"s, "LE", "[ab] end"},
        {"\0\0\r\n"s, "LE", "[] end"},
        {"\x80\xff\x1b\r\n", "LE", "[<80><FF><1B>] end"},
        {"abc\r\n", "LE", "[abc] end"},
        {"abc\r\n", "LL", "[abc] E62"},
        {"", "L", "E62"},
        {"abc\r\nx", "LLL", "[abc] [x] E62"},
    });
}

// The LFs that isLoneLineFeed names, offsets counted by hand, are those that the reader keeps
// in a line; the others belong to a CR's line end.
TEST(TextReaderLines, ALoneLineFeedIsOneBehindNoCr) {
    // Offsets count the raw bytes, NULs included. In "a\r\n\nb\r\n" the LF at 2 belongs to the CR
    // before it and the one at 3 is lone; in "a\r\0\nb" the NUL parts the two, so the LF at 3 is
    // lone as well.
    const struct {
        std::string bytes;
        std::vector<std::size_t> lone;
        std::string ops;
        std::string lines;
    } cases[] = {
        {"ab\ncd\r\nef", {2}, "LLE", "[ab<LF>cd] [ef] end"},
        {"\nx\r\n", {0}, "LE", "[<LF>x] end"},
        {"a\r\n\nb\r\n", {3}, "LLE", "[a] [<LF>b] end"},
        {"a\r\0\nb"s, {3}, "LLE", "[a] [<LF>b] end"},
        {"a\r\n", {}, "LE", "[a] end"},
    };
    for (const auto& c : cases) {
        std::vector<std::size_t> lone;
        for (std::size_t at = 0; at < c.bytes.size(); ++at)
            if (isLoneLineFeed(c.bytes, at)) lone.push_back(at);
        EXPECT_EQ(lone, c.lone) << show(c.bytes);
        // The same bytes go through the reader, so that isLoneLineFeed and the reader cannot come
        // to disagree on these cases unnoticed.
        EXPECT_EQ(joined(traceOf(c.bytes, c.ops)), c.lines) << show(c.bytes);
    }
}

// A field read also takes the blanks behind its value and one separator. After "12 \r\n" the next
// line is therefore "next" and not an empty rest, and after "12\r\n" alone nothing is left, hence
// error 62.
TEST(TextReaderLines, ReadAfterFieldsGivesTheRestOfTheLine) {
    checkCases({
        {"12,ab, c\r\nnext\r\n", "SLLE", "12 [ab, c] [next] end"},
        {"12 \r\nnext\r\n", "SLE", "12 [next] end"},
        {"\"q\" x\r\n", "TL", "[q] [x]"},
        {"12\r\n", "SL", "12 E62"},
    });
}

// A NUL is read and dropped, so it stands between an LF and a CR: LF NUL CR is no CR right
// after an LF, and the CR ends the field or line as any other CR does.
TEST(TextReaderNul, SeparatesACrFromTheLfBeforeIt) {
    checkCases({
        {"12\n\0\r34\r\n"s, "IIE", "12 34 end"},
        {"a\n\0\rb\r\n"s, "LLE", "[a<LF>] [b] end"},
        {"a\n\0\rb\r\n"s, "TTE", "[a] [b] end"},
        {"a\n\rb\r\n"s, "LE", "[a<LF><CR>b] end"},          // without the NUL the CR is kept
        {"\"a\n\0\rb\",\r\n"s, "TE", "[a<LF><CR>b] more"},  // a quoted text keeps every CR
        {"a\0\rb"s, "LL", "[a] [b]"},
    });
}

// A NUL is data until it is dropped: where a field is looked for, it is the field's first byte.
TEST(TextReaderNul, BetweenFieldsBeginsAField) {
    // In " \0 12" the blank is skipped, the NUL begins a field without digits and the next blank
    // ends it, giving 0 before 12. For atEnd an unread NUL is still data, so a file of one NUL
    // gives "more", then an empty line, then "end".
    checkCases({
        {" \0 12"s, "SS", "0 12"},
        {"12 \0,34"s, "SSS", "12 0 34"},
        {"\0"s, "ELE", "more [] end"},
        {"\0\0"s, "TE", "[] end"},
    });
}

// Blanks behind a number and one comma or CR LF after them count as a single separator, so "12 ,
// 34" holds two fields, while "12\r\r\n" holds an empty second one that reads as 0. Tabs and LFs
// inside a number vanish, joining "12\t34" to 1234, but a leading tab begins the field: in "\t 12"
// the blank then ends it and the first read gives 0.
TEST(TextReaderNumericFields, AreDelimitedByCommaBlankAndCr) {
    checkCases({
        {"12,34\r\n", "SSE", "12 34 end"},
        {"  12  ,34", "SS", "12 34"},
        {"12 34\r\n", "SSE", "12 34 end"},
        {"12 , 34\r\n", "SSE", "12 34 end"},
        {"12   \r\n34", "SSE", "12 34 end"},
        {"12  x", "ST", "12 [x]"},
        {"12\t34,", "SE", "1234 end"},
        {"\t 12", "SS", "0 12"},
        {",5", "SS", "0 5"},
        {"\r\n7\r\n", "SSE", "0 7 end"},
        {"12\n34\r\n", "SE", "1234 end"},
        {"1\n\r2\r3", "SS", "12 3"},
        {"1\r2", "SS", "1 2"},
        {"12\r\r\n", "SSE", "12 0 end"},
        {"\"12\",5", "SS", "0 5"},
        {"1\0002"s, "S", "12"},
        {"12" + CtrlZ + "34", "SE", "12 end"},
        {"   ", "S", "E62"},
        {"12\r\n   ", "SES", "12 more E62"},
        {"12   ", "SE", "12 end"},
    });
}

// The number that reaches the conversion, and the conversion to each type.
TEST(TextReaderNumericFields, ConvertWhatTheScannerReads) {
    // The scanner stops at the first byte that does not fit, and a field without a number gives 0.
    // Halves round to the even neighbour: 2.5 gives 2 and 3.5 gives 4, and 32767.5 becomes 32768,
    // which no longer fits and raises error 6. &HFFFF is taken as 16 bits and gives -1 even for a
    // 32-bit or single read; with a trailing & it is 65535. A % suffix on a fraction or on a value
    // beyond 16 bits raises error 13, whatever type is read.
    checkCases({
        {"12abc,", "S", "12"},
        {"abc,7", "SS", "0 7"},
        {".5", "F", "0.5"},
        {"5.", "F", "5"},
        {"1.5.2", "F", "1.5"},
        {"+7", "S", "7"},
        {"-", "S", "0"},
        {"- 5", "SS", "0 5"},
        {"1E3,1e3,1D3,1d3", "IIII", "1000 1000 1000 1000"},
        {"1E,E5,1.5-3,-0", "FFFF", "1 0 1.5 0"},
        {"2.5,3.5,-2.5,2.51", "SSSS", "2 4 -2 3"},
        {"32767.5", "S", "E6"},
        {"-32768,40000", "SS", "-32768 E6"},
        {"1E5", "S", "E6"},
        {"86400,1E9,2147483647", "III", "86400 1000000000 2147483647"},
        {"-2147483648,2147483648", "II", "-2147483648 E6"},
        {"2147483647.5", "I", "E6"},
        {"3.5E38", "F", "E6"},
        {"1E-50", "F", "0"},
        {"1E400", "F", "E6"},
        {"1E400", "S", "E6"},
        {"&H1F,&h1f,&O17,&17", "SSSS", "31 31 15 15"},
        {"&HFFFF,&HFFFF,&HFFFF", "SIF", "-1 -1 -1"},
        {"&HFFFF&,&H-10,&H", "ISS", "65535 -16 0"},
        {"12%,40000&", "SI", "12 40000"},
        {"1.5%", "S", "E13"},
        {"40000%", "I", "E13"},
        {"2.5#,2.5!", "FF", "2.5 2.5"},
    });
}

// Compared with EXPECT_EQ and not EXPECT_FLOAT_EQ, which would let a neighbouring single pass.
TEST(TextReaderNumericFields, SingleIsTheNearestToTheDecimal) {
    MemoryHost host;
    host.addFile(DataPath, "0.1,-1.1,16777217\r\n");
    FileHandle handle;
    ASSERT_EQ(host.openForReading(DataPath, handle), HostFault::None);
    TextReader reader(host, handle, false);
    EXPECT_EQ(reader.readSingle(), 0.1f);
    EXPECT_EQ(reader.readSingle(), -1.1f);
    EXPECT_EQ(reader.readSingle(), 16777216.0f);  // 2^24 + 1 ties to the even 2^24
    EXPECT_TRUE(reader.atEnd());
}

// Blanks inside the text stay, so "CO2 400.5" is one field; at the end only blanks are cut, which
// is why "abc\t ," keeps its tab. An LF, and a CR right behind it, are dropped. A quote behind a
// leading tab follows another path than a quoted field: the text stops at the second quote, and
// what follows up to the comma is consumed with it, so "cd" is lost in "\t\"ab\"cd,".
TEST(TextReaderTextFields, UnquotedEndAtCommaOrCrAndLoseTrailingBlanks) {
    checkCases({
        {"CO2 400.5\r\n", "TE", "[CO2 400.5] end"},
        {"CO2, 400.5\r\n", "TTE", "[CO2] [400.5] end"},
        {"  abc  ,", "TE", "[abc] end"},
        {"abc\t ,x", "TT", "[abc<TAB>] [x]"},
        {"\tabc", "T", "[abc]"},
        {"ab\"cd", "T", "[ab\"cd]"},
        {"\t\"ab\"cd,", "TE", "[ab] end"},
        {"\t\"ab", "T", "[ab]"},
        {"ab\ncd\r\n", "TE", "[abcd] end"},
        {"ab\n\rcd\r\n", "TE", "[abcd] end"},
        {"\r\nx", "TT", "[] [x]"},
        {",,x", "TTT", "[] [] [x]"},
        {"a\0b"s, "T", "[ab]"},
        {"  ", "T", "E62"},
        {"", "T", "E62"},
    });
}

// Commas, blanks and line ends between the quotes are kept; a NUL is still dropped. The end of
// data closes an open quote. The closing quote ends the field even without a separator, so
// "\"ab\"cd," gives two texts, and a doubled quote is no escape: "\"a\"\"b\"" reads as a, then b.
TEST(TextReaderTextFields, QuotedKeepWhatStandsBetweenTheQuotes) {
    checkCases({
        {"\" a,b \",c\r\n", "TTE", "[ a,b ] [c] end"},
        {"\"ab\"cd,", "TTE", "[ab] [cd] end"},
        {"\"ab\"  ,cd", "TT", "[ab] [cd]"},
        {"\"ab\"  \r\ncd", "TT", "[ab] [cd]"},
        {"\"ab\"  ", "TE", "[ab] end"},
        {"\"\",x", "TT", "[] [x]"},
        {"\"ab\r\ncd", "TE", "[ab<CR><LF>cd] end"},
        {"\"", "TE", "[] end"},
        {"  \"a\"\"b\"", "TT", "[a] [b]"},
        {"\"a\0b\""s, "T", "[ab]"},
    });
}

// atEnd asks whether a byte is left, not whether a value is: "5\r\n " still gives "more", although
// a field read on that blank would raise error 62. It consumes nothing and can be repeated. In
// "5\r\n\r\n" the first read takes one line end, so the second makes an empty field, read as 0. A
// Ctrl-Z ends the data for good, and bytes behind it are not delivered.
TEST(TextReaderEndOfData, IsDecidedByWhatTheLastReadLeft) {
    checkCases({
        {"", "E", "end"},
        {"", "EEE", "end end end"},
        {"5\r\n", "SE", "5 end"},
        {"5\r\n\r\n", "SESS", "5 more 0 E62"},
        {"5,\r\n", "SESS", "5 more 0 E62"},
        {"5,", "SE", "5 end"},
        {"5\r", "SE", "5 end"},
        {"5\n", "SE", "5 end"},
        {"5\r\n\0\0"s, "SESE", "5 more 0 end"},
        {"5\r\n ", "SE", "5 more"},
        {"ab\r\n" + CtrlZ, "LE", "[ab] end"},
        {"ab" + CtrlZ + "cd\r\n", "LEL", "[ab] end E62"},
        {CtrlZ + "abc", "E", "end"},
        {CtrlZ + "abc", "T", "E62"},
    });
}

TEST(TextReaderEndOfData, ADeviceKnowsNoCtrlZ) {
    // With the device flag the byte 0x1A is ordinary data: it is kept in the line, and on its own
    // it makes atEnd answer "more".
    EXPECT_EQ(joined(traceOf("ab" + CtrlZ + "cd\r\n", "LE", true)), "[ab<1A>cd] end");
    EXPECT_EQ(joined(traceOf(CtrlZ, "EL", true)), "more [<1A>]");
}

TEST(TextReaderBuffering, LongLinesAndFieldsCrossManyBlocks) {
    std::string line;
    // A running alphabet, not one repeated letter, so that swapped or repeated pieces change the
    // text itself.
    for (std::size_t i = 0; i < 3 * BlockSize; ++i) line += static_cast<char>('a' + i % 26);
    std::string withNuls = line;
    // Each insertion lengthens the string, and the condition asks for the size anew, so NULs stand
    // at offsets 0, 1000, 2000 and so on to the end. The reader has to drop them, as the line is
    // compared with the text without NULs.
    for (std::size_t i = 0; i < withNuls.size(); i += 1000) withNuls.insert(i, 1, '\0');
    const std::string quoted = line + "\r\n" + line;
    // Three reads in one file: a line with NULs, a quoted text longer than six blocks with a CR LF
    // inside, and an unquoted text whose leading and trailing blanks must go.
    const std::string bytes = withNuls + "\r\n\"" + quoted + "\"   ,  " + line + "    \r\n";
    MemoryHost host;
    host.addFile(DataPath, bytes);
    FileHandle handle;
    ASSERT_EQ(host.openForReading(DataPath, handle), HostFault::None);
    TextReader reader(host, handle, false);
    EXPECT_EQ(reader.readLine(), line);
    EXPECT_EQ(reader.readText(), quoted);
    EXPECT_EQ(reader.readText(), line);
    EXPECT_TRUE(reader.atEnd());
}

// A file exactly one block long, ended by a CR whose LF would start the next block.
TEST(TextReaderBuffering, BlockEndsExactlyAtTheData) {
    // One byte short of a block, so the CR is the block's last byte. To learn whether an LF
    // follows, the reader has to go on to the next block; it must find the end there, drop the LF,
    // or keep the z for the next line.
    const std::string line(BlockSize - 1, 'y');
    EXPECT_EQ(joined(traceOf(line + "\r", "LE"), 1), "end");
    EXPECT_EQ(joined(traceOf(line + "\r\n", "LE"), 1), "end");
    EXPECT_EQ(joined(traceOf(line + "\rz", "LLE"), 1), "[z] end");
    EXPECT_EQ(joined(traceOf(std::string(BlockSize - 2, ' ') + "42", "IE")), "42 end");
}

// consumedBytes after each read: stepped-back bytes and the Ctrl-Z are not consumed.
TEST(TextReaderPosition, CountsWhatTheReadsConsumed) {
    // `consumed` holds the running total after each letter of ops and needs one entry per letter,
    // as it is indexed unchecked. In "12,34\r\n" the first read takes "12," (3) and the second
    // "34" with its CR LF (7); atEnd adds nothing. In "12  x," the blanks count but the x that
    // stops them does not, giving 4.
    const struct {
        std::string bytes;
        std::string ops;
        std::vector<std::size_t> consumed;
    } cases[] = {
        {"12,34\r\n", "SSE", {3, 7, 7}},
        {"ab\rcd", "LL", {3, 5}},
        {"12  x,", "ST", {4, 6}},
        {"\"a\"  \r\nb", "TE", {7, 7}},
        {"ab" + CtrlZ + "cd", "LE", {2, 2}},
        {std::string(BlockSize - 1, 'x') + "\rz", "LL", {BlockSize, BlockSize + 1}},
    };
    for (const auto& c : cases) {
        MemoryHost host;
        host.addFile(DataPath, c.bytes);
        FileHandle handle;
        ASSERT_EQ(host.openForReading(DataPath, handle), HostFault::None);
        TextReader reader(host, handle, false);
        EXPECT_EQ(reader.consumedBytes(), 0u);
        for (std::size_t i = 0; i < c.ops.size(); ++i) {
            readOne(reader, c.ops[i]);
            EXPECT_EQ(reader.consumedBytes(), c.consumed[i]) << show(c.bytes) << " read " << i;
        }
    }
}

// The limit is fixed and large; two files of its size show both sides of it.
TEST(TextReaderFailures, ALineOrFieldLongerThanTheLimitIsOutOfStringSpace) {
    // At exactly MaxTextLength the line is returned whole, so its CR LF is not counted; with one
    // more byte, readText fails with ErrOutOfStringSpace.
    for (const std::size_t length : {MaxTextLength, MaxTextLength + 1}) {
        MemoryHost host;
        host.addFile(DataPath, std::string(length, 'a') + "\r\n");
        FileHandle handle;
        ASSERT_EQ(host.openForReading(DataPath, handle), HostFault::None);
        TextReader reader(host, handle, false);
        if (length == MaxTextLength) {
            EXPECT_EQ(reader.readLine().size(), MaxTextLength);
        } else {
            EXPECT_EQ(runErrorOf([&] { reader.readText(); }), ErrOutOfStringSpace);
        }
    }
}

// Every byte one read skips, drops or keeps counts toward the limit, the bytes that end it not;
// shown with a limit of 8 bytes, which the reader takes the same way as the real one.
TEST(TextReaderFailures, EveryByteSkippedDroppedOrKeptCountsTowardTheLimit) {
    // Seven blanks and a 5 make 8 and pass; an eighth blank makes 9 and gives error 14. The byte
    // that ends a value is free: behind "5" the first blank ends the number, so eight blanks count
    // as seven and fit. The opening quote counts and the closing one does not, so "\"1234567\"" is
    // 8 and "\"12345678\"" is 9.
    const struct {
        std::string bytes;
        char op;
        std::string expected;
    } cases[] = {
        {"12345678\r\n", 'L', "[12345678]"},
        {"123456789\r\n", 'L', "E14"},
        {std::string(8, '\0') + "\r\n", 'L', "[]"},
        {std::string(9, '\0') + "\r\n", 'L', "E14"},
        {"a\n\r\n\r\n\r\r", 'L', "[a<LF><CR><LF><CR><LF><CR>]"},
        {"a\n\r\n\r\n\r\n\r", 'L', "E14"},
        {std::string(7, ' ') + "5,", 'S', "5"},
        {std::string(8, ' ') + "5,", 'S', "E14"},
        {std::string(9, ' '), 'S', "E14"},
        {"5" + std::string(8, ' ') + ",", 'S', "5"},
        {"5" + std::string(9, ' ') + ",", 'S', "E14"},
        {"\t\t\t\t\t\t\t5,", 'S', "5"},
        {"\t\t\t\t\t\t\t\t5,", 'S', "E14"},
        {std::string(8, '\n'), 'T', "[]"},
        {std::string(9, '\n'), 'T', "E14"},
        {std::string(4, ' ') + "abcd,", 'T', "[abcd]"},
        {std::string(4, ' ') + "abcde,", 'T', "E14"},
        {"\"1234567\"", 'T', "[1234567]"},
        {"\"12345678\"", 'T', "E14"},
        {"\"123456\"" + std::string(1, ' '), 'T', "[123456]"},
        {"\"123456\"" + std::string(2, ' '), 'T', "E14"},
    };
    for (const auto& c : cases) {
        MemoryHost host;
        host.addFile(DataPath, c.bytes);
        FileHandle handle;
        ASSERT_EQ(host.openForReading(DataPath, handle), HostFault::None);
        // The last argument replaces the default limit with 8.
        TextReader reader(host, handle, false, true, 8);
        std::string got;
        try {
            got = readOne(reader, c.op);
        } catch (const RunError& error) {
            got = "E" + std::to_string(error.number());
        }
        EXPECT_EQ(got, c.expected) << show(c.bytes) << " " << c.op;
    }
}

TEST(TextReaderFailures, AnEndlessStreamEndsAtTheLimit) {
    const struct {
        char byte;
        char op;
    } cases[] = {{'\0', 'L'}, {'\0', 'S'}, {' ', 'S'}, {' ', 'T'}, {'\n', 'T'}};
    for (const auto& c : cases) {
        // A stream that never ends, as /dev/zero, `tr '\0' ' ' </dev/zero` and `yes ''` give.
        OneFileHost host([&](char* buffer, std::size_t size, std::size_t& got) {
            // The buffer is filled completely on each call, so the data never runs out and only
            // the limit can stop the read.
            std::memset(buffer, c.byte, size);
            got = size;
            return HostFault::None;
        });
        TextReader reader(host, OneFileHost::TheFile, false);
        EXPECT_EQ(runErrorOf([&] { readOne(reader, c.op); }), ErrOutOfStringSpace)
            << show(std::string(1, c.byte)) << " " << c.op;
        // The byte that goes over the limit has already been taken when the error is raised, hence
        // the 1.
        EXPECT_EQ(reader.consumedBytes(), MaxTextLength + 1);
    }
}

// A refused read and the error number it must turn into. On a file a lock has its own number and
// the other faults listed share one; on a device the faults listed give ErrDeviceIO.
struct FaultCase {
    HostFault fault;
    bool device;
    char op;
    int expected;
};

TEST(TextReaderFailures, RefusedReadsCloseTheFileFirst) {
    const FaultCase cases[] = {
        {HostFault::Io, false, 'L', ErrPathFileAccess},
        {HostFault::Other, false, 'S', ErrPathFileAccess},
        {HostFault::AccessDenied, false, 'T', ErrPathFileAccess},
        {HostFault::Io, false, 'E', ErrPathFileAccess},
        {HostFault::Locked, false, 'F', ErrPermissionDenied},
        {HostFault::Locked, false, 'E', ErrPermissionDenied},
        {HostFault::Io, true, 'I', ErrDeviceIO},
        {HostFault::Other, true, 'E', ErrDeviceIO},
    };
    for (const FaultCase& c : cases) {
        MemoryHost host;
        host.addFile(DataPath, "12,34\r\n");
        // Set before the reader is built, outside runErrorOf: opening must still succeed and the
        // constructor must not read, or the error would come too early. The first read, and atEnd
        // too, has to meet the fault.
        host.readFaults[DataPath] = c.fault;
        FileHandle handle;
        ASSERT_EQ(host.openForReading(DataPath, handle), HostFault::None);
        TextReader reader(host, handle, c.device);
        EXPECT_EQ(runErrorOf([&] { readOne(reader, c.op); }), c.expected) << c.op;
        // Checked while the reader still exists, so the handle was closed by the failing read and
        // not by a destructor.
        EXPECT_EQ(host.openHandles(), 0) << c.op;
        EXPECT_FALSE(reader.isOpen());
    }
}

TEST(TextReaderFailures, AReadFaultInALaterBlockEndsTheFieldBeingRead) {
    MemoryHost host;
    host.addFile(DataPath, "first\r\n" + std::string(BlockSize, '5') + "\r\n");
    FileHandle handle;
    ASSERT_EQ(host.openForReading(DataPath, handle), HostFault::None);
    TextReader reader(host, handle, false);
    EXPECT_EQ(reader.readLine(), "first");
    // Set only after the first line has been read. The second line begins in bytes already fetched
    // and runs on past that block, so the refusal comes in the middle of it; the digits read so
    // far are given up for the error.
    host.readFaults[DataPath] = HostFault::Io;
    EXPECT_EQ(runErrorOf([&] { reader.readLine(); }), ErrPathFileAccess);
    EXPECT_EQ(host.openHandles(), 0);
}

// Any bytes, any reads: the reader ends every time, at the end of data or with a RunError. Each
// read consumes at least one byte or ends the data, which bounds the number of reads.
TEST(TextReaderRobustness, RandomBytesAndReadsAlwaysEnd) {
    std::mt19937 rng(20240611);
    // The s suffix keeps the bytes behind the embedded NUL. CR, LF, comma and blank stand in it
    // twice and so are drawn more often.
    const std::string special = "0123456789\r\n\r\n,,  \"\t\0\x1a&HhOoEeDd.+-%!#"s;
    // No E here, since the loop asks atEnd before each read.
    const std::string ops = "LTSIF";
    for (int round = 0; round < 3000; ++round) {
        // One round in 50 may run to nearly three blocks, so that random data also crosses block
        // boundaries; the others stay below 40 bytes.
        const std::size_t length = round % 50 == 0 ? rng() % (3 * BlockSize) : rng() % 40;
        std::string bytes;
        for (std::size_t i = 0; i < length; ++i) {
            bytes +=
                rng() % 4 == 0 ? static_cast<char>(rng() % 256) : special[rng() % special.size()];
        }
        MemoryHost host;
        host.addFile(DataPath, bytes);
        FileHandle handle;
        ASSERT_EQ(host.openForReading(DataPath, handle), HostFault::None);
        // Every seventh round reads as a device, where a Ctrl-Z does not end the data.
        TextReader reader(host, handle, round % 7 == 0);
        std::size_t reads = 0;
        try {
            while (!reader.atEnd()) {
                readOne(reader, ops[rng() % ops.size()]);
                // With at least one byte consumed per read, `length` reads are the most there can
                // be. One more means that a read made no progress, and the assertion stops what
                // would otherwise loop forever.
                ASSERT_LE(++reads, length) << show(bytes);
            }
        } catch (const RunError&) {
        }
    }
}

}  // namespace
}  // namespace torvel

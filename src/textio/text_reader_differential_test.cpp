// The reader against the reader it replaced (reference_reader_testing.h), side by side on
// thousands of generated and mutated files, read in blocks of every size: every value, text,
// error number, end of data, consumed byte count and count of numbers read must be the same, and
// so must the bytes that copyBytesTo and readRest hand over. A record's line read at once where
// the bytes allow it must give what its fields read one at a time gave.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "base/run_error.h"
#include "host/host.h"
#include "textio/one_file_host_testing.h"
#include "textio/reference_reader_testing.h"
#include "textio/text_reader.h"

namespace torvel {
namespace {

// The file handed over in blocks whose sizes come from a seeded sequence, so that fields and
// lines stand across block ends anywhere; optionally one read is refused.
// With fixedBlock, every read hands over largestBlock bytes, as far as the file goes.
OneFileHost blockHost(const std::string& content, std::uint32_t seed, std::size_t largestBlock,
                      bool fixedBlock, int failingRead) {
    return OneFileHost([=, position = std::size_t{0}, reads = 0, rng = std::mt19937(seed)](
                           char* buffer, std::size_t size, std::size_t& got) mutable {
        if (++reads == failingRead) return HostFault::Io;
        const std::size_t block = fixedBlock ? largestBlock : 1 + rng() % largestBlock;
        got = std::min({size, block, content.size() - position});
        std::memcpy(buffer, content.data() + position, got);
        position += got;
        return HostFault::None;
    });
}

// How a file is read: its bytes, the reads (L line, T text, S int16, I int32, F single, E atEnd,
// R the 16 fields of a results record: first those of the prefix, then those of ops in a cycle
// until a read fails or maxReads reads are done), and how the system hands the file over.
struct Reading {
    std::string bytes;
    std::string prefix;
    std::string ops;
    std::size_t maxReads = 400;
    bool device = false;
    std::uint32_t blockSeed = 0;
    std::size_t largestBlock = ReadBlockSize;
    bool fixedBlock = false;
    int failingRead = 0;
};

// The fields of a results record, each in the kind of read it takes.
const std::string RecordKinds = "SSSSFFFFFSISSSFF";
using Kind = TextReader::NumberKind;

// The record's line at once, with the kinds of RecordKinds; false where it is to be read by field.
bool readRecordLine(TextReader& reader, std::string& trace) {
    TextReader::PlainNumber f[16];
    if (!reader.readPlainLine<Kind::Integer16, Kind::Integer16, Kind::Integer16, Kind::Integer16,
                              Kind::Single, Kind::Single, Kind::Single, Kind::Single, Kind::Single,
                              Kind::Integer16, Kind::Integer32, Kind::Integer16, Kind::Integer16,
                              Kind::Integer16, Kind::Single, Kind::Single>(f))
        return false;
    for (std::size_t i = 0; i < RecordKinds.size(); ++i) {
        switch (RecordKinds[i]) {
            case 'S':
                trace += "S" + std::to_string(TextReader::plainInt16(f[i]));
                break;
            case 'I':
                trace += "I" + std::to_string(TextReader::plainInt32(f[i]));
                break;
            default:
                trace += "F";
                trace +=
                    std::to_string(std::bit_cast<std::uint32_t>(TextReader::plainSingle(f[i])));
                break;
        }
    }
    return true;
}

// Everything a reader gives for a reading, one entry per read, then the copied bytes.
template <class Reader>
std::string traceOf(const Reading& r) {
    OneFileHost host = blockHost(r.bytes, r.blockSeed, r.largestBlock, r.fixedBlock, r.failingRead);
    Reader reader(host, OneFileHost::TheFile, r.device);
    Text copy;
    reader.copyBytesTo(&copy);
    std::string trace;
    int nonEndReads = 0;
    // The numbers read whole: the reader's own count, or those the previous reader returned.
    std::size_t numbers = 0;
    const auto numbersRead = [&] {
        if constexpr (std::is_same_v<Reader, TextReader>)
            return reader.numbersRead();
        else
            return numbers;
    };
    const auto readField = [&](char kind) {
        switch (kind) {
            case 'S':
                trace += "S" + std::to_string(reader.readInt16());
                break;
            case 'I':
                trace += "I" + std::to_string(reader.readInt32());
                break;
            default:
                trace += "F";
                trace += std::to_string(std::bit_cast<std::uint32_t>(reader.readSingle()));
                break;
        }
        ++numbers;
    };
    try {
        for (std::size_t step = 0; step < r.maxReads; ++step) {
            const char op = step < r.prefix.size() ? r.prefix[step]
                                                   : r.ops[(step - r.prefix.size()) % r.ops.size()];
            switch (op) {
                case 'L':
                    trace += "L[" + reader.readLine() + "]";
                    break;
                case 'T':
                    trace += "T[" + reader.readText() + "]";
                    break;
                case 'S':
                case 'I':
                case 'F':
                    readField(op);
                    break;
                case 'R':
                    if constexpr (std::is_same_v<Reader, TextReader>) {
                        if (readRecordLine(reader, trace)) break;
                    }
                    for (const char kind : RecordKinds) readField(kind);
                    break;
                case 'E':
                    trace += reader.atEnd() ? "E1" : "E0";
                    break;
            }
            trace += "@" + std::to_string(reader.consumedBytes()) + " n" +
                     std::to_string(numbersRead()) + " ";
            // A cycle of atEnd alone would never end; past the end every read fails.
            if (op != 'E') ++nonEndReads;
            if (op == 'E' && nonEndReads == 0 && step > 4) break;
        }
    } catch (const RunError& error) {
        trace += "error " + std::to_string(error.number()) + "@" +
                 std::to_string(reader.consumedBytes()) + " n" + std::to_string(numbersRead()) +
                 " open " + std::to_string(reader.isOpen());
    }
    trace += reader.readRest() ? " rest" : " refused";
    return trace + " copy[" + copy + "]";
}

// Pieces that files are made of: numbers in every form the scanner knows, separators, line ends,
// and the bytes with a role.
const std::vector<std::string> Numbers = {"0",
                                          "1",
                                          "7",
                                          "12",
                                          "-3",
                                          "+5",
                                          "356",
                                          "80000",
                                          "86399",
                                          "32767",
                                          "32768",
                                          "-32768",
                                          "-32769",
                                          "65535",
                                          "2147483647",
                                          "2147483648",
                                          "-2147483648",
                                          "0.0",
                                          "1013.25",
                                          "25.474",
                                          "-0.125",
                                          ".5",
                                          "5.",
                                          ".",
                                          "-",
                                          "+",
                                          "-0",
                                          "00012.500",
                                          "1.5.2",
                                          "1E3",
                                          "1e-3",
                                          "2D2",
                                          "1E",
                                          "E5",
                                          "1.5-3",
                                          "3.5E38",
                                          "1E-50",
                                          "1E400",
                                          "123456789012345678",
                                          "1234567890123456789",
                                          "0.000000000000000000001",
                                          "9007199254740993",
                                          "12345678.901234567891",
                                          "&H1F",
                                          "&hffff",
                                          "&HFFFF&",
                                          "&O17",
                                          "&17",
                                          "&H-10",
                                          "&H",
                                          "&HFFFFFFFF",
                                          "&H1FFFFFFFF",
                                          "12%",
                                          "1.5%",
                                          "40000%",
                                          "40000&",
                                          "2.5#",
                                          "2.5!",
                                          "2.5",
                                          "3.5",
                                          "-2.5",
                                          "2.51",
                                          "32767.5",
                                          "1 000",
                                          "12abc",
                                          "abc",
                                          "\"12\"",
                                          "\t12",
                                          "12\t34",
                                          "1\n2",
                                          "1\0002"};
const std::vector<std::string> Separators = {",",  ",",  ", ",    " ",     "  ", " , ", "\r\n",
                                             "\r", "\n", " \r\n", ",\r\n", "\t", ""};
const std::string Special = std::string("0123456789.,, \r\n\r\n\"\t\x1a&HhOoEeDd+-%!#abc") + '\0';

std::string pick(std::mt19937& rng, const std::vector<std::string>& from) {
    return from[rng() % from.size()];
}

// Plain decimal numbers, at the edges of what each kind of read converts without rounding.
const std::vector<std::string> PlainNumbers = {"0",
                                               "-0",
                                               "+0",
                                               "7",
                                               "-12",
                                               "+5",
                                               "  3",
                                               "356",
                                               "32767",
                                               "-32767",
                                               "32768",
                                               "-32768",
                                               "2147483647",
                                               "-2147483647",
                                               "2147483648",
                                               "1013.25",
                                               "25.5",
                                               ".5",
                                               "5.",
                                               ".",
                                               "",
                                               "-",
                                               "9007199254740992",
                                               "9007199254740993",
                                               "123456789012345678",
                                               "1234567890123456789",
                                               "0.00000000000000001",
                                               "12345678.901234567",
                                               "12345678.9012345678",
                                               "1.5",
                                               "32767.0"};

// A record of 16 fields: a plain one, numbers behind commas and a CR LF, as a data set has
// them; or one with every form of number and separator.
std::string resultsRecord(std::mt19937& rng) {
    const bool plain = rng() % 2 == 0;
    std::string record;
    for (int f = 0; f < 16; ++f) {
        if (plain) {
            record += rng() % 4 == 0 ? pick(rng, PlainNumbers) : std::to_string(rng() % 1000);
            // Now and then a separator that the line read at once leaves to the field reads.
            record += rng() % 12 == 0 ? pick(rng, Separators) : f == 15 ? "\r\n" : ",";
            continue;
        }
        record += rng() % 3 == 0 ? pick(rng, Numbers) : std::to_string(rng() % 100000);
        if (f == 7 || f == 14 || f == 15) record += "." + std::to_string(rng() % 10000);
        record += f == 15 ? (rng() % 8 == 0 ? pick(rng, Separators) : "\r\n")
                          : (rng() % 6 == 0 ? pick(rng, Separators) : ",");
    }
    return record;
}

// A results file: a header of names, a second line, and records of 16 fields.
std::string resultsFile(std::mt19937& rng) {
    std::string file = "CO2;CH4; n2o ;\"x\"\r\nrun 7, site \"north\"\r\n";
    const int records = static_cast<int>(rng() % 12);
    for (int r = 0; r < records; ++r) file += resultsRecord(rng);
    return file;
}

// A calibration file: names and values, comments, quotes, odd separators.
std::string calibrationFile(std::mt19937& rng) {
    const std::vector<std::string> names = {"CO2", "ch4", " N2O", "\"CO\"", "H2O  ", ""};
    const std::vector<std::string> between = {" ", "  ", "\t", ",", ", ", " \"", ""};
    std::string file;
    const int entries = static_cast<int>(rng() % 6);
    for (int e = 0; e < entries; ++e) {
        file += pick(rng, names) + pick(rng, between) + pick(rng, Numbers);
        if (rng() % 3 == 0) file += "  # tank " + std::to_string(rng() % 99);
        file += rng() % 5 == 0 ? pick(rng, Separators) : "\r\n";
    }
    return file;
}

std::string randomBytes(std::mt19937& rng) {
    std::string bytes;
    const std::size_t length = rng() % 60;
    for (std::size_t i = 0; i < length; ++i)
        bytes += rng() % 5 == 0 ? static_cast<char>(rng() % 256) : Special[rng() % Special.size()];
    return bytes;
}

// Replaces, inserts or deletes a few bytes, mostly bytes with a role.
void mutate(std::mt19937& rng, std::string& bytes) {
    const int changes = static_cast<int>(rng() % 6);
    for (int i = 0; i < changes && !bytes.empty(); ++i) {
        const std::size_t at = rng() % bytes.size();
        const char c =
            rng() % 4 == 0 ? static_cast<char>(rng() % 256) : Special[rng() % Special.size()];
        switch (rng() % 3) {
            case 0:
                bytes[at] = c;
                break;
            case 1:
                bytes.insert(at, 1, c);
                break;
            default:
                bytes.erase(at, 1);
                break;
        }
    }
}

std::string randomOps(std::mt19937& rng) {
    const std::string kinds = "LTSIFEER";
    std::string ops;
    const std::size_t length = 1 + rng() % 12;
    for (std::size_t i = 0; i < length; ++i) ops += kinds[rng() % kinds.size()];
    return ops;
}

// The reads of the two readers of a run: the header, then per record atEnd and its 16 fields;
// atEnd and one text per calibration entry.
const std::string RecordOps = "E" + RecordKinds;
const std::string RecordLineOps = "ER";
const std::string EntryOps = "ET";

Reading readingOf(std::mt19937& rng, int round) {
    Reading r;
    switch (round % 4) {
        case 0:
            r.bytes = resultsFile(rng);
            if (rng() % 4 != 0) r.prefix = "LL";
            r.ops = r.prefix.empty() ? randomOps(rng) : rng() % 2 == 0 ? RecordOps : RecordLineOps;
            break;
        case 1:
            r.bytes = calibrationFile(rng);
            r.ops = rng() % 4 == 0 ? randomOps(rng) : EntryOps;
            break;
        case 2:
            r.bytes = resultsFile(rng) + calibrationFile(rng);
            r.ops = randomOps(rng);
            break;
        default:
            r.bytes = randomBytes(rng);
            r.ops = randomOps(rng);
            break;
    }
    if (rng() % 3 != 0) mutate(rng, r.bytes);
    r.device = rng() % 8 == 0;
    r.blockSeed = static_cast<std::uint32_t>(rng());
    const std::size_t blocks[] = {1, 2, 3, 5, 8, 17, 64, 4096, ReadBlockSize};
    r.largestBlock = blocks[rng() % std::size(blocks)];
    r.failingRead = rng() % 10 == 0 ? static_cast<int>(1 + rng() % 8) : 0;
    return r;
}

std::string shown(const std::string& bytes) {
    std::string text;
    for (unsigned char c : bytes) {
        if (c >= 0x20 && c < 0x7f) {
            text += static_cast<char>(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "<%02X>", c);
            text += hex;
        }
    }
    return text;
}

TEST(TextReaderDifferential, GivesWhatThePreviousReaderGaveOnGeneratedFiles) {
    std::mt19937 rng(20260101);
    int differences = 0;
    for (int round = 0; round < 6000; ++round) {
        const Reading r = readingOf(rng, round);
        const std::string expected = traceOf<reference::TextReader>(r);
        const std::string actual = traceOf<TextReader>(r);
        if (actual != expected && ++differences <= 5) {
            ADD_FAILURE() << "file " << shown(r.bytes) << "\nreads " << r.prefix << " " << r.ops
                          << (r.device ? " device" : "") << " blocks up to " << r.largestBlock
                          << " failing read " << r.failingRead << "\nprevious " << shown(expected)
                          << "\nnow      " << shown(actual);
        }
    }
    EXPECT_EQ(differences, 0);
}

// The largest data set's shape, one block at a time as the system gives it: the common path of a
// run, with fields across the end of every block.
TEST(TextReaderDifferential, GivesWhatThePreviousReaderGaveOnLargeFiles) {
    std::mt19937 rng(7);
    for (int round = 0; round < 20; ++round) {
        Reading r;
        r.bytes = "CO2;CH4;N2O;CO;H2O;SF6\r\nrun\r\n";
        while (r.bytes.size() < 3 * ReadBlockSize) {
            r.bytes += "1," + std::to_string(rng() % 201) + "," + std::to_string(1 + rng() % 6) +
                       ",0,0.0,0.0,0.0," + std::to_string(rng() % 7000) + "." +
                       std::to_string(rng() % 10000) + ",0.0," + std::to_string(1 + rng() % 2) +
                       "," + std::to_string(rng() % 86400) + ",356,0,0,25." +
                       std::to_string(rng() % 1000) + ",1013." + std::to_string(rng() % 100) +
                       "\r\n";
        }
        if (round % 2 == 1) mutate(rng, r.bytes);
        r.prefix = "LL";
        r.ops = round % 4 < 2 ? RecordOps : RecordLineOps;
        r.maxReads = r.bytes.size();
        r.blockSeed = static_cast<std::uint32_t>(round);
        r.largestBlock = round < 10 ? ReadBlockSize : 5000;
        EXPECT_EQ(traceOf<TextReader>(r), traceOf<reference::TextReader>(r)) << "round " << round;
    }
}

// Files of a few records, generated and mutated, each read in every block size from one byte to
// one past its length (every larger block reads alike) and in whole read blocks: the lines read
// at once, the fields one at a time, and the reads that the bytes choose. In shards, so that the
// 10,000 files run side by side.
class TextReaderEveryBlockSize : public testing::TestWithParam<int> {};

TEST_P(TextReaderEveryBlockSize, GivesWhatThePreviousReaderGave) {
    constexpr int Files = 1000;
    std::mt19937 rng(static_cast<std::uint32_t>(4000 + GetParam()));
    int differences = 0;
    for (int file = 0; file < Files; ++file) {
        Reading r;
        r.bytes = "CO2;CH4\r\nrun\r\n";
        const int records = static_cast<int>(rng() % 4);
        for (int i = 0; i < records; ++i) r.bytes += resultsRecord(rng);
        if (rng() % 4 != 0) mutate(rng, r.bytes);
        r.prefix = "LL";
        switch (file % 4) {
            case 0:
            case 1:
                r.ops = RecordLineOps;
                break;
            case 2:
                r.ops = RecordOps;
                break;
            default:
                r.ops = randomOps(rng);
                break;
        }
        r.device = rng() % 8 == 0;
        r.fixedBlock = true;
        r.failingRead = rng() % 10 == 0 ? static_cast<int>(1 + rng() % 4) : 0;
        std::vector<std::size_t> blocks;
        for (std::size_t block = 1; block <= r.bytes.size() + 1; ++block) blocks.push_back(block);
        blocks.push_back(ReadBlockSize);
        for (const std::size_t block : blocks) {
            r.largestBlock = block;
            const std::string expected = traceOf<reference::TextReader>(r);
            const std::string actual = traceOf<TextReader>(r);
            if (actual != expected && ++differences <= 5) {
                ADD_FAILURE() << "file " << shown(r.bytes) << "\nreads " << r.prefix << " " << r.ops
                              << (r.device ? " device" : "") << " blocks of " << block
                              << " failing read " << r.failingRead << "\nprevious "
                              << shown(expected) << "\nnow      " << shown(actual);
            }
        }
    }
    EXPECT_EQ(differences, 0);
}

INSTANTIATE_TEST_SUITE_P(Shards, TextReaderEveryBlockSize, testing::Range(0, 10));

}  // namespace
}  // namespace torvel

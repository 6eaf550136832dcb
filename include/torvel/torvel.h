// TORVEL as a library: a whole run in-process, as the command line makes it.
//
// Every call is a complete, independent run: it shares nothing with other calls, so runs may
// follow one another or go on in several threads at once, each with its own host. The bytes
// are exactly those of the command-line tool: the console text, the output file and the exit
// status (0 the table was written, 1 a run-time error ended the run, 2 the usage line).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace torvel {

class Host;  // the seam over the system: torvel/host.h

// Runs TORVEL on program arguments (the words after the program name) against the given host,
// as the torvel command does. Returns the exit status.
int runCommandLine(Host& host, const std::vector<std::string>& arguments);

// What a run gives.
struct RunOutcome {
    int status = 0;
    std::string console;  // every byte written to the standard output
    std::string output;   // the output file after the run; empty when it was not written
    // The run-time error that ended the run, as the run hands it over; 0 and empty when there
    // was none. (Should closing the files fail as well, the console shows a second
    // report; these name the first.)
    int errorNumber = 0;
    std::string errorMessage;
    // Its report line as the console shows it: 'File not found in module TORVEL   at address
    // XXXX:XXXX'; empty when there was none.
    std::string errorReport;
};

// Runs `torvel res.dat cal.dat out.txt` on the given file contents, entirely in memory: the
// results and calibration bytes stand as the two input files of an otherwise empty working
// directory, and the output file does not exist before the run.
RunOutcome runOnContents(std::string_view results, std::string_view calibration);

// One input file of a run: its bytes, held in memory, or a file name, opened on the real file
// system by TORVEL's own rules, relative to the working directory (case-insensitive matching and
// all, as the command line's words are).
struct RunInput {
    enum Kind { Contents, Name } kind = Contents;
    std::string bytes;  // the contents, or the name as typed
};

// Runs `torvel results calibration outputFile` on the given inputs. The output file is kept in
// memory, as is every input given as contents: the run reads real files but never creates, cuts
// or writes one, and its console is captured, never a terminal. A name goes to the run as one
// command-line word, so one that the command line cannot carry whole (empty, or holding a blank,
// '#', CR or NUL) is refused with std::invalid_argument before anything is run.
RunOutcome runOnInputs(const RunInput& results, const RunInput& calibration);

}  // namespace torvel

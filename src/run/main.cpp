/*
 * Runs the sequence on the POSIX host, without the program's name among the arguments, and exits
 * with its result.
 */
#include <vector>

#include "host/posix_host.h"
#include "run/run_sequence.h"

int main(int argc, char** argv) {
    torvel::PosixHost host;
    return torvel::runSequence(host, std::vector<torvel::Text>(argv + 1, argv + argc));
}

/*
 * Runs one check on the POSIX host; the report is already written by then, leaving only errors to
 * print.
 */
#include <cstdio>
#include <vector>

#include "check/check_run.h"
#include "host/posix_host.h"

int main(int argc, char** argv) {
    torvel::PosixHost host;
    const torvel::CheckResult result =
        torvel::runCheckOnConsole(host, std::vector<torvel::Text>(argv + 1, argv + argc));
    std::fputs(result.errors.c_str(), stderr);
    return result.status;
}

// Writes the benchmark data set as results.dat and calconc.dat into the given directory.

#include <cstdio>
#include <fstream>
#include <string>

#include "bench/data_set.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_data_set DIRECTORY\n");
        return 2;
    }
    const std::string directory = argv[1];
    std::ofstream(directory + "/results.dat", std::ios::binary)
        << torvel::bench::largestResultsFile();
    std::ofstream(directory + "/calconc.dat", std::ios::binary)
        << torvel::bench::largestCalibrationFile();
    return 0;
}

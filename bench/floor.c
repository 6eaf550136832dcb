/* The floor of a whole run: only the system calls that the file rules need, with no work between
 * them. It reads both inputs in 64 KiB blocks, cuts the existing output file, writes as many bytes
 * as the table has in 512-byte blocks and closes it.
 * Usage: floor RESULTS CALIBRATION OUTPUT TABLE_BYTES.  Build: cc -O2 -static -o floor floor.c */
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

static char block[1 << 16];

int main(int argc, char **argv) {
    if (argc != 5) return 2;
    for (int i = 1; i <= 2; i++) {
        const int in = open(argv[i], O_RDONLY);
        if (in < 0) return 1;
        while (read(in, block, sizeof block) > 0) {
        }
        close(in);
    }
    const int out = open(argv[3], O_WRONLY | O_CREAT, 0666);
    if (out < 0 || ftruncate(out, 0) != 0) return 1;
    const long size = atol(argv[4]);
    for (long done = 0; done < size; done += 512) {
        if (write(out, block, size - done < 512 ? size - done : 512) < 0) return 1;
    }
    return close(out) != 0;
}

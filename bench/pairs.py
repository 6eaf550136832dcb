#!/usr/bin/env python3
"""Runs two commands in alternation (A B A B ...) after a warm-up and prints the median of the
ratios of their wall times, A / B. Absolute times on a shared machine vary from run to run; the
ratio of neighbouring runs is the figure to compare.

Usage: pairs.py RUNS 'A command' 'B command'   (each split like a shell would)"""
import shlex
import statistics
import subprocess
import sys
import time


def wall(command):
    start = time.perf_counter()
    subprocess.run(command, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)
    return time.perf_counter() - start


runs, a, b = int(sys.argv[1]), shlex.split(sys.argv[2]), shlex.split(sys.argv[3])
for _ in range(3):
    wall(a)
    wall(b)
print(f"{statistics.median(wall(a) / wall(b) for _ in range(runs)):.3f}")

#!/usr/bin/python3
"""The Python package's figures: how long a run, its DataFrame and a check take on the largest
data set the tables allow, and how much of its speed a pure-Python thread keeps beside a thread
that runs or checks without pause (the GIL is released while TORVEL works).

    PYTHONPATH=build-python/python bench/python_gil.py     (a build with -DTORVEL_PYTHON=ON)
"""

import statistics
import threading
import time

import torvel


def largest_data_set():
    """Six channels of 201 records, every fifth a reference, and the calibration file."""
    names = ["CO2", "CH4", "N2O", "CO", "H2O", "SF6"]
    lines = [";".join(names), "run,cycle,channel,..."]
    seconds = 0
    for index in range(201):
        for channel in range(6):
            kind = 1 if index % 5 == 0 else 2
            signal = 100.0 * (channel + 1) * (1 + 0.001 * (index % 7))
            lines.append(f"7,1,{channel + 1},3,0.0,1.0,2.5,{signal:.4f},0.01,{kind},"
                         f"{seconds % 86400},{100 + seconds // 86400},0,0,22.4,1001.7")
            seconds += 25
    calibration = "".join(f"{name} {100.0 * (k + 1):.2f}\r\n" for k, name in enumerate(names))
    return ("\r\n".join(lines) + "\r\n").encode(), calibration.encode()


def per_call(action, seconds=1.0):
    """The median time of one call, in milliseconds, over batches for about that long."""
    batches = []
    end = time.perf_counter() + seconds
    while time.perf_counter() < end:
        start = time.perf_counter()
        for _ in range(20):
            action()
        batches.append((time.perf_counter() - start) / 20 * 1000)
    return statistics.median(batches)


def counting_rate(seconds):
    """Increments per second of a pure-Python loop."""
    count = 0
    end = time.perf_counter() + seconds
    while time.perf_counter() < end:
        for _ in range(1000):
            count += 1
    return count / seconds


def rate_beside(action, seconds=1.0):
    """Increments per second of that loop while another thread calls action without pause."""
    stop = threading.Event()

    def busy():
        while not stop.is_set():
            action()

    worker = threading.Thread(target=busy)
    worker.start()
    try:
        return counting_rate(seconds)
    finally:
        stop.set()
        worker.join()


def main():
    results, calibration = largest_data_set()
    result = torvel.run(results, calibration)
    print(f"data set: {len(results)} bytes, {len(result.times)} rows of {len(result.names)} "
          f"channels")
    figures = {
        "run": per_call(lambda: torvel.run(results, calibration)),
        "to_pandas": per_call(result.to_pandas),
        "rows": per_call(lambda: result.rows),
        "check": per_call(lambda: torvel.check(results, calibration)),
    }
    for name, milliseconds in figures.items():
        print(f"{name:10} {milliseconds:8.3f} ms a call")
    print(f"to_pandas / run: {figures['to_pandas'] / figures['run']:.2f}")
    # Alone and beside in alternation, the median of the ratios: the machine's load drifts.
    for name, action in [("run", lambda: torvel.run(results, calibration)),
                         ("check", lambda: torvel.check(results, calibration))]:
        ratios = [rate_beside(action) / counting_rate(1.0) for _ in range(7)]
        print(f"a Python thread beside {name}: {statistics.median(ratios):.0%} of its speed")


if __name__ == "__main__":
    main()

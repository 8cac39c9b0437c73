#!/usr/bin/env python3
"""Prints one line per measure of `make bench` that has a goal, in a form a program can read:

    ratio <name> <value> goal <goal>

and, for the measures whose work has a part no change can remove, one line with that floor:

    floor <name> <value>

and, for the other sizes of a measure judged at one size (how its cost grows), one reading:

    point <name> <value>

Each value divides a figure by its baseline measured in the same run: the median CPU time of
two Google Benchmark runs (JSON files written by scripts/bench.sh; the wall-clock time for a
benchmark named .../real_time, whose work waits for the disk), a ratio that a benchmark took
itself by timing the measure and its baseline in turns within every iteration (read from its
counters, median over the repetitions), or the start-up figures that
scripts/startup-bench.sh wrote. A measure that was not run shows the value "nan". The paired
ratios also print how wide the middle half of their iterations lies:

    spread <name> <value>

Usage: bench-ratios.py RESULTS_FOLDER
"""

import json
import math
import os
import sys

# name, goal, (program, benchmark), (program, baseline benchmark)
BENCHMARK_RATIOS = [
    ("config_load_vs_json", 1.3,
     ("config_bench", "load_typical_files"),
     ("config_bench", "baseline_json_parse_typical_files")),
    ("decode_bytes_vs_memcpy", 1.15,
     ("flutter_codec_bench", "Decode/uint8_list_1MiB"),
     ("flutter_codec_bench", "baseline_memcpy_1MiB")),
    ("decode_float64_vs_memcpy", 1.15,
     ("flutter_codec_bench", "Decode/float64_list_1MiB"),
     ("flutter_codec_bench", "baseline_memcpy_1MiB")),
    ("initialize_app_vs_codec", 1.5,
     ("firebase_channel_bench", "initialize_app_existing_app"),
     ("firebase_channel_bench", "baseline_decode_encode")),
    # How the cost grows with the work: the apps a process holds, the size of a configuration
    # file, the agents of a heartbeat file.
    ("initialize_app_10000_vs_1_apps", 1.25,
     ("firebase_channel_bench", "initialize_app_existing_app_10000_apps"),
     ("firebase_channel_bench", "initialize_app_existing_app")),
    ("config_load_512k_vs_floor", 1.05,
     ("config_bench", "load_large_file"),
     ("config_bench", "floor_read_and_json_parse_large_file")),
]

# The other points of those curves, readings without a goal, printed after the ratios as
#     point <name> <value>
POINT_RATIOS = [
    ("initialize_app_100_vs_1_apps",
     ("firebase_channel_bench", "initialize_app_existing_app_100_apps"),
     ("firebase_channel_bench", "initialize_app_existing_app")),
    ("list_apps_1_vs_encode",
     ("firebase_channel_bench", "list_apps_1"),
     ("firebase_channel_bench", "baseline_encode_list_apps_1")),
]

# What a measure cannot go below, as the same kind of ratio: the part of its work that no
# change to the code under test removes (the modules a start loads, the value type the decode
# must build, the file system calls a load must make), measured in the same run. Printed after
# the ratios as
#     floor <name> <value>
FLOOR_RATIOS = [
    ("config_load_vs_json",
     ("config_bench", "floor_read_and_json_parse_typical_files"),
     ("config_bench", "baseline_json_parse_typical_files")),
]

# Ratios that a benchmark takes itself, pairing the measure with its baseline within every
# iteration (the string list's decode and its yardsticks, the initializeCore reply and its
# encoding, a heartbeat record and its durable write), read from its counters:
# name, goal, (program, benchmark, counter), spread counter or None.
PAIRED_RATIOS = [
    ("decode_strings_vs_floor", 1.15,
     ("flutter_codec_bench", "paired_string_list_10000", "decode_over_floor"),
     "decode_over_floor_spread"),
    ("decode_strings_vs_vector", 1.5,
     ("flutter_codec_bench", "paired_string_list_10000", "decode_over_vector"), None),
    ("list_apps_10000_vs_encode", 1.5,
     ("firebase_channel_bench", "paired_list_apps_10000", "reply_over_encode"),
     "reply_over_encode_spread"),
    ("heartbeat_record_100_agents_vs_write", 1.25,
     ("heartbeat_bench", "paired_record_100_agents/real_time", "record_over_write"),
     "record_over_write_spread"),
]
# The other points of those curves, taken the same way, printed with the points:
# name, (program, benchmark, counter).
PAIRED_POINTS = [
    ("list_apps_100_vs_encode",
     ("firebase_channel_bench", "paired_list_apps_100", "reply_over_encode")),
    ("heartbeat_record_3_agents_vs_write",
     ("heartbeat_bench", "paired_record_3_agents/real_time", "record_over_write")),
]
# The same, for floors: name, (program, benchmark, counter).
PAIRED_FLOORS = [
    ("decode_strings_vs_vector",
     ("flutter_codec_bench", "paired_string_list_10000", "floor_over_vector")),
]

# name, key in startup.json
STARTUP_FLOORS = [
    ("startup_to_window", "startup_to_window_floor"),
    ("peak_memory", "peak_memory_floor"),
]

# name, goal, key in startup.json
STARTUP_RATIOS = [
    ("startup_to_window", 1.15, "startup_to_window"),
    # The host over the bare window run from its bundle: the start-up work of the host's own.
    ("startup_over_floor", 1.02, "startup_over_floor"),
    ("peak_memory", 1.25, "peak_memory"),
    # The same without the engine's own memory (its drawing): what the host and the bridge add.
    ("peak_memory_host", 1.12, "peak_memory_host"),
]

TIME_UNITS = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}


def medians(folder, program):
    """The median run of every benchmark of one program's JSON output: its CPU time in
    seconds and its counters."""
    path = os.path.join(folder, program + ".json")
    if not os.path.exists(path):
        return {}
    with open(path, encoding="utf-8") as results:
        runs = json.load(results)["benchmarks"]
    found = {}
    for run in runs:
        # With repetitions the median is an aggregate; a single run is its own median.
        if run.get("run_type") == "aggregate" and run.get("aggregate_name") != "median":
            continue
        if run.get("error_occurred"):
            continue
        name = run.get("run_name", run["name"])
        time = run["real_time" if name.endswith("/real_time") else "cpu_time"]
        found[name] = dict(run, seconds=time * TIME_UNITS[run.get("time_unit", "ns")])
    return found


class Results:
    """The medians of every benchmark program of one run, each program's file read once."""

    def __init__(self, folder):
        self.folder = folder
        self.programs = {}

    def ratio(self, measure, baseline):
        """A (program, benchmark) figure divided by another; nan when either is missing."""
        value = self.median(*measure)
        base = self.median(*baseline)
        if value is None or not base:
            return math.nan
        return value / base

    def median(self, program, benchmark, field="seconds"):
        """A field of a benchmark's median run (its CPU time, or a counter); None when the
        benchmark or the field is missing."""
        if program not in self.programs:
            self.programs[program] = medians(self.folder, program)
        return self.programs[program].get(benchmark, {}).get(field)

    def counter(self, program, benchmark, counter):
        value = self.median(program, benchmark, counter)
        return math.nan if value is None else value


def main():
    folder = sys.argv[1]
    lines = []
    startup = {}
    startup_path = os.path.join(folder, "startup.json")
    if os.path.exists(startup_path):
        with open(startup_path, encoding="utf-8") as figures:
            startup = json.load(figures)
    for name, goal, key in STARTUP_RATIOS:
        lines.append((name, startup.get(key, math.nan), goal))
    results = Results(folder)
    for name, goal, measure, baseline in BENCHMARK_RATIOS:
        lines.append((name, results.ratio(measure, baseline), goal))
    spreads = []
    for name, goal, measure, spread in PAIRED_RATIOS:
        lines.append((name, results.counter(*measure), goal))
        if spread:
            spreads.append((name, results.counter(measure[0], measure[1], spread)))
    for name, value, goal in lines:
        print("ratio %s %.2f goal %.2f" % (name, value, goal))
    for name, key in STARTUP_FLOORS:
        print("floor %s %.2f" % (name, startup.get(key, math.nan)))
    for name, measure, baseline in FLOOR_RATIOS:
        print("floor %s %.2f" % (name, results.ratio(measure, baseline)))
    for name, measure in PAIRED_FLOORS:
        print("floor %s %.2f" % (name, results.counter(*measure)))
    for name, measure, baseline in POINT_RATIOS:
        print("point %s %.2f" % (name, results.ratio(measure, baseline)))
    for name, measure in PAIRED_POINTS:
        print("point %s %.2f" % (name, results.counter(*measure)))
    # The middle half of a paired ratio's iterations lies within this width.
    for name, value in spreads:
        print("spread %s %.2f" % (name, value))


if __name__ == "__main__":
    main()

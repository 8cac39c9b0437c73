#!/usr/bin/env python3
"""Prints one line per measure of `make bench` that has a goal, in a form a program can read:

    ratio <name> <value> goal <goal>

Each value divides a figure by its baseline measured in the same run: the median CPU time of
two Google Benchmark runs (JSON files written by scripts/bench.sh), or the start-up figures
that scripts/startup-bench.sh wrote. A measure that was not run shows the value "nan".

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
    ("decode_strings_vs_vector", 1.5,
     ("flutter_codec_bench", "Decode/string_list_10000"),
     ("flutter_codec_bench", "baseline_string_vector_10000")),
    ("initialize_app_vs_codec", 2.0,
     ("firebase_channel_bench", "initialize_app_existing_app"),
     ("firebase_channel_bench", "baseline_decode_encode")),
]

# name, goal, key in startup.json
STARTUP_RATIOS = [
    ("startup_to_window", 1.15, "startup_to_window"),
    ("peak_memory", 1.25, "peak_memory"),
]

TIME_UNITS = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}


def medians(folder, program):
    """Median CPU time in seconds of every benchmark of one program's JSON output."""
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
        found[name] = run["cpu_time"] * TIME_UNITS[run.get("time_unit", "ns")]
    return found


def ratio_of(value, baseline):
    if value is None or not baseline:
        return math.nan
    return value / baseline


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
    cache = {}
    for name, goal, (program, benchmark), (base_program, baseline) in BENCHMARK_RATIOS:
        for needed in (program, base_program):
            if needed not in cache:
                cache[needed] = medians(folder, needed)
        lines.append((name, ratio_of(cache[program].get(benchmark),
                                     cache[base_program].get(baseline)), goal))
    for name, value, goal in lines:
        print("ratio %s %.2f goal %.2f" % (name, value, goal))


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""The soak run catches a leak of 20 handles an hour in a 30-minute run, and passes a program
that leaks nothing.

Usage: soak_leak_test.py --probe process_probe.exe --leaker handle_leaker.exe [unittest args]

handle_leaker is watched by process_probe as the soak watches the program, and its samples are
judged by the soak's own judge_growth. Time runs SPEEDUP times faster than in a real soak: the
leaker leaks SPEEDUP x 20 handles an hour for 30 / SPEEDUP minutes, the probe samples every
SAMPLE_MILLISECONDS / SPEEDUP, and each sample's time is multiplied by SPEEDUP before judging.
The judge thus gets what a real 30-minute soak of a 20-an-hour leak gives it: as many samples,
each the same handle count at the same (scaled) time, one handle more every 3 minutes, 10 in
all, 8 of them after the 5-minute warm-up. The least-squares slope over those is about 20 an
hour, twice the soak's limit of 10; a count that wavers by a few handles moves it by about 2.
"""

import argparse
import os
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import host_e2e_test as e2e  # noqa: E402
import soak  # noqa: E402

SOAK_MINUTES = 30
LEAK_PER_HOUR = 20
SPEEDUP = 30
PROBE = None
LEAKER = None


def watch(per_hour):
    """Runs the leaker for the scaled soak and returns the probe's rows in soak time."""
    seconds = SOAK_MINUTES * 60 // SPEEDUP
    leaker = subprocess.Popen([e2e.WINE_ENV, "run", LEAKER, str(per_hour * SPEEDUP), str(seconds)],
                              stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL)
    probe = subprocess.Popen([e2e.WINE_ENV, "run", PROBE, os.path.basename(LEAKER),
                              str(soak.SAMPLE_MILLISECONDS // SPEEDUP)],
                             stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                             stderr=subprocess.DEVNULL)
    samples = soak.Samples(probe.stdout, os.devnull)
    try:
        leaker.wait(timeout=seconds + 120)
        probe.wait(timeout=120)
    finally:
        for process in (leaker, probe):
            if process.poll() is None:
                process.kill()
    samples.thread.join(timeout=60)
    probe.stdout.close()
    return [(row[0] * SPEEDUP,) + row[1:] for row in samples.rows]


class SoakLeakTest(unittest.TestCase):
    def judge(self, per_hour):
        rows = watch(per_hour)
        # As many samples as the real soak takes, give or take the probe's start.
        self.assertGreater(len(rows), 0.9 * SOAK_MINUTES * 60000 / soak.SAMPLE_MILLISECONDS)
        self.assertTrue(all(row[2] is not None for row in rows), "handles not counted: %s" % rows)
        warm_up = soak.warm_up_minutes(SOAK_MINUTES)
        later = [(row[0], row[2]) for row in rows if row[0] >= warm_up]
        figures, problems = soak.judge_growth(rows, warm_up)
        print("leak %d/h: %d samples, %s; %s" % (per_hour, len(rows), ", ".join(figures),
                                                "; ".join(problems) or "no problem"),
              file=sys.stderr)
        return soak.slope_per_hour(later), figures, problems

    def test_a_leak_of_20_handles_an_hour_is_caught(self):
        growth, figures, problems = self.judge(LEAK_PER_HOUR)
        self.assertGreater(growth, 15, figures)
        self.assertIn("handles keep growing (limit +%d/h)" % soak.COUNT_LIMIT_PER_HOUR, problems,
                      figures)

    def test_a_program_that_leaks_nothing_passes(self):
        growth, figures, problems = self.judge(0)
        self.assertLess(abs(growth), 5, figures)
        self.assertFalse([p for p in problems if p.startswith("handles")], figures)


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--probe", required=True)
    parser.add_argument("--leaker", required=True)
    arguments, rest = parser.parse_known_args()
    PROBE = os.path.abspath(arguments.probe)
    LEAKER = os.path.abspath(arguments.leaker)
    unittest.main(argv=[sys.argv[0]] + rest)

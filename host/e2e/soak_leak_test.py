#!/usr/bin/env python3
"""The soak run catches slow leaks of handles, GDI objects and USER objects in a 30-minute
run, each counted as what it is, and passes a program that leaks nothing.

Usage: soak_leak_test.py --probe process_probe.exe --leaker handle_leaker.exe [unittest args]

handle_leaker is watched by process_probe as the soak watches the program, and its samples are
judged by the soak's own judge_growth. Time runs SPEEDUP times faster than in a real soak: the
leaker leaks SPEEDUP times each rate of LEAKS for 30 / SPEEDUP minutes, the probe samples every
SAMPLE_MILLISECONDS / SPEEDUP, and each sample's time is multiplied by SPEEDUP before judging.
The judge thus gets what a real 30-minute soak of such leaks gives it: as many samples, each
the same counts at the same (scaled) time. For handles, 20 an hour: one more every 3 minutes,
10 in all, 8 of them after the 5-minute warm-up; the least-squares slope over those is about
20 an hour, twice the soak's limit of 10, and a count that wavers by a few handles moves it by
about 2. The three kinds leak at different rates at once, so that a count that saw another
kind's objects would show the other's rate.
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
# Objects an hour: (name in the soak line, index in a sample row, rate).
LEAKS = [("handles", 2, 20), ("GDI objects", 4, 40), ("USER objects", 5, 60)]
SPEEDUP = 30
PROBE = None
LEAKER = None


def watch(rates):
    """Runs the leaker for the scaled soak; the probe's rows in soak time and how it counted."""
    seconds = SOAK_MINUTES * 60 // SPEEDUP
    leaker = subprocess.Popen([e2e.WINE_ENV, "run", LEAKER] +
                              [str(rate * SPEEDUP) for rate in rates] + [str(seconds)],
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
    return [(row[0] * SPEEDUP,) + row[1:] for row in samples.rows], samples.counted


class SoakLeakTest(unittest.TestCase):
    def judge(self, rates):
        """The slope of each kind of LEAKS, the soak line's figures and the soak's problems."""
        rows, counted = watch(rates)
        # As many samples as the real soak takes, give or take the probe's start.
        self.assertGreater(len(rows), 0.9 * SOAK_MINUTES * 60000 / soak.SAMPLE_MILLISECONDS)
        warm_up = soak.warm_up_minutes(SOAK_MINUTES)
        figures, problems, judged = soak.judge_growth(rows, warm_up, counted)
        print("leaks %s/h: %d samples, counting %s, %s; %s" %
              (rates, len(rows), counted, ", ".join(figures), "; ".join(problems) or "no problem"),
              file=sys.stderr)
        # Under Wine, GDI and USER objects are counted inside the process.
        self.assertEqual([name for name, _, _ in LEAKS if name not in judged], [], figures)
        slopes = [soak.slope_per_hour([(row[0], row[index]) for row in rows if row[0] >= warm_up])
                  for _, index, _ in LEAKS]
        return slopes, figures, problems

    def test_leaks_of_handles_gdi_and_user_objects_are_caught_each_at_its_rate(self):
        slopes, figures, problems = self.judge([rate for _, _, rate in LEAKS])
        for (name, _, rate), slope in zip(LEAKS, slopes):
            with self.subTest(name):
                self.assertGreater(slope, 0.75 * rate, figures)
                self.assertLess(slope, 1.25 * rate, figures)
                self.assertIn("%s keep growing (limit +%d/h)" % (name, soak.COUNT_LIMIT_PER_HOUR),
                              problems, figures)

    def test_a_program_that_leaks_nothing_passes(self):
        slopes, figures, problems = self.judge([0 for _ in LEAKS])
        for (name, _, _), slope in zip(LEAKS, slopes):
            with self.subTest(name):
                self.assertLess(abs(slope), 5, figures)
        self.assertEqual(problems, [], figures)


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--probe", required=True)
    parser.add_argument("--leaker", required=True)
    arguments, rest = parser.parse_known_args()
    PROBE = os.path.abspath(arguments.probe)
    LEAKER = os.path.abspath(arguments.leaker)
    unittest.main(argv=[sys.argv[0]] + rest)

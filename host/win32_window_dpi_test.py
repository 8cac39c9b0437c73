#!/usr/bin/env python3
"""Opens windows at the DPIs that Wine takes from "LogPixels", through win32_window_dpi_probe.

Wine 8 reads that value when a program starts, Wine 10 once when the prefix's server starts,
so each DPI gets a Wine prefix of its own with the value in its registry before its server
starts (host/e2e/wine_prefix.py); the DPIs reach neither the project's prefix nor other tests'
windows.

Usage: win32_window_dpi_test.py --probe win32_window_dpi_probe.exe [unittest arguments]
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "e2e"))
import wine_prefix  # noqa: E402

PROBE = None
RUN_TIMEOUT = 60

HOST_GEOMETRY = ("10", "10", "1180", "700")
# DPI: [(logical "x y width height", the outer rectangle the probe must get)].
CASES = {
    96: [(HOST_GEOMETRY, "10 10 1180 700")],
    120: [(HOST_GEOMETRY, "12 12 1475 875"),
          # Negative coordinates truncate toward zero: -6.25 gives -6.
          (("-5", "-5", "400", "300"), "-6 -6 500 375")],
    144: [(HOST_GEOMETRY, "15 15 1770 1050")],
    168: [(HOST_GEOMETRY, "17 17 2065 1225")],
    192: [(HOST_GEOMETRY, "20 20 2360 1400")],
}


class Win32WindowDpiTest(unittest.TestCase):
    def test_open_scales_the_geometry_to_the_monitor_dpi(self):
        for dpi, cases in CASES.items():
            folder = tempfile.mkdtemp(prefix="tilborn-dpi-")
            prefix = os.path.join(folder, "prefix")
            try:
                wine_prefix.make(prefix, dpi)
                wine_prefix.start(prefix)
                for logical, physical in cases:
                    with self.subTest(dpi=dpi, logical=" ".join(logical)):
                        result = subprocess.run(
                            [wine_prefix.WINE_ENV, "run", PROBE] + list(logical),
                            env=wine_prefix.environment(prefix), stdin=subprocess.DEVNULL,
                            capture_output=True, timeout=RUN_TIMEOUT)
                        self.assertEqual(result.returncode, 0, result.stderr)
                        self.assertEqual(result.stdout.decode().splitlines(), [physical])
            finally:
                wine_prefix.stop(prefix)
                shutil.rmtree(folder, ignore_errors=True)


def main():
    global PROBE
    parser = argparse.ArgumentParser()
    parser.add_argument("--probe", required=True)
    options, rest = parser.parse_known_args()
    PROBE = os.path.abspath(options.probe)
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()

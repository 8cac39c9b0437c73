#!/usr/bin/env python3
"""Tests of the bundle's layout (lay_out_bundle.py) with the build's own modules.

Usage: lay_out_bundle_test.py --bundle DIR -- LAYOUT ARGUMENTS... [-- unittest arguments]

DIR is the bundle that the build laid out with the same arguments (and --out DIR).
"""

import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
# The build reads the sources and writes nothing beside them.
sys.dont_write_bytecode = True
sys.path.insert(0, HERE)
import lay_out_bundle  # noqa: E402

BUNDLE = None
ARGUMENTS = []


def folder_files(folder):
    files = {}
    for directory, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(directory, name)
            with open(path, "rb") as f:
                files[os.path.relpath(path, folder)] = f.read()
    return files


def argument_values(name):
    return [ARGUMENTS[i + 1] for i, argument in enumerate(ARGUMENTS[:-1]) if argument == name]


class LayOutBundleTest(unittest.TestCase):

    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="tilborn-layout-")
        self.addCleanup(shutil.rmtree, self.folder, ignore_errors=True)

    def lay_out(self, out, **environment):
        env = {key: value for key, value in os.environ.items() if key != "SOURCE_DATE_EPOCH"}
        env.update(environment)
        return subprocess.run([sys.executable, lay_out_bundle.__file__, "--out", out] + ARGUMENTS,
                              env=env, capture_output=True, text=True, timeout=300)

    def test_every_layout_of_the_same_sources_has_the_same_bytes(self):
        """Twice, more than a second apart (the copy tools write the time in seconds); and,
        with the source date the build's bundle carries (the commit may have moved on since),
        exactly as the build laid it out."""
        first = os.path.join(self.folder, "first")
        second = os.path.join(self.folder, "second")
        self.assertEqual(self.lay_out(first).returncode, 0)
        time.sleep(1.5)
        self.assertEqual(self.lay_out(second).returncode, 0)
        files = folder_files(first)
        self.assertIn("tilborn_app.exe", files)
        self.assertEqual(folder_files(second), files)

        as_built = os.path.join(self.folder, "as-built")
        date = lay_out_bundle.time_stamp(os.path.join(BUNDLE, "tilborn_app.exe"))
        self.assertEqual(self.lay_out(as_built, SOURCE_DATE_EPOCH=str(date)).returncode, 0)
        self.assertEqual(folder_files(as_built), folder_files(BUNDLE))

    def test_modules_carry_the_source_date_and_runtime_dlls_their_own(self):
        out = os.path.join(self.folder, "bundle")
        result = self.lay_out(out, SOURCE_DATE_EPOCH="1234567890")
        self.assertEqual(result.returncode, 0, result.stderr)
        expected = {os.path.basename(path): 1234567890 for path in argument_values("--module")}
        expected.update({os.path.basename(path): lay_out_bundle.time_stamp(path)
                         for path in argument_values("--runtime")})
        self.assertGreaterEqual(len(expected), 8)
        for name, seconds in sorted(expected.items()):
            with self.subTest(module=name):
                path = os.path.join(out, name)
                self.assertEqual(lay_out_bundle.time_stamp(path), seconds)
                with open(path, "rb") as f:
                    data = f.read()
                checksum_at = struct.unpack_from("<I", data, 0x3C)[0] + 24 + 64
                checksum = struct.unpack_from("<I", data, checksum_at)[0]
                if checksum:
                    self.assertEqual(checksum, lay_out_bundle.pe_checksum(data, checksum_at))

        for epoch in ("yesterday", "4294967296"):
            with self.subTest(epoch=epoch):
                result = self.lay_out(os.path.join(self.folder, "refused"),
                                      SOURCE_DATE_EPOCH=epoch)
                self.assertEqual(result.returncode, 1)
                self.assertEqual(result.stderr, 'lay_out_bundle: SOURCE_DATE_EPOCH "%s" is not '
                                                'a time a PE file can hold\n' % epoch)

    def test_a_layout_over_an_earlier_one_changes_only_what_differs(self):
        out = os.path.join(self.folder, "bundle")
        self.assertEqual(self.lay_out(out).returncode, 0)
        expected = folder_files(out)
        program = os.path.join(out, "tilborn_app.exe")
        untouched = os.stat(program)
        with open(os.path.join(out, "data", "app.so"), "w", encoding="utf-8") as f:
            f.write("changed\n")
        os.makedirs(os.path.join(out, "retired"))
        with open(os.path.join(out, "retired", "old_plugin.dll"), "wb") as f:
            f.write(b"MZ")
        self.assertEqual(self.lay_out(out).returncode, 0)
        self.assertEqual(folder_files(out), expected)
        self.assertFalse(os.path.exists(os.path.join(out, "retired")))
        after = os.stat(program)
        self.assertEqual((after.st_ino, after.st_mtime_ns), (untouched.st_ino, untouched.st_mtime_ns))
        self.assertEqual([name for name in os.listdir(self.folder) if name.startswith(".")], [])


def main():
    global BUNDLE, ARGUMENTS
    arguments = sys.argv[1:]
    if len(arguments) < 3 or arguments[0] != "--bundle" or arguments[2] != "--":
        print(__doc__, file=sys.stderr)
        return 2
    BUNDLE = os.path.abspath(arguments[1])
    rest = arguments[3:]
    split = rest.index("--") if "--" in rest else len(rest)
    ARGUMENTS = rest[:split]
    unittest.main(argv=[sys.argv[0]] + rest[split + 1:], verbosity=2)
    return 0


if __name__ == "__main__":
    sys.exit(main())

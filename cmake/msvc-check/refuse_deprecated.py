#!/usr/bin/env python3
"""Compiles crt_deprecation_probe.cpp with the compile command of a source of the
Microsoft-front-end check's build and passes only when the compiler refuses every line of it
that ends in "C4996" as a call of a deprecated function, and nothing else.

  refuse_deprecated.py <build folder> <probe source>
"""

import json
import os
import re
import shlex
import subprocess
import sys
import tempfile

# The source whose flags the probe is compiled with: test support every test program links.
MODEL_SOURCE = "testing/test_temporary_file_win.cpp"


def main():
    build, probe = sys.argv[1], os.path.abspath(sys.argv[2])
    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as f:
        entries = json.load(f)
    model = next(e for e in entries if e["file"].endswith(MODEL_SOURCE))
    with open(probe, encoding="utf-8") as f:
        marked = {n for n, line in enumerate(f, 1) if line.rstrip().endswith("C4996")}
    with tempfile.TemporaryDirectory() as scratch:
        command = []
        for argument in shlex.split(model["command"]):
            if argument.startswith("/Fo"):
                argument = "/Fo" + os.path.join(scratch, "probe.obj")
            elif os.path.abspath(os.path.join(model["directory"], argument)) == model["file"]:
                argument = probe
            command.append(argument)
        result = subprocess.run(command, cwd=model["directory"], capture_output=True, text=True)
    report = result.stdout + result.stderr
    name = re.escape(os.path.basename(probe))
    refused = {int(n) for n in re.findall(name + r"\((\d+),\d+\): error: .* is deprecated", report)}
    errors = re.findall(name + r"\((\d+),\d+\): error: ", report)
    if result.returncode == 0 or refused != marked or len(errors) != len(marked):
        print(f"check-msvc: the calls of {os.path.basename(probe)} that Microsoft's C runtime "
              f"deprecates were not all refused, and only they (lines {sorted(marked)} expected, "
              f"{sorted(refused)} refused):\n{report}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())

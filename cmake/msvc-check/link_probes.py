#!/usr/bin/env python3
"""Shows that the Microsoft-front-end check's link refuses what Microsoft's linker would
refuse: the link of tilborn_app.exe and of installer_actions.dll, as the build files give
them, each changed by one fault, must fail for that fault. The faults: a library of the
project's own left out (its symbols missing), an object given twice (a duplicate symbol), the
module definition left out (the export table check fails), and an object of the DLL C runtime
in the static-runtime DLL (mixed runtimes). Links into a scratch folder; the build's modules
are not touched.

  link_probes.py <build folder>
"""

import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile

import check_exports

DEFINITIONS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "host",
                           "tilborn_app_msvc.def")
PLUGIN_LIBRARY = "firebase_bridge/plugin/firebase_plugin.lib"
PLUGIN_OBJECT = ("firebase_bridge/plugin/CMakeFiles/firebase_plugin.dir/"
                 "firebase_core_plugin_c_api_win.cpp.obj")
# The removal's source as its test compiles it, with the DLL runtime.
DLL_RUNTIME_OBJECT = ("packaging/CMakeFiles/installer_actions_test.dir/installer_actions/"
                      "leftover_removal_win.cpp.obj")


def link_command(build, target, scratch):
    """The build's command that links target, writing into scratch instead."""
    text = subprocess.run(["ninja", "-C", build, "-t", "commands", target], check=True,
                          capture_output=True, text=True).stdout.splitlines()[-1]
    text = re.sub(r"^:\s*&&\s*|\s*&&\s*:$", "", text)
    command = []
    for argument in shlex.split(text):
        match = re.match(r"^/(out|implib|pdb):(.*)$", argument, re.IGNORECASE)
        if match:
            moved = os.path.join(scratch, os.path.basename(match.group(2)))
            argument = f"/{match.group(1)}:{moved}"
        command.append(argument)
    return command


def main():
    build = os.path.abspath(sys.argv[1])
    failures = []
    with tempfile.TemporaryDirectory() as scratch:
        copy = os.path.join(scratch, "copy.obj")
        shutil.copyfile(os.path.join(build, PLUGIN_OBJECT), copy)
        exe = os.path.join(scratch, "tilborn_app.exe")
        cases = [
            ("a project library left out", "bin/tilborn_app.exe",
             lambda c: [a for a in c if a != PLUGIN_LIBRARY],
             r"undefined symbol: .*FirebaseCorePluginCApiRegisterWithRegistrar"),
            ("an object given twice", "bin/tilborn_app.exe",
             lambda c: c + [PLUGIN_OBJECT, copy], r"duplicate symbol: "),
            ("the module definition left out", "bin/tilborn_app.exe",
             lambda c: [a for a in c if not a.lower().startswith("/def:")], None),
            ("a DLL runtime object in the static runtime DLL", "bin/installer_actions.dll",
             lambda c: c + [DLL_RUNTIME_OBJECT], r"more than one C runtime: libcmt .* msvcrt"),
        ]
        for name, target, change, refusal in cases:
            command = change(link_command(build, target, scratch))
            result = subprocess.run(command, cwd=build, capture_output=True, text=True)
            report = result.stdout + result.stderr
            if refusal is None:
                problem = check_exports.mismatch(exe, DEFINITIONS) if result.returncode == 0 else (
                    "the link failed: " + report)
                refused = problem is not None and "no export table" in problem
            else:
                refused = result.returncode != 0 and re.search(refusal, report) is not None
            if not refused:
                failures.append(f"{name}: not refused as expected\n{report}")
            for leftover in os.listdir(scratch):
                if leftover != "copy.obj":
                    os.remove(os.path.join(scratch, leftover))
    for failure in failures:
        print(f"check-msvc: link probe, {failure}", file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

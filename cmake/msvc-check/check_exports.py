#!/usr/bin/env python3
"""Reads the export table of a module that the Microsoft-front-end check linked and fails
unless it holds exactly the module name and the entry points of a module-definition file, at
the file's ordinals. The check's standard library is libc++, so the definitions' std::string
parameters are read as libc++ decorates them (link_check.libcxx_spelling), as the check's link
exports them.

  check_exports.py <module> <module-definition file>
"""

import os
import re
import sys

import link_check
from link_check import pe_exports


def definitions(path):
    """(module name, {ordinal: name}) of a module-definition file."""
    with open(path, encoding="utf-8") as f:
        text = link_check.libcxx_spelling(f.read())
    name = None
    exports = {}
    for line in text.splitlines():
        line = line.split(";", 1)[0].strip()
        if line.startswith("NAME "):
            name = line.split()[1]
        match = re.match(r"^(\S+)\s+@(\d+)$", line)
        if match:
            exports[int(match.group(2))] = match.group(1)
    return name, exports


def mismatch(module, definition_file):
    """None when the module's export table is the definitions', else what differs."""
    want_name, want = definitions(definition_file)
    try:
        name, exports = pe_exports.read_exports(module)
    except ValueError as error:
        return str(error)
    if name != want_name or exports != want:
        return (f"{module} exports {name}: {sorted(exports.items())}; "
                f"{os.path.basename(definition_file)} says {want_name}: {sorted(want.items())}")
    return None


def main():
    module, definition_file = sys.argv[1], sys.argv[2]
    problem = mismatch(module, definition_file)
    if problem:
        print(f"check-msvc: {problem}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())

"""Reads a heartbeat file (a FlatBuffers buffer of StoredHeartbeatsTable) without FlatBuffers.

Usage: heartbeat_file.py FILE_OR_APP_NAME...   prints each file as JSON

An argument that is not a file is taken as an app name, and its heartbeat file is looked for
in the local application-data folder of every user of the project's Wine prefix
(TILBORN_WINEPREFIX, else build/wine).

Root table: 0 last_recorded_date (string), 1 agent_dates (vector of AgentDatesTable);
AgentDatesTable: 0 agent (string), 1 dates (vector of string).
"""

import glob
import hashlib
import os
import struct
import sys

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
# Characters that an app name loses on its way into the file name.
UNSAFE_NAME_CHARACTERS = '/\\?%*:|<>.,;="'
# The longest file name on NTFS, in UTF-16 units.
MAX_FILE_NAME_UNITS = 255


def _u32(data, at):
    return struct.unpack_from("<I", data, at)[0]


def _field(data, table, field_id):
    """Position of a field's value in `table`, or None when the field is absent."""
    vtable = table - struct.unpack_from("<i", data, table)[0]
    vtable_size = struct.unpack_from("<H", data, vtable)[0]
    slot = 4 + 2 * field_id
    if slot + 2 > vtable_size:
        return None
    offset = struct.unpack_from("<H", data, vtable + slot)[0]
    return table + offset if offset else None


def _string(data, at):
    if at is None:
        return ""
    start = at + _u32(data, at)
    return data[start + 4:start + 4 + _u32(data, start)].decode("utf-8")


def _vector(data, at):
    """Positions of the entries (offsets resolved) of a vector of tables or strings."""
    if at is None:
        return []
    start = at + _u32(data, at)
    return [start + 4 + 4 * i + _u32(data, start + 4 + 4 * i) for i in range(_u32(data, start))]


def read(data):
    """(last_recorded_date, [(agent, [dates])]) of a heartbeat file's bytes."""
    root = _u32(data, 0)
    agents = []
    for table in _vector(data, _field(data, root, 1)):
        dates_field = _field(data, table, 1)
        dates = []
        if dates_field is not None:
            start = dates_field + _u32(data, dates_field)
            for i in range(_u32(data, start)):
                entry = start + 4 + 4 * i
                string = entry + _u32(data, entry)
                dates.append(data[string + 4:string + 4 + _u32(data, string)].decode("utf-8"))
        agents.append((_string(data, _field(data, table, 0)), dates))
    return _string(data, _field(data, root, 0)), agents


def windows_file_name(name, package_name=""):
    """The heartbeat file's name of the app `name` on Windows. The app's key is
    "<package name>.<name>" (the package name of its options, empty for apps the Dart side
    creates); a file name past 255 UTF-16 units becomes its beginning (whole characters), '.'
    and 32 hex digits of SHA-256 of the key, 255 units at most."""
    key = package_name + "." + name
    file_name = "heartbeats-" + "".join(c for c in key if c not in UNSAFE_NAME_CHARACTERS)
    units = lambda text: len(text.encode("utf-16-le")) // 2  # noqa: E731
    if units(file_name) <= MAX_FILE_NAME_UNITS:
        return file_name
    suffix = "." + hashlib.sha256(key.encode("utf-8")).hexdigest()[:32]
    prefix = ""
    for character in file_name:
        if units(prefix + character + suffix) > MAX_FILE_NAME_UNITS:
            break
        prefix += character
    return prefix + suffix


def files_of_app(name):
    """The heartbeat files of the app `name` under the project's Wine prefix."""
    prefix = os.environ.get("TILBORN_WINEPREFIX", os.path.join(ROOT, "build", "wine"))
    file_name = windows_file_name(name)
    pattern = os.path.join(glob.escape(prefix), "drive_c", "users", "*", "AppData", "Local",
                           "firebase-heartbeat", glob.escape(file_name))
    return sorted(glob.glob(pattern))


def main(arguments):
    """Prints each heartbeat file named on the command line as JSON; 1 when one is missing."""
    import json
    code = 0
    for argument in arguments:
        paths = [argument] if os.path.isfile(argument) else files_of_app(argument)
        if not paths:
            print("no heartbeat file %s, and no app of that name in the Wine prefix" % argument,
                  file=sys.stderr)
            code = 1
        for path in paths:
            with open(path, "rb") as f:
                last, agents = read(f.read())
            print(json.dumps({"file": path, "last_recorded_date": last,
                              "agent_dates": [{"agent": a, "dates": d} for a, d in agents]},
                             ensure_ascii=False, indent=2))
    return code


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

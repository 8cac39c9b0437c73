"""Reads a heartbeat file (a FlatBuffers buffer of StoredHeartbeatsTable) without FlatBuffers.

Usage: heartbeat_file.py FILE...   prints each file as JSON

Root table: 0 last_recorded_date (string), 1 agent_dates (vector of AgentDatesTable);
AgentDatesTable: 0 agent (string), 1 dates (vector of string).
"""

import struct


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


def main(paths):
    """Prints each heartbeat file given on the command line as JSON."""
    import json
    for path in paths:
        with open(path, "rb") as f:
            last, agents = read(f.read())
        print(json.dumps({"file": path, "last_recorded_date": last,
                          "agent_dates": [{"agent": a, "dates": d} for a, d in agents]},
                         ensure_ascii=False, indent=2))


if __name__ == "__main__":
    import sys
    main(sys.argv[1:])

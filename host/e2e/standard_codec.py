"""Writes values in the Flutter standard message codec, with the two Firebase records.

Only what the end-to-end tests send and expect: null, bools, 32-bit integers, strings, lists,
maps, and the options (type byte 129) and app response (type byte 130) records.
"""

import struct


class Int32:
    def __init__(self, value):
        self.value = value


class Options:
    """The 14-entry options record; unset optional fields are written as null."""

    FIELDS = ["api_key", "app_id", "messaging_sender_id", "project_id", "extra_option_4",
              "database_url", "storage_bucket", "extra_option_7", "tracking_id",
              "extra_option_9", "extra_option_10", "extra_option_11", "extra_option_12",
              "extra_option_13"]

    def __init__(self, api_key="", app_id="", messaging_sender_id="", project_id="", **optional):
        unknown = set(optional) - set(self.FIELDS[4:])
        if unknown:
            raise ValueError("unknown option fields %s" % sorted(unknown))
        self.values = [api_key, app_id, messaging_sender_id, project_id]
        self.values += [optional.get(name) for name in self.FIELDS[4:]]


class Response:
    """The 4-entry app response record."""

    def __init__(self, name, options, flag=None, plugin_values=None):
        self.values = [name, options, flag, plugin_values or {}]


def _size(n):
    if n < 254:
        return bytes([n])
    if n <= 0xFFFF:
        return b"\xfe" + struct.pack("<H", n)
    return b"\xff" + struct.pack("<I", n)


def _write(value, out):
    if value is None:
        out += b"\x00"
    elif value is True:
        out += b"\x01"
    elif value is False:
        out += b"\x02"
    elif isinstance(value, Int32):
        out += b"\x03" + struct.pack("<i", value.value)
    elif isinstance(value, str):
        data = value.encode("utf-8")
        out += b"\x07" + _size(len(data)) + data
    elif isinstance(value, list):
        out += b"\x0c" + _size(len(value))
        for item in value:
            _write(item, out)
    elif isinstance(value, dict):
        out += b"\x0d" + _size(len(value))
        for key, item in value.items():
            _write(key, out)
            _write(item, out)
    elif isinstance(value, Options):
        out += b"\x81"
        _write(value.values, out)
    elif isinstance(value, Response):
        out += b"\x82"
        _write(value.values, out)
    else:
        raise TypeError("cannot encode %r" % (value,))


def encode(value):
    """The message bytes of one value."""
    out = bytearray()
    _write(value, out)
    return bytes(out)

#!/usr/bin/env python3
"""Reads a PE file's export directory from the file's own structures, with no tool between.

    read_exports(path) -> (module_name, {ordinal: name or None})
    read_imports(path) -> [name of each library the file imports at load time]
    file_alignment(path) -> the alignment of its sections in the file

Ordinals are the ones a caller imports by: the table's slot plus its ordinal base. An export
reachable by ordinal only maps to None; an empty slot of the address table is no export. A
file that is no PE file, is cut short, or has no export table raises ValueError.

Usage: pe_exports.py FILE    prints the module name, then one "ORDINAL NAME" line per export
                             ("-" for an ordinal-only one)
"""

import struct
import sys

EXPORT_DIRECTORY = 0
IMPORT_DIRECTORY = 1
PE32 = 0x10B
PE32_PLUS = 0x20B


class _Image:
    """A PE file's bytes, read by the relative virtual addresses its headers give."""

    def __init__(self, path, data):
        self.path = path
        self.data = data
        if len(data) < 0x40 or data[:2] != b"MZ":
            raise ValueError("%s is not a PE file (no MZ header)" % path)
        at = self.unpack("<I", 0x3C)[0]
        if data[at:at + 4] != b"PE\0\0":
            raise ValueError("%s is not a PE file (no PE signature)" % path)
        sections, optional_size = self.unpack("<2xH12xH", at + 4)
        optional = at + 24
        magic = self.unpack("<H", optional)[0]
        if magic not in (PE32, PE32_PLUS):
            raise ValueError("%s: unknown optional header magic 0x%x" % (path, magic))
        directories = optional + (96 if magic == PE32 else 112)
        self.directory_count = self.unpack("<I", directories - 4)[0]
        self.directories = directories
        self.file_alignment = self.unpack("<I", optional + 36)[0]
        self.headers_size = self.unpack("<I", optional + 60)[0]
        table = optional + optional_size
        # (size in memory, virtual address, size in the file, file offset) of every section.
        self.sections = [self.unpack("<8xIIII", table + 40 * i) for i in range(sections)]

    def unpack(self, layout, offset):
        if offset < 0 or offset + struct.calcsize(layout) > len(self.data):
            raise ValueError("%s is cut short: %s at offset 0x%x lies past its end"
                             % (self.path, layout, offset))
        return struct.unpack_from(layout, self.data, offset)

    def directory(self, index):
        """The (rva, size) of a data directory entry; (0, 0) where the file has none."""
        if index >= self.directory_count:
            return 0, 0
        return self.unpack("<II", self.directories + 8 * index)

    def offset(self, rva):
        """The file offset of a relative virtual address."""
        if rva < self.headers_size:
            return rva
        for memory_size, address, raw_size, raw_offset in self.sections:
            if address <= rva < address + max(memory_size, raw_size):
                if rva - address >= raw_size:
                    break  # in the section's zero-filled tail, which the file does not hold
                return raw_offset + rva - address
        raise ValueError("%s: address 0x%x lies in no section of the file" % (self.path, rva))

    def read(self, layout, rva):
        return self.unpack(layout, self.offset(rva))

    def string(self, rva):
        start = self.offset(rva)
        end = self.data.find(b"\0", start)
        if end < 0:
            raise ValueError("%s: the string at 0x%x has no end" % (self.path, rva))
        return self.data[start:end].decode("ascii", "replace")


def _image(path):
    with open(path, "rb") as f:
        return _Image(path, f.read())


def read_exports(path):
    """The module name and the exports of the PE file at path: {ordinal: name or None}."""
    image = _image(path)
    rva, size = image.directory(EXPORT_DIRECTORY)
    if rva == 0 or size == 0:
        raise ValueError("%s has no export table" % path)
    (name_rva, base, function_count, name_count, functions, names,
     name_ordinals) = image.read("<12xIIIIIII", rva)
    addresses = image.read("<%dI" % function_count, functions) if function_count else ()
    exports = {base + slot: None for slot, address in enumerate(addresses) if address}
    if name_count:
        name_rvas = image.read("<%dI" % name_count, names)
        slots = image.read("<%dH" % name_count, name_ordinals)
        for name, slot in zip(name_rvas, slots):
            if slot >= function_count:
                raise ValueError("%s: export name points at slot %d of a table of %d"
                                 % (path, slot, function_count))
            exports[base + slot] = image.string(name)
    return image.string(name_rva), exports


def read_imports(path):
    """The names of the libraries that the PE file at path imports at load time, in the
    order of its import table; none for a file without one."""
    image = _image(path)
    rva, size = image.directory(IMPORT_DIRECTORY)
    libraries = []
    while rva and size:
        # Each library's descriptor is five words, the fourth its name; a zero one ends them.
        descriptor = image.read("<5I", rva + 20 * len(libraries))
        if not any(descriptor):
            return libraries
        libraries.append(image.string(descriptor[3]))
    return libraries


def file_alignment(path):
    """The alignment that the PE file at path lays its sections out at in the file."""
    return _image(path).file_alignment


def main(arguments):
    if len(arguments) != 1:
        sys.stderr.write(__doc__)
        return 2
    try:
        module, exports = read_exports(arguments[0])
    except (OSError, ValueError) as error:
        sys.stderr.write("pe_exports.py: %s\n" % error)
        return 1
    print(module)
    for ordinal, name in sorted(exports.items()):
        print(ordinal, name if name is not None else "-")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

#!/usr/bin/env python3
"""Tests of pe_exports.py on small PE files laid out here, byte by byte.

Usage: pe_exports_test.py [unittest arguments]
"""

import os
import struct
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
# The build reads the sources and writes nothing beside them.
sys.dont_write_bytecode = True
sys.path.insert(0, HERE)
import pe_exports  # noqa: E402

SECTION_RVA = 0x2000
SECTION_OFFSET = 0x400


def string_table(start, values):
    """values laid out one after the other from the address start: their addresses, bytes."""
    addresses, data = [], bytearray()
    for value in values:
        addresses.append(start + len(data))
        data += value.encode("ascii") + b"\0"
    return addresses, bytes(data)


def pe_file(module="probe.dll", base=1, slots=(), plus=True, with_exports=True, imports=()):
    """A PE file with one section holding its export table and, when it imports libraries,
    its import table. slots lists, per slot of the address table, the name it is exported by,
    None for an ordinal-only export, or False for an empty slot."""
    named = sorted((name, slot) for slot, name in enumerate(slots) if name)
    functions = SECTION_RVA + 40
    names = functions + 4 * len(slots)
    ordinals = names + 4 * len(named)
    (module_rva, *name_rvas), text = string_table(ordinals + 2 * len(named),
                                                  [module] + [name for name, _ in named])
    section = bytearray(struct.pack("<IIHHIIIIIII", 0, 0, 0, 0, module_rva, base, len(slots),
                                    len(named), functions, names, ordinals))
    section += b"".join(struct.pack("<I", 0x1000 + slot if name is not False else 0)
                        for slot, name in enumerate(slots))
    section += b"".join(struct.pack("<I", rva) for rva in name_rvas)
    section += b"".join(struct.pack("<H", slot) for _, slot in named)
    section += text
    section += b"\0" * (-len(section) % 4)
    # The import descriptors, five words each and a zero one to end them, then their names.
    import_rva = SECTION_RVA + len(section)
    library_names = import_rva + 20 * (len(imports) + 1)
    library_rvas, text = string_table(library_names, imports)
    section += b"".join(struct.pack("<5I", 0, 0, 0, rva, 0) for rva in library_rvas)
    section += b"\0" * 20 + text
    section += b"\0" * (-len(section) % 0x200)

    directory_count = 16
    directories = bytearray(8 * directory_count)
    if with_exports:
        struct.pack_into("<II", directories, 0, SECTION_RVA, import_rva - SECTION_RVA)
    if imports:
        struct.pack_into("<II", directories, 8, import_rva, library_names - import_rva)
    optional_size = (112 if plus else 96) + len(directories)
    optional = bytearray(optional_size - len(directories))
    struct.pack_into("<H", optional, 0, 0x20B if plus else 0x10B)
    struct.pack_into("<I", optional, 36, 0x200)  # FileAlignment
    struct.pack_into("<I", optional, 60, SECTION_OFFSET)  # SizeOfHeaders
    struct.pack_into("<I", optional, len(optional) - 4, directory_count)
    headers = bytearray(b"MZ" + b"\0" * 0x3E)
    struct.pack_into("<I", headers, 0x3C, 0x40)
    headers += b"PE\0\0" + struct.pack("<HHIIIHH", 0x8664 if plus else 0x14C, 1, 0, 0, 0,
                                       optional_size, 0x2022)
    headers += optional + directories
    headers += struct.pack("<8sIIIIIIHHI", b".edata", len(section), SECTION_RVA, len(section),
                           SECTION_OFFSET, 0, 0, 0, 0, 0x40000040)
    return bytes(headers.ljust(SECTION_OFFSET, b"\0") + section)


class PeFileTest(unittest.TestCase):
    def read(self, data, reader=pe_exports.read_exports):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "module.dll")
            with open(path, "wb") as f:
                f.write(data)
            return reader(path)

    def test_ordinals_are_the_slots_plus_the_base_in_both_header_forms(self):
        # The names stand in the name table sorted, not in slot order; the empty slot is no
        # export, and the ordinal-only one has no name.
        slots = ("Zeta", None, False, "Alpha")
        for plus in (True, False):
            for base in (0, 1, 7):
                with self.subTest(plus=plus, base=base):
                    module, exports = self.read(pe_file("probe.dll", base, slots, plus))
                    self.assertEqual(module, "probe.dll")
                    self.assertEqual(exports, {base: "Zeta", base + 1: None, base + 3: "Alpha"})

    def test_an_empty_export_table(self):
        self.assertEqual(self.read(pe_file("empty.exe")), ("empty.exe", {}))

    def test_imports_in_table_order_and_the_file_alignment(self):
        for plus in (True, False):
            with self.subTest(plus=plus):
                data = pe_file(slots=("One",), plus=plus,
                               imports=("USER32.dll", "kernel32.dll", "libstdc++-6.dll"))
                self.assertEqual(self.read(data, pe_exports.read_imports),
                                 ["USER32.dll", "kernel32.dll", "libstdc++-6.dll"])
                self.assertEqual(self.read(data, pe_exports.file_alignment), 0x200)
                self.assertEqual(self.read(data), ("probe.dll", {1: "One"}))
        self.assertEqual(self.read(pe_file(), pe_exports.read_imports), [])

    def test_files_it_refuses(self):
        whole = pe_file(slots=("One", "Two"))
        cases = {
            "no PE file": b"#!/bin/sh\n" + b"\0" * 100,
            "no PE signature": whole[:0x40] + b"NE\0\0" + whole[0x44:],
            "no export table": pe_file(with_exports=False),
            "cut short": whole[:SECTION_OFFSET + 48],
            "cut in the headers": whole[:0x50],
        }
        for case, data in cases.items():
            with self.subTest(case=case):
                with self.assertRaises(ValueError) as raised:
                    self.read(data)
                self.assertIn("module.dll", str(raised.exception))


if __name__ == "__main__":
    unittest.main(verbosity=2)

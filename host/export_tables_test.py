#!/usr/bin/env python3
"""Checks the executable's two export tables, one per toolchain family: tilborn_app.def (GNU
decoration, mingw-w64 GCC and clang) and tilborn_app_msvc.def (Microsoft's decoration). Both
must name the same two functions with the same signatures, at ordinals 1 and 2, so that a
module built with either toolchain finds the entry points where the other's would be.

Usage: export_tables_test.py [unittest arguments]
"""

import os
import re
import subprocess
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
GNU_DEMANGLER = "x86_64-w64-mingw32-c++filt"
MICROSOFT_DEMANGLER = "llvm-undname"

# The two entry points by ordinal, each as a demangler of that family writes it.
EXPECTED = {
    "tilborn_app.def": (GNU_DEMANGLER, {
        1: "FirebaseCorePluginCApiRegisterWithRegistrar(FlutterDesktopPluginRegistrar*)",
        2: "RegisterFlutterFirebasePlugin(std::__cxx11::basic_string<char, "
           "std::char_traits<char>, std::allocator<char> > const&, "
           "firebase_core_windows::FlutterFirebasePlugin*)",
    }),
    "tilborn_app_msvc.def": (MICROSOFT_DEMANGLER, {
        1: "void __cdecl FirebaseCorePluginCApiRegisterWithRegistrar("
           "struct FlutterDesktopPluginRegistrar *)",
        2: "void __cdecl RegisterFlutterFirebasePlugin(class std::basic_string<char, "
           "struct std::char_traits<char>, class std::allocator<char>> const &, "
           "class firebase_core_windows::FlutterFirebasePlugin *)",
    }),
}


def exports(def_file):
    """The EXPORTS section of a module-definition file: {ordinal: decorated name}."""
    with open(os.path.join(HERE, def_file), encoding="ascii") as stream:
        text = stream.read()
    lines = [line.split(";", 1)[0].strip() for line in text.splitlines()]
    section = lines[lines.index("EXPORTS") + 1:]
    found = {}
    for line in filter(None, section):
        match = re.fullmatch(r"(\S+)\s+@(\d+)", line)
        if match is None:
            raise AssertionError(f"{def_file}: not an export with an ordinal: {line!r}")
        found[int(match.group(2))] = match.group(1)
    return found


def demangle(demangler, name):
    result = subprocess.run([demangler, name], check=True, stdout=subprocess.PIPE, text=True)
    return result.stdout.strip().splitlines()[-1]


class ExportTablesTest(unittest.TestCase):
    def test_both_tables_export_the_two_signatures_at_ordinals_1_and_2(self):
        for def_file, (demangler, signatures) in EXPECTED.items():
            with self.subTest(def_file=def_file):
                table = exports(def_file)
                self.assertEqual(sorted(table), [1, 2], table)
                for ordinal, signature in signatures.items():
                    self.assertNotEqual(table[ordinal], signature, "exported undecorated")
                    self.assertEqual(demangle(demangler, table[ordinal]), signature)


if __name__ == "__main__":
    unittest.main()

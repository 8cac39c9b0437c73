#!/usr/bin/env python3
"""Checks tilborn_app.exe from outside, with the file's own PE structures (scripts/pe_exports.py)
and icoutils: its exports, its load-time imports and those of every module beside it in the
bundle, and its resources (icon group, manifest, version block).

Usage: executable_test.py --exe tilborn_app.exe [unittest arguments]
"""

import argparse
import os
import re
import struct
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree

# The build reads the sources and writes nothing beside them.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                "scripts"))
import pe_exports  # noqa: E402

EXE = None
CXXFILT = "x86_64-w64-mingw32-c++filt"

PLUGIN_LIBRARIES = [
    "file_selector_windows_plugin.dll", "flutter_webrtc_plugin.dll", "fvp.dll",
    "media_kit_libs_windows_audio_plugin.dll", "permission_handler_windows_plugin.dll",
    "url_launcher_windows_plugin.dll",
]


def run(*command, binary=False):
    result = subprocess.run(command, check=True, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    return result.stdout if binary else result.stdout.decode("utf-8", "replace")


def demangle(name):
    return run(CXXFILT, name).strip()


def version_info(data):
    """The VS_VERSIONINFO tree of a raw version resource: (key, value, children) nodes."""

    def node(at):
        length, value_length, kind = struct.unpack_from("<HHH", data, at)
        end = at + length
        key_end = at + 6
        while data[key_end:key_end + 2] != b"\x00\x00":
            key_end += 2
        key = data[at + 6:key_end].decode("utf-16-le")
        cursor = (key_end + 2 + 3) & ~3
        if kind == 1:  # text: value_length counts UTF-16 units, terminator included
            value = data[cursor:cursor + 2 * value_length].decode("utf-16-le").rstrip("\x00")
            cursor += 2 * value_length
        else:
            value = data[cursor:cursor + value_length]
            cursor += value_length
        children = []
        cursor = (cursor + 3) & ~3
        while cursor < end:
            child, cursor = node(cursor)
            children.append(child)
        return (key, value, children), (end + 3) & ~3

    return node(0)[0]


class ExportsAndImportsTest(unittest.TestCase):
    def test_exports_exactly_the_two_firebase_entry_points(self):
        # The ordinals are those a caller imports by, whatever ordinal base the linker chose
        # (GNU ld 1, lld 0).
        name, exports = pe_exports.read_exports(EXE)
        self.assertEqual(name, "tilborn_app.exe")
        self.assertEqual(sorted(exports), [1, 2], exports)
        # Exported under their decorated names: the signature is part of the name.
        self.assertTrue(all(symbol and symbol.startswith("_Z") for symbol in exports.values()),
                        exports)
        self.assertEqual(demangle(exports[1]),
                         "FirebaseCorePluginCApiRegisterWithRegistrar("
                         "FlutterDesktopPluginRegistrar*)")
        self.assertRegex(demangle(exports[2]),
                         r"^RegisterFlutterFirebasePlugin\(std::__cxx11::basic_string<char, "
                         r"std::char_traits<char>, std::allocator<char> > const&, "
                         r"(\w+::)*FlutterFirebasePlugin\*\)$")

    def test_imports_the_engine_and_the_six_plugin_libraries_at_load_time(self):
        imported = {name.lower() for name in pe_exports.read_imports(EXE)}
        for library in PLUGIN_LIBRARIES + ["flutter_windows.dll"]:
            with self.subTest(library=library):
                self.assertIn(library, imported)


# What Windows itself provides; every other library a module imports must ship in the bundle.
SYSTEM_LIBRARIES = {
    "advapi32.dll", "dwmapi.dll", "gdi32.dll", "kernel32.dll", "msvcrt.dll", "ole32.dll",
    "shcore.dll", "shell32.dll", "user32.dll",
}


class BundleModulesTest(unittest.TestCase):
    def setUp(self):
        bundle = os.path.dirname(EXE)
        self.shipped = {name.lower() for name in os.listdir(bundle)}
        modules = sorted(name for name in os.listdir(bundle)
                         if name.lower().endswith((".exe", ".dll")))
        self.assertIn("tilborn_app.exe", [name.lower() for name in modules])
        self.paths = {module: os.path.join(bundle, module) for module in modules}

    def test_every_module_finds_what_it_imports_in_the_bundle_or_in_windows(self):
        for module, path in self.paths.items():
            imported = {name.lower() for name in pe_exports.read_imports(path)}
            with self.subTest(module=module):
                self.assertEqual(imported - self.shipped - SYSTEM_LIBRARIES, set())

    def test_every_module_lies_in_its_file_at_page_boundaries(self):
        # So that Wine maps its pages from the file rather than reading it in whole at every
        # start; a module linked or copied in the default packed layout would be read.
        for module, path in self.paths.items():
            with self.subTest(module=module):
                self.assertEqual(pe_exports.file_alignment(path), 4096)


class ResourcesTest(unittest.TestCase):
    def setUp(self):
        self.listing = run("wrestool", "-l", EXE)

    def extract(self, kind, raw=True):
        return run("wrestool", "-x", "--raw" if raw else "", "--type=%d" % kind, EXE, binary=True)

    def test_icon_group_101_holds_the_ten_images(self):
        self.assertRegex(self.listing, r"--type=14 --name=101 ")
        with tempfile.TemporaryDirectory() as folder:
            icon = os.path.join(folder, "icon.ico")
            run("wrestool", "-x", "--type=14", "--name=101", "-o", icon, EXE)
            images = re.findall(r"--width=(\d+) --height=(\d+) --bit-depth=(\d+)",
                                run("icotool", "-l", icon))
        expected = [("256", "256", "32")] + [(size, size, depth) for size in ("48", "32", "16")
                                             for depth in ("4", "8", "32")]
        self.assertEqual(sorted(images), sorted(expected))
        # The large image is stored as PNG with alpha.
        group = self.extract(14)
        count = struct.unpack_from("<H", group, 4)[0]
        entries = [struct.unpack_from("<BBBBHHIH", group, 6 + 14 * i) for i in range(count)]
        large = [entry[7] for entry in entries if entry[0] == 0 and entry[1] == 0]
        self.assertEqual(len(large), 1)
        png = run("wrestool", "-x", "--raw", "--type=3", "--name=%d" % large[0], EXE, binary=True)
        self.assertEqual(png[:8], b"\x89PNG\r\n\x1a\n")
        self.assertEqual(png[25], 6, "colour type RGBA")

    def test_manifest(self):
        self.assertEqual(len(re.findall(r"--type=24 ", self.listing)), 1, self.listing)
        root = ElementTree.fromstring(self.extract(24))
        found = {element.tag.split("}")[-1]: element for element in root.iter()}
        self.assertEqual(found["requestedExecutionLevel"].attrib,
                         {"level": "asInvoker", "uiAccess": "false"})
        self.assertEqual(found["dpiAwareness"].text, "PerMonitorV2")
        self.assertEqual(found["dpiAwareness"].tag,
                         "{http://schemas.microsoft.com/SMI/2016/WindowsSettings}dpiAwareness")
        self.assertEqual([e.attrib["Id"] for e in root.iter() if e.tag.endswith("supportedOS")],
                         ["{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"])

    def test_version_block(self):
        key, fixed, children = version_info(self.extract(16))
        self.assertEqual(key, "VS_VERSION_INFO")
        (signature, _, file_ms, file_ls, product_ms, product_ls, flags_mask, flags, os_kind,
         file_type, _, _, _) = struct.unpack("<13I", fixed)
        self.assertEqual(signature, 0xFEEF04BD)
        self.assertEqual((file_ms, file_ls, product_ms, product_ls),
                         (0x00010000, 0x00000001, 0x00010000, 0x00000001))
        self.assertEqual((flags_mask, flags, os_kind, file_type), (0x3F, 0, 0x4, 0x1))
        blocks = {child[0]: child for child in children}
        tables = blocks["StringFileInfo"][2]
        self.assertEqual([table[0] for table in tables], ["040904e4"])
        strings = {entry[0]: entry[1] for entry in tables[0][2]}
        for name, value in {"FileVersion": "1.0.0+1", "ProductVersion": "1.0.0+1",
                            "FileDescription": "tilborn_app", "InternalName": "tilborn_app",
                            "ProductName": "tilborn_app",
                            "OriginalFilename": "tilborn_app.exe"}.items():
            with self.subTest(string=name):
                self.assertEqual(strings.get(name), value)
        self.assertTrue(strings.get("CompanyName"))
        self.assertTrue(strings.get("LegalCopyright"))
        translation = blocks["VarFileInfo"][2][0]
        self.assertEqual(translation[0], "Translation")
        self.assertEqual(struct.unpack("<HH", translation[1]), (0x0409, 0x04E4))


def main():
    global EXE
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe", required=True)
    options, rest = parser.parse_known_args()
    EXE = os.path.abspath(options.exe)
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()

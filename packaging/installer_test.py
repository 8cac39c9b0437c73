#!/usr/bin/env python3
"""Tests of the Windows installer: the package itself, and a whole install, run, upgrade and
uninstall cycle with Wine's msiexec in a new Wine prefix of its own.

Usage: installer_test.py --msi FILE --bundle DIR --product product.json --wixl PATH
                         [unittest arguments]

The installed program plays what its data/app.so holds; the cycle test overwrites the
installed data/app.so with a script of its own after installing, so that the program ends by
itself and creates an app of a known name. The older package of the upgrade is built here from
a copy of the bundle with a lower version, one file changed and one file more.
"""

import argparse
import glob
import json
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, os.path.join(ROOT, "host", "e2e"))
import executable_test  # noqa: E402
import heartbeat_file  # noqa: E402

WINE_ENV = os.path.join(ROOT, "scripts", "wine-env.sh")
MAKE_MSI = os.path.join(HERE, "make_msi.py")
MSI = BUNDLE = PRODUCT = WIXL = None  # set from the command line
TIMEOUT = 180
# msiexec's "fatal error during installation", as a Unix exit status.
INSTALL_FAILURE = 1603 % 256

CORE = "dev.flutter.pigeon.firebase_core_platform_interface.FirebaseCoreHostApi."
OPTIONS = '#129["key", "1:2:android:3", "", "project"%s]' % (", null" * 10)


def read_product(path):
    with open(path, encoding="utf-8") as source:
        return json.load(source)


def msi_table(msi, table):
    """The rows of one table of an MSI, each a list of its columns."""
    text = subprocess.run(["msiinfo", "export", msi, table], check=True, capture_output=True,
                          text=True).stdout
    return [line.split("\t") for line in text.splitlines()[3:]]


def msi_properties(msi):
    return {row[0]: row[1] for row in msi_table(msi, "Property")}


def build_package(bundle, product, out):
    subprocess.run([sys.executable, MAKE_MSI, "--bundle", bundle, "--product", product,
                    "--wixl", WIXL, "--out", out], check=True, timeout=TIMEOUT)


def folder_files(folder):
    """Every file below folder, by its path inside it: its bytes."""
    files = {}
    for directory, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(directory, name)
            with open(path, "rb") as f:
                files[os.path.relpath(path, folder)] = f.read()
    return files


def peer_script(app_name):
    """A script that creates one app, leaves its heartbeat time to be written, and ends."""
    return "\n".join([
        "send %sinitializeCore -" % CORE,
        "expect [[]]",
        'send %sinitializeApp ["%s", %s]' % (CORE, app_name, OPTIONS),
        'expect [#130["%s", %s, null, {}]]' % (app_name, OPTIONS),
        "wait 2000",
        "quit",
    ]) + "\n"


def read_shortcut(data):
    """The target path and the working directory of a shell link (.lnk) file."""
    header_size, flags = struct.unpack_from("<I16xI", data, 0)
    at = header_size
    if flags & 0x1:  # the target as a list of shell items, skipped
        at += 2 + struct.unpack_from("<H", data, at)[0]
    target = None
    if flags & 0x2:  # the target's location: its local base path and a suffix
        size, _, info_flags, _, base, _, suffix = struct.unpack_from("<7I", data, at)
        if info_flags & 0x1:
            def text(offset):
                start = at + offset
                return data[start:data.index(b"\0", start)].decode("latin-1")
            target = text(base) + text(suffix)
        at += size
    working_directory = None
    wide = bool(flags & 0x80)
    # Counted strings follow in this order, each present when its flag is set.
    for flag in (0x4, 0x8, 0x10):
        if flags & flag:
            count = struct.unpack_from("<H", data, at)[0] * (2 if wide else 1)
            value = data[at + 2:at + 2 + count].decode("utf-16-le" if wide else "latin-1")
            if flag == 0x10:
                working_directory = value.rstrip("\0")
            at += 2 + count
    return target, working_directory


class PackageTest(unittest.TestCase):
    """The package as built, without installing it."""

    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="tilborn-msi-")
        self.addCleanup(shutil.rmtree, self.folder, ignore_errors=True)

    def test_name_maker_and_version_are_those_of_the_version_block(self):
        resource = executable_test.run("wrestool", "-x", "--raw", "--type=16",
                                       os.path.join(BUNDLE, "tilborn_app.exe"), binary=True)
        _, fixed, children = executable_test.version_info(resource)
        strings = {entry[0]: entry[1]
                   for entry in dict((c[0], c) for c in children)["StringFileInfo"][2][0][2]}
        file_ms, file_ls = struct.unpack_from("<II", fixed, 8)
        numbers = "%d.%d.%d.%d" % (file_ms >> 16, file_ms & 0xFFFF, file_ls >> 16,
                                   file_ls & 0xFFFF)
        properties = msi_properties(MSI)
        self.assertEqual(properties["ProductName"], strings["ProductName"])
        self.assertEqual(properties["Manufacturer"], strings["CompanyName"])
        self.assertEqual(properties["ProductVersion"], numbers)
        self.assertEqual(strings["ProductVersion"], read_product(PRODUCT)["version"])
        self.assertEqual(os.path.basename(MSI), "%s-%s.msi" % (strings["ProductName"],
                                                              strings["ProductVersion"]))

    def test_identifiers_are_derived_from_the_product_and_the_paths(self):
        """Rebuilt, the package keeps every identifier; another version changes the product
        code only, and so replaces the installed one."""
        product = read_product(PRODUCT)
        later = os.path.join(self.folder, "later.json")
        with open(later, "w", encoding="utf-8") as out:
            json.dump(dict(product, version="1.2.3+4"), out)
        again = os.path.join(self.folder, "again.msi")
        other = os.path.join(self.folder, "other.msi")
        build_package(BUNDLE, PRODUCT, again)
        build_package(BUNDLE, later, other)

        components = sorted(msi_table(MSI, "Component"))
        self.assertEqual(len(components), len(folder_files(BUNDLE)))
        self.assertEqual(sorted(msi_table(again, "Component")), components)
        self.assertEqual(sorted(msi_table(other, "Component")), components)
        self.assertEqual(msi_properties(again)["ProductCode"], msi_properties(MSI)["ProductCode"])
        self.assertNotEqual(msi_properties(other)["ProductCode"],
                            msi_properties(MSI)["ProductCode"])
        self.assertEqual(msi_properties(other)["UpgradeCode"], msi_properties(MSI)["UpgradeCode"])
        self.assertEqual(msi_properties(other)["ProductVersion"], "1.2.3.4")

    def test_a_version_that_windows_installer_cannot_hold_is_refused(self):
        product = read_product(PRODUCT)
        for version, reason in [("1.0.0", "is not MAJOR.MINOR.PATCH+BUILD"),
                                ("01.0.0+1", "is not MAJOR.MINOR.PATCH+BUILD"),
                                ("1.0.0+1 ", "is not MAJOR.MINOR.PATCH+BUILD"),
                                ("256.0.0+1", "exceeds 255.255.65535.65535"),
                                ("1.0.65536+1", "exceeds 255.255.65535.65535"),
                                ("1.0.0+65536", "exceeds 255.255.65535.65535")]:
            with self.subTest(version=version):
                path = os.path.join(self.folder, "product.json")
                with open(path, "w", encoding="utf-8") as out:
                    json.dump(dict(product, version=version), out)
                msi = os.path.join(self.folder, "refused.msi")
                result = subprocess.run(
                    [sys.executable, MAKE_MSI, "--bundle", BUNDLE, "--product", path, "--wixl",
                     WIXL, "--out", msi], capture_output=True, text=True, timeout=TIMEOUT)
                self.assertEqual(result.returncode, 1)
                self.assertEqual(result.stderr,
                                 'make_msi: %s: version "%s" %s\n' % (path, version, reason))
                self.assertFalse(os.path.exists(msi))


class InstallCycleTest(unittest.TestCase):
    """Installs, runs, upgrades and removes the package in a new Wine prefix."""

    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="tilborn-install-")
        try:
            cls._prepare()
        except BaseException:
            cls.tearDownClass()
            raise

    @classmethod
    def _prepare(cls):
        cls.product = read_product(PRODUCT)
        cls.prefix = os.path.join(cls.folder, "prefix")
        # No menu entries in the Unix user's desktop for the shortcut the package makes.
        cls.env = dict(os.environ, TILBORN_WINEPREFIX=cls.prefix,
                       WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe=")
        cls.wine("prefix")
        # Background processes of the prefix start now, their output going nowhere, so that
        # they do not hold the pipes of a test's program open.
        cls.wine("start")
        cls.install_dir = os.path.join(cls.prefix, "drive_c", "Program Files",
                                       cls.product["name"])
        cls.program = "C:\\Program Files\\%s\\tilborn_app.exe" % cls.product["name"]

        # The older release: a lower version, a changed peer script and a file that the
        # current release no longer has.
        cls.older_bundle = os.path.join(cls.folder, "older-bundle")
        shutil.copytree(BUNDLE, cls.older_bundle)
        with open(os.path.join(cls.older_bundle, "data", "app.so"), "w") as out:
            out.write("quit\n")
        with open(os.path.join(cls.older_bundle, "retired_plugin.dll"), "wb") as out:
            out.write(b"MZ retired")
        older_product = os.path.join(cls.folder, "older.json")
        with open(older_product, "w", encoding="utf-8") as out:
            json.dump(dict(cls.product, version="0.9.0+7"), out)
        cls.older_msi = os.path.join(cls.folder, "older.msi")
        build_package(cls.older_bundle, older_product, cls.older_msi)

    @classmethod
    def tearDownClass(cls):
        subprocess.run([WINE_ENV, "stop"], env=cls.env, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=TIMEOUT)
        shutil.rmtree(cls.folder, ignore_errors=True)

    @classmethod
    def wine(cls, *command, cwd=None, env=None):
        """Exit status, output and error text of one Wine command in the test's prefix, with
        env added to the environment."""
        result = subprocess.run([WINE_ENV] + list(command), env=dict(cls.env, **(env or {})),
                                cwd=cwd,
                                stdin=subprocess.DEVNULL, capture_output=True, timeout=TIMEOUT)
        return (result.returncode, result.stdout.decode("utf-8", "replace"),
                result.stderr.decode("utf-8", "replace"))

    def msiexec(self, action, msi):
        """msiexec /i or /x of a package, silent, with a log that a failure shows."""
        log = os.path.join(self.folder, "msiexec.log")
        code, _, _ = self.wine("run", "msiexec", action, "Z:" + msi.replace("/", "\\"), "/qn",
                               "/l*v", "Z:" + log.replace("/", "\\"))
        try:
            with open(log, encoding="utf-8", errors="replace") as f:
                self.last_log = f.read()
        except FileNotFoundError:
            self.last_log = "msiexec wrote no log"
        return code

    def installed_programs(self):
        """The installed-programs list: (product code, name) of every entry."""
        code, out, err = self.wine("run", "uninstaller", "--list")
        self.assertEqual(code, 0, err)
        return [tuple(line.split("|||", 1)) for line in out.splitlines() if "|||" in line]

    def shortcuts(self):
        """The product's shortcuts in the Start menu's programs, the common and the users'."""
        drive = os.path.join(self.prefix, "drive_c")
        return sorted(
            glob.glob(os.path.join(drive, "ProgramData", "Microsoft", "Windows", "Start Menu",
                                   "Programs", "**", "*.lnk"), recursive=True) +
            glob.glob(os.path.join(drive, "users", "*", "AppData", "Roaming", "Microsoft",
                                   "Windows", "Start Menu", "Programs", "**", "*.lnk"),
                      recursive=True))

    def heartbeat_files(self):
        found = glob.glob(os.path.join(self.prefix, "drive_c", "users", "*", "AppData", "Local",
                                       "firebase-heartbeat", "heartbeats-*"))
        result = {}
        for path in found:
            with open(path, "rb") as f:
                result[os.path.basename(path)] = f.read()
        return result

    def registry_text(self):
        """The prefix's registry as Wine keeps it on disk, once the wineserver has saved it."""
        self.wine("stop")
        text = ""
        for name in ("system.reg", "user.reg"):
            with open(os.path.join(self.prefix, name), encoding="utf-8", errors="replace") as f:
                text += f.read()
        return text

    def assert_nothing_installed(self):
        self.assertFalse(os.path.exists(self.install_dir), folder_files(self.install_dir))
        self.assertEqual(self.installed_programs(), [])
        self.assertEqual(self.shortcuts(), [])

    def assert_installed(self, msi, bundle):
        """Exactly the bundle's files with their bytes, one entry in the list, one shortcut."""
        properties = msi_properties(msi)
        self.assertEqual(folder_files(self.install_dir), folder_files(bundle))
        self.assertEqual(self.installed_programs(),
                         [(properties["ProductCode"], self.product["name"])])
        shortcuts = self.shortcuts()
        self.assertEqual([os.path.basename(path) for path in shortcuts],
                         [self.product["name"] + ".lnk"])
        with open(shortcuts[0], "rb") as f:
            self.assertEqual(read_shortcut(f.read()),
                             (self.program, "C:\\Program Files\\%s\\" % self.product["name"]))

    def play(self, app_name, program, work):
        """Runs the installed program with a script that creates app_name: its standard
        output."""
        with open(os.path.join(self.install_dir, "data", "app.so"), "w", encoding="utf-8") as f:
            f.write(peer_script(app_name))
        code, out, err = self.wine("run", program, cwd=work)
        self.assertEqual(code, 0, out + err)
        self.assertIn("heartbeats-" + app_name, self.heartbeat_files())
        return out

    def test_install_run_and_uninstall_keep_the_users_data(self):
        self.assert_nothing_installed()
        self.assertEqual(self.msiexec("/i", MSI), 0, self.last_log)
        self.assert_installed(MSI, BUNDLE)

        # The shipped demo passes as the shortcut starts it, in the install folder with the
        # sample configuration; played from a copy with a quit added, named by
        # TILBORN_PEER_SCRIPT, so that nothing is written into Program Files for it.
        demo = os.path.join(self.folder, "demo.txt")
        with open(os.path.join(self.install_dir, "data", "app.so"), "rb") as f:
            shipped = f.read()
        with open(demo, "wb") as out:
            out.write(shipped + b"\nquit\n")
        code, out, err = self.wine("run", self.program, cwd=self.install_dir,
                                   env={"TILBORN_PEER_SCRIPT": "Z:" + demo.replace("/", "\\")})
        self.assertEqual(code, 0, out + err)
        peer = [line for line in out.splitlines() if line.startswith("peer: ")]
        self.assertEqual(len([line for line in peer if line.startswith("peer: reply ")]), 5, out)
        self.assertEqual([line for line in peer
                          if line.split(" ")[1] in ("mismatch", "noreply", "error")], [], out)
        self.assertEqual(folder_files(self.install_dir), folder_files(BUNDLE))

        # From Program Files, a path with a space, then as the Start menu's shortcut starts it.
        out = self.play("installed", self.program, tempfile.mkdtemp(dir=self.folder))
        peer = [line for line in out.splitlines() if line.startswith("peer: ")]
        self.assertEqual(len([line for line in peer if line.startswith("peer: reply ")]), 2, out)
        self.assertEqual([line for line in peer
                          if line.split(" ")[1] in ("mismatch", "noreply", "error")], [], out)
        # (Wine's start command does not wait for a program started through a link.)
        with open(self.shortcuts()[0], "rb") as f:
            target, _ = read_shortcut(f.read())
        self.play("shortcut", target, self.install_dir)
        heartbeats = self.heartbeat_files()
        _, agents = heartbeat_file.read(heartbeats["heartbeats-installed"])
        self.assertEqual(len(agents), 1)

        self.assertEqual(self.msiexec("/x", MSI), 0, self.last_log)
        self.assert_nothing_installed()
        self.assertEqual(self.heartbeat_files(), heartbeats)
        drive = os.path.join(self.prefix, "drive_c")
        self.assertEqual(glob.glob(os.path.join(drive, "windows", "Installer", "*.msi")), [])
        self.assertEqual([path for path in glob.glob(os.path.join(drive, "**"), recursive=True)
                          if self.product["name"].lower() in path.lower()], [])
        registry = self.registry_text()
        product_code = msi_properties(MSI)["ProductCode"].strip("{}")
        self.assertNotIn(product_code.lower(), registry.lower())
        self.assertNotIn(self.product["name"].lower(), registry.lower())

    def test_a_newer_package_replaces_an_older_one_and_not_the_other_way(self):
        self.assert_nothing_installed()
        self.assertEqual(self.msiexec("/i", self.older_msi), 0, self.last_log)
        self.assert_installed(self.older_msi, self.older_bundle)

        self.assertEqual(self.msiexec("/i", MSI), 0, self.last_log)
        self.assert_installed(MSI, BUNDLE)

        self.assertEqual(self.msiexec("/i", self.older_msi), INSTALL_FAILURE, self.last_log)
        self.assertRegex(self.last_log, r"Found application: \{%s\}"
                         % re.escape(msi_properties(MSI)["ProductCode"].strip("{}")))
        self.assert_installed(MSI, BUNDLE)
        # msiexec shows this text when it refuses; a silent run only ends with the failure.
        self.assertEqual(msi_table(self.older_msi, "LaunchCondition"), [[
            "NOT NEWER_VERSION_INSTALLED",
            "A newer version of %s is already installed. Uninstall it first to install version "
            "0.9.0+7." % self.product["name"]]])

        self.assertEqual(self.msiexec("/x", MSI), 0, self.last_log)
        self.assert_nothing_installed()


def main():
    global MSI, BUNDLE, PRODUCT, WIXL
    parser = argparse.ArgumentParser()
    parser.add_argument("--msi", required=True)
    parser.add_argument("--bundle", required=True)
    parser.add_argument("--product", required=True)
    parser.add_argument("--wixl", required=True)
    options, rest = parser.parse_known_args()
    MSI = os.path.abspath(options.msi)
    BUNDLE = os.path.abspath(options.bundle)
    PRODUCT = os.path.abspath(options.product)
    WIXL = options.wixl
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()

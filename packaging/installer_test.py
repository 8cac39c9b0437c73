#!/usr/bin/env python3
"""Tests of the Windows installer: the package itself, and a whole install, run, upgrade and
uninstall cycle with Wine's msiexec in a new Wine prefix of its own.

Usage: installer_test.py --msi FILE --bundle DIR --product product.json --wixl PATH
                         --actions DLL [--config FILE] [unittest arguments]

--config names the Firebase configuration that the build put into the package in place of the
bundle's sample; every package built here carries it too.

The installed program plays what its data/app.so holds; the cycle test overwrites the
installed data/app.so with a script of its own after installing, so that the program ends by
itself and creates an app of a known name. The older package of the upgrade is built here from
a copy of the bundle with a lower version, one file changed and one file more.

The signed release is made here too, as `make package` makes it, with a throw-away
certificate authority and code-signing certificate that openssl creates for the run.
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
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, os.path.join(ROOT, "host", "e2e"))
import executable_test  # noqa: E402
import heartbeat_file  # noqa: E402
# The package's own reader of its summary; importing it writes nothing beside the sources.
sys.dont_write_bytecode = True
sys.path.insert(0, HERE)
import make_msi  # noqa: E402

WINE_ENV = os.path.join(ROOT, "scripts", "wine-env.sh")
MAKE_MSI = os.path.join(HERE, "make_msi.py")
SIGN_RELEASE = os.path.join(HERE, "sign_release.py")
MSI = BUNDLE = PRODUCT = WIXL = ACTIONS = CONFIG = None  # set from the command line
CONFIGURATION = "google-services-desktop.json"
TIMEOUT = 180
# msiexec's "fatal error during installation" and "success, a restart is required", as Unix
# exit statuses.
INSTALL_FAILURE = 1603 % 256
RESTART_REQUIRED = 3010 % 256
REGISTRY_FILES = ("system.reg", "user.reg", "userdef.reg")
SESSION_MANAGER = "HKLM\\System\\CurrentControlSet\\Control\\Session Manager"
UNINSTALL_KEY = "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\"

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


def build_package(bundle, product, out, env=None):
    configuration = ["--config", CONFIG] if CONFIG else []
    subprocess.run([sys.executable, MAKE_MSI, "--bundle", bundle, "--product", product,
                    "--wixl", WIXL, "--actions", ACTIONS, "--out", out] + configuration,
                   check=True, timeout=TIMEOUT, env=env)


def package_contents(bundle):
    """What a package built from bundle holds: its files, the configuration that the build
    names in place of the bundle's sample."""
    files = folder_files(bundle)
    if CONFIG:
        with open(CONFIG, "rb") as f:
            files[CONFIGURATION] = f.read()
    return files


def package_files(msi):
    """The files that the package installs, by their path inside the install folder."""
    with tempfile.TemporaryDirectory(prefix="tilborn-extract-") as folder:
        subprocess.run(["msiextract", "-C", folder, msi], check=True, capture_output=True,
                       timeout=TIMEOUT)
        (installed,) = os.listdir(folder)
        return folder_files(os.path.join(folder, installed))


def private_home_environment(folder, **variables):
    """The environment with a HOME of its own below folder, empty, and with none of the
    caller's Wine DLL settings or XDG folders: Wine runs with the project's settings
    (scripts/wine-env.sh), and anything written into the user's home lands in the private one."""
    home = os.path.join(folder, "home")
    os.makedirs(home, exist_ok=True)
    env = {key: value for key, value in os.environ.items()
           if key != "WINEDLLOVERRIDES" and not key.startswith("XDG_")}
    env.update(variables, HOME=home)
    return env


def older_configuration(bundle):
    """Gives an older bundle a configuration of its own, so that an upgrade shows whether the
    installed one, left unchanged, is replaced by the newer version's."""
    path = os.path.join(bundle, CONFIGURATION)
    with open(path, encoding="utf-8") as f:
        configuration = json.load(f)
    configuration["older_version"] = True
    with open(path, "w", encoding="utf-8") as f:
        json.dump(configuration, f)


def summary_times_and_package_code(msi):
    """The package's summary times (last printed where present, created, last saved) as
    seconds since 1970, and its package code, read from the package's bytes."""
    with open(msi, "rb") as f:
        data = f.read()
    offsets = make_msi.CompoundFile(data).stream_offsets(make_msi.SUMMARY_STREAM)
    stream = bytes(data[at] for at in offsets)
    section = struct.unpack_from("<I", stream, 44)[0]
    times, code = [], None
    for index in range(struct.unpack_from("<I", stream, section + 4)[0]):
        pid, at = struct.unpack_from("<II", stream, section + 8 + 8 * index)
        kind = struct.unpack_from("<I", stream, section + at)[0]
        if kind == make_msi.VT_FILETIME:
            value = struct.unpack_from("<Q", stream, section + at + 4)[0]
            times.append(value // 10 ** 7 - make_msi.FILETIME_OFFSET)
        elif pid == make_msi.REVISION_NUMBER:
            size = struct.unpack_from("<I", stream, section + at + 4)[0]
            code = stream[section + at + 8:section + at + 7 + size].decode("ascii")
    return times, code


def cabinet_file_dates(cabinet):
    """The date and time of every file of a cabinet: (year, month, day, hour, minute, second)."""
    if cabinet[:4] != b"MSCF":
        raise AssertionError("no cabinet")
    files_at, = struct.unpack_from("<I", cabinet, 16)
    count, = struct.unpack_from("<H", cabinet, 28)
    dates = []
    at = files_at
    for _ in range(count):
        date, clock = struct.unpack_from("<HH", cabinet, at + 10)
        dates.append(((date >> 9) + 1980, (date >> 5) & 15, date & 31, clock >> 11,
                      (clock >> 5) & 63, (clock & 31) * 2))
        at = cabinet.index(b"\0", at + 16) + 1
    return dates


def program_icon(program):
    return subprocess.run(["wrestool", "-x", "--type=14", program], check=True,
                          capture_output=True).stdout


class ThrowAwaySigner:
    """A certificate authority and a code-signing certificate of its, made for one run, and
    the release signed with it as `make package` signs it."""

    PASSWORD = "throw-away pass \"word\" $1"

    def __init__(self, folder):
        self.folder = folder
        os.makedirs(folder)
        self.authority = self.make_authority("authority")
        self.pfx = os.path.join(folder, "signer.pfx")
        extensions = os.path.join(folder, "signer.cnf")
        with open(extensions, "w", encoding="utf-8") as out:
            out.write("[signer]\nbasicConstraints=critical,CA:FALSE\n"
                      "keyUsage=critical,digitalSignature\nextendedKeyUsage=codeSigning\n")
        key = os.path.join(folder, "signer.key")
        request = os.path.join(folder, "signer.csr")
        certificate = os.path.join(folder, "signer.pem")
        self.openssl("req", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", request,
                     "-subj", "/CN=tilborn_app throw-away signer")
        self.openssl("x509", "-req", "-in", request, "-CA", self.authority,
                     "-CAkey", self.authority + ".key", "-CAcreateserial", "-out", certificate,
                     "-days", "2", "-extfile", extensions, "-extensions", "signer")
        # The password reaches openssl through its environment, like the build's.
        self.openssl("pkcs12", "-export", "-out", self.pfx, "-inkey", key, "-in", certificate,
                     "-certfile", self.authority, "-passout", "env:PFX_PASSWORD",
                     env=dict(os.environ, PFX_PASSWORD=self.PASSWORD))

    def openssl(self, *arguments, env=None):
        subprocess.run(["openssl"] + list(arguments), check=True, capture_output=True, env=env,
                       timeout=TIMEOUT)

    def make_authority(self, name):
        certificate = os.path.join(self.folder, name + ".pem")
        self.openssl("req", "-x509", "-newkey", "rsa:2048", "-nodes",
                     "-keyout", certificate + ".key", "-out", certificate, "-days", "2",
                     "-subj", "/CN=tilborn_app throw-away %s" % name,
                     "-addext", "basicConstraints=critical,CA:TRUE",
                     "-addext", "keyUsage=critical,keyCertSign")
        return certificate

    def release(self, out, osslsigncode=None, configured=None, **variables):
        """Runs the release step with the given signing variables (none of the caller's),
        configured (with a configuration named) as the build is unless told:
        (exit status, output, error text, the path it names)."""
        env = {key: value for key, value in os.environ.items()
               if not key.startswith("TILBORN_SIGN_")}
        if configured is None:
            configured = bool(CONFIG)
        env.update(variables)
        path_file = os.path.join(out, "release-path.txt")
        command = [sys.executable, SIGN_RELEASE, "--bundle", BUNDLE, "--product", PRODUCT,
                   "--wixl", WIXL, "--actions", ACTIONS, "--msi", MSI, "--out", out,
                   "--path-file", path_file]
        if osslsigncode:
            command += ["--osslsigncode", osslsigncode]
        if configured:
            command += ["--config", CONFIG or os.path.join(BUNDLE, CONFIGURATION)]
        os.makedirs(out, exist_ok=True)
        result = subprocess.run(command, env=env, capture_output=True, text=True,
                                timeout=TIMEOUT)
        named = None
        if os.path.exists(path_file):
            with open(path_file, encoding="utf-8") as f:
                named = f.read().strip()
        return result.returncode, result.stdout, result.stderr, named

    def sign(self, out, **arguments):
        return self.release(out, TILBORN_SIGN_PFX=self.pfx,
                            TILBORN_SIGN_PASSWORD=self.PASSWORD, **arguments)

    def verify(self, path, authority=None):
        """Whether osslsigncode finds path's signature intact and made by a certificate of
        the authority."""
        return subprocess.run(["osslsigncode", "verify", "-CAfile", authority or self.authority,
                               "-in", path], capture_output=True, timeout=TIMEOUT).returncode == 0


SIGNER = None  # made once, by signed_release()
SIGNED = None


def signed_release():
    """The release signed with the run's throw-away certificate: (signer, its folder)."""
    global SIGNER, SIGNED
    if SIGNED is None:
        folder = tempfile.mkdtemp(prefix="tilborn-signing-")
        SIGNER = ThrowAwaySigner(os.path.join(folder, "certificates"))
        out = os.path.join(folder, "signed")
        code, out_text, err_text, named = SIGNER.sign(out)
        if code != 0:
            raise AssertionError("signing failed: " + out_text + err_text)
        SIGNED = out
        assert named == os.path.join(out, os.path.basename(MSI)), named
    return SIGNER, SIGNED


def tearDownModule():
    if SIGNED is not None:
        shutil.rmtree(os.path.dirname(SIGNED), ignore_errors=True)


def pe_header_fields(data):
    """Where a PE file keeps its checksum and its certificate table's directory entry."""
    at = struct.unpack_from("<I", data, 0x3C)[0]
    optional = at + 24
    return optional + 64, optional + 112 + 4 * 8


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
        # One for each file, and the one that keeps the install folder in the registry.
        self.assertEqual(len(components), len(folder_files(BUNDLE)) + 1)
        self.assertIn("cmp_install_folder", [component[0] for component in components])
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
                     WIXL, "--actions", ACTIONS, "--out", msi], capture_output=True, text=True,
                    timeout=TIMEOUT)
                self.assertEqual(result.returncode, 1)
                self.assertEqual(result.stderr,
                                 'make_msi: %s: version "%s" %s\n' % (path, version, reason))
                self.assertFalse(os.path.exists(msi))


    def test_the_package_holds_exactly_the_bundle_and_its_programs_entry(self):
        self.assertEqual(package_files(MSI), package_contents(BUNDLE))
        properties = msi_properties(MSI)
        product = read_product(PRODUCT)
        size = sum(len(data) for data in package_contents(BUNDLE).values())
        self.assertEqual(
            {key: properties.get(key) for key in ("ARPNOMODIFY", "ARPHELPLINK", "ARPSIZE",
                                                   "ARPPRODUCTICON")},
            {"ARPNOMODIFY": "1", "ARPHELPLINK": product["help_url"],
             "ARPSIZE": str((size + 1023) // 1024), "ARPPRODUCTICON": "ProductIcon.ico"})
        # The entry's icon is the program's own.
        icon = subprocess.run(["msiinfo", "extract", MSI, "Icon.ProductIcon.ico"], check=True,
                              capture_output=True).stdout
        self.assertEqual(icon, program_icon(os.path.join(BUNDLE, "tilborn_app.exe")))


class ReproduciblePackageTest(unittest.TestCase):
    """The package is byte-identical however often, whenever and wherever it is built from one
    commit; its package code changes with its contents."""

    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="tilborn-reproducible-")
        self.addCleanup(shutil.rmtree, self.folder, ignore_errors=True)

    def copy_of_the_bundle(self, name):
        """The bundle elsewhere, its files dated now (copied without their dates)."""
        copy = os.path.join(self.folder, name, "bundle")
        shutil.copytree(BUNDLE, copy, copy_function=shutil.copyfile)
        return copy

    def test_two_builds_at_other_times_and_paths_are_byte_identical(self):
        first = os.path.join(self.folder, "first.msi")
        build_package(BUNDLE, PRODUCT, first)
        time.sleep(1.1)  # past the second of the first build
        second = os.path.join(self.folder, "elsewhere", "second.msi")
        build_package(self.copy_of_the_bundle("elsewhere"), PRODUCT, second)
        with open(first, "rb") as one, open(second, "rb") as other:
            self.assertTrue(one.read() == other.read(), "the two packages differ")

    def test_the_source_date_sets_the_times_and_the_contents_the_package_code(self):
        epoch = 1700000000
        env = dict(os.environ, SOURCE_DATE_EPOCH=str(epoch))
        dated = os.path.join(self.folder, "dated.msi")
        build_package(BUNDLE, PRODUCT, dated, env=env)
        times, code = summary_times_and_package_code(dated)
        self.assertEqual(times, [epoch, epoch])
        # The cabinet's file dates: the same time (in DOS form, local time or UTC).
        dates = cabinet_file_dates(subprocess.run(
            ["msiinfo", "extract", dated, "product.cab"], check=True,
            capture_output=True).stdout)
        self.assertEqual(len(dates), len(package_contents(BUNDLE)))
        moments = {time.localtime(epoch)[:6], time.gmtime(epoch)[:6]}
        self.assertTrue(set(dates) <= {moment[:5] + (moment[5] // 2 * 2,) for moment in moments},
                        dates)

        # One more byte in one file, the same date: another package code.
        changed = self.copy_of_the_bundle("changed")
        with open(os.path.join(changed, "data", "app.so"), "ab") as f:
            f.write(b"\n")
        other = os.path.join(self.folder, "other.msi")
        build_package(changed, PRODUCT, other, env=env)
        other_times, other_code = summary_times_and_package_code(other)
        self.assertEqual(other_times, times)
        self.assertRegex(code, r"^\{[0-9A-F-]{36}\}$")
        self.assertNotEqual(other_code, code)
        self.assertNotEqual(code, summary_times_and_package_code(MSI)[1])


class SigningTest(unittest.TestCase):
    """The release as `make package` signs it, checked with osslsigncode against the run's
    throw-away certificate authority."""

    def setUp(self):
        self.signer, self.signed = signed_release()
        self.folder = tempfile.mkdtemp(prefix="tilborn-signing-test-")
        self.addCleanup(shutil.rmtree, self.folder, ignore_errors=True)
        self.signed_msi = os.path.join(self.signed, os.path.basename(MSI))
        self.signed_bundle = os.path.join(self.signed, "bundle")

    def signed_paths(self):
        """Every file that must carry a signature: the program, the bundle's DLLs, the
        installer's custom action DLL inside the signed package, and the package."""
        paths = sorted(glob.glob(os.path.join(self.signed_bundle, "**", "*.exe"), recursive=True) +
                       glob.glob(os.path.join(self.signed_bundle, "**", "*.dll"), recursive=True))
        actions = os.path.join(self.folder, "installer_actions.dll")
        with open(actions, "wb") as out:
            subprocess.run(["msiinfo", "extract", self.signed_msi, "Binary.InstallerActions"],
                           check=True, stdout=out)
        return paths + [actions, self.signed_msi]

    def test_every_file_carries_a_signature_of_the_certificate(self):
        paths = self.signed_paths()
        self.assertEqual(len([path for path in paths if path.endswith(".dll")]),
                         len([name for name in folder_files(BUNDLE) if name.endswith(".dll")]) + 1)
        other_authority = self.signer.make_authority("other-authority")
        for path in paths:
            with self.subTest(file=os.path.basename(path)):
                self.assertTrue(self.signer.verify(path))
                self.assertFalse(self.signer.verify(path, other_authority))

    def test_signing_changes_nothing_but_the_signature(self):
        """Each signed module is the unsigned one with its checksum, the entry of its
        certificate table and the table itself added; other files are untouched, and the
        signed package holds exactly the signed bundle."""
        unsigned = folder_files(BUNDLE)
        signed = folder_files(self.signed_bundle)
        self.assertEqual(sorted(signed), sorted(unsigned))
        for name, data in sorted(unsigned.items()):
            with self.subTest(file=name):
                if not name.endswith((".exe", ".dll")):
                    self.assertEqual(signed[name], data)
                    continue
                checksum_at, table_at = pe_header_fields(data)
                self.assertGreater(len(signed[name]), len(data))
                masked = bytearray(signed[name][:len(data)])
                masked[checksum_at:checksum_at + 4] = data[checksum_at:checksum_at + 4]
                masked[table_at:table_at + 8] = data[table_at:table_at + 8]
                self.assertEqual(bytes(masked), data)
        self.assertEqual(package_files(self.signed_msi), package_contents(self.signed_bundle))

    def test_a_changed_file_fails_verification(self):
        for name in ("tilborn_app.exe", "flutter_windows.dll", os.path.basename(MSI)):
            with self.subTest(file=name):
                source = (self.signed_msi if name.endswith(".msi")
                          else os.path.join(self.signed_bundle, name))
                tampered = os.path.join(self.folder, name)
                with open(source, "rb") as f:
                    data = bytearray(f.read())
                # A byte in the middle of the signed contents, away from the signature.
                data[len(data) // 3] ^= 0x01
                with open(tampered, "wb") as f:
                    f.write(data)
                self.assertTrue(self.signer.verify(source))
                self.assertFalse(self.signer.verify(tampered))

    def test_the_password_reaches_no_command_line_and_no_output(self):
        """osslsigncode is replaced by a script that writes down its command line and runs
        the real one."""
        record = os.path.join(self.folder, "command-lines")
        wrapper = os.path.join(self.folder, "osslsigncode")
        with open(wrapper, "w", encoding="utf-8") as out:
            out.write("#!/usr/bin/env python3\nimport subprocess, sys\n"
                      "open(%r, 'a').write(repr(sys.argv) + '\\n')\n"
                      "sys.exit(subprocess.call([%r] + sys.argv[1:]))\n"
                      % (record, shutil.which("osslsigncode")))
        os.chmod(wrapper, 0o755)
        out = os.path.join(self.folder, "signed")
        code, out_text, err_text, _ = self.signer.sign(out, osslsigncode=wrapper)
        self.assertEqual(code, 0, out_text + err_text)
        with open(record, encoding="utf-8") as f:
            command_lines = f.read()
        self.assertEqual(len(command_lines.splitlines()), len(self.signed_paths()))
        self.assertIn("-readpass", command_lines)
        for text in (command_lines, out_text, err_text):
            self.assertNotIn(ThrowAwaySigner.PASSWORD, text)
        # Nothing of the signing is left beside the release, the password's file least of all.
        self.assertEqual(sorted(os.listdir(out)), sorted(["bundle", os.path.basename(MSI),
                                                          "release-path.txt"]))

    def test_without_a_certificate_one_line_says_the_files_stay_unsigned(self):
        out = os.path.join(self.folder, "release")
        code, out_text, err_text, named = self.signer.release(out, configured=True)
        self.assertEqual((code, err_text, named), (0, "", MSI))
        self.assertEqual(out_text, "release: no signing certificate (TILBORN_SIGN_PFX is not set): "
                                   "tilborn_app.exe, its DLLs and the installer are left unsigned\n")

    def test_a_release_of_the_sample_configuration_says_so_on_its_last_line(self):
        out = os.path.join(self.folder, "release")
        code, out_text, err_text, named = self.signer.release(out, configured=False)
        self.assertEqual((code, err_text, named), (0, "", MSI))
        self.assertEqual(out_text.splitlines()[-1],
                         "release: the installer carries the sample google-services-desktop.json, "
                         "whose made-up values reach no Firebase project; name your project's "
                         "file with make package FIREBASE_CONFIG=<file>, or put it at "
                         "packaging/google-services-desktop.json")

    def test_a_wrong_password_or_a_missing_one_fails_clearly(self):
        for variables, message in [
                ({"TILBORN_SIGN_PASSWORD": "not the password"}, "osslsigncode could not sign"),
                ({}, "TILBORN_SIGN_PFX is set but TILBORN_SIGN_PASSWORD is not")]:
            with self.subTest(message=message):
                out = os.path.join(self.folder, "refused")
                code, out_text, err_text, named = self.signer.release(
                    out, TILBORN_SIGN_PFX=self.signer.pfx, **variables)
                self.assertEqual((code, out_text, named), (1, "", None))
                self.assertIn("release: " + message, err_text)
                self.assertNotIn(ThrowAwaySigner.PASSWORD, err_text)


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
        cls.env = private_home_environment(cls.folder, TILBORN_WINEPREFIX=cls.prefix)
        cls.wine("prefix")
        cls.wine("stop")
        # The prefix as made: every case starts from it (setUp), whatever an earlier one left.
        cls.clean_registry = {}
        for name in REGISTRY_FILES:
            with open(os.path.join(cls.prefix, name), "rb") as f:
                cls.clean_registry[name] = f.read()
        cls.clean_paths = set(cls.drive_paths())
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
        older_configuration(cls.older_bundle)
        older_product = os.path.join(cls.folder, "older.json")
        with open(older_product, "w", encoding="utf-8") as out:
            json.dump(dict(cls.product, version="0.9.0+7"), out)
        cls.older_msi = os.path.join(cls.folder, "older.msi")
        build_package(cls.older_bundle, older_product, cls.older_msi)

    @classmethod
    def drive_paths(cls):
        drive = os.path.join(cls.prefix, "drive_c")
        for directory, folders, names in os.walk(drive):
            for name in folders + names:
                yield os.path.relpath(os.path.join(directory, name), drive)

    def setUp(self):
        """Back to the prefix as it was made: the Wine server and every program of the prefix
        ended, its registry restored, every file or folder made since removed."""
        self.stop_prefix()
        for name, data in self.clean_registry.items():
            with open(os.path.join(self.prefix, name), "wb") as f:
                f.write(data)
        drive = os.path.join(self.prefix, "drive_c")
        for path in sorted(set(self.drive_paths()) - self.clean_paths, reverse=True):
            full = os.path.join(drive, path)
            if os.path.isdir(full) and not os.path.islink(full):
                shutil.rmtree(full, ignore_errors=True)
            elif os.path.lexists(full):
                os.remove(full)
        # Background processes of the prefix start now, their output going nowhere, so that
        # they do not hold the pipes of a test's program open.
        self.wine("start")
        self.running = []
        self.addCleanup(self.end_running_programs)

    def stop_prefix(self):
        """Ends the prefix's Wine server and waits until it is gone, its registry saved."""
        self.wine("stop")
        subprocess.run(["wineserver", "-w"], env=dict(self.env, WINEPREFIX=self.prefix),
                       stdin=subprocess.DEVNULL, capture_output=True, timeout=TIMEOUT)

    def end_running_programs(self):
        for process in self.running:
            if process.poll() is None:
                process.kill()
            process.wait(timeout=TIMEOUT)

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

    def msiexec(self, action, msi, *properties):
        """msiexec /i or /x of a package, silent, with a log that a failure shows.

        msiexec reads its own command line, a property's value quoted as a user types it
        (INSTALLDIR="C:\\A folder\\"). A batch file hands that line over as it is written;
        Wine, running a program itself, quotes every argument with a space whole, which Wine
        10's msiexec keeps in the value and then refuses."""
        log = os.path.join(self.folder, "msiexec.log")
        script = os.path.join(self.folder, "msiexec.bat")
        words = [action, '"Z:%s"' % msi.replace("/", "\\")]
        words += ['%s="%s"' % tuple(setting.split("=", 1)) for setting in properties]
        words += ["/qn", "/l*v", '"Z:%s"' % log.replace("/", "\\")]
        with open(script, "w", encoding="ascii", newline="\r\n") as f:
            f.write("@msiexec %s\n@exit /b %%ERRORLEVEL%%\n" % " ".join(words))
        # A log left by the run before would be taken for this run's.
        if os.path.exists(log):
            os.remove(log)
        code, out, err = self.wine("run", "cmd", "/c", "Z:" + script.replace("/", "\\"))
        try:
            with open(log, encoding="utf-8", errors="replace") as f:
                self.last_log = f.read()
        except FileNotFoundError:
            self.last_log = "msiexec wrote no log"
        self.last_log += "\n(exit status %d; output: %r; errors: %r)" % (code, out, err)
        return code

    def installed_programs(self):
        """The installed-programs list: (product code, name) of every entry with a name, read
        from the machine's Uninstall key, where Windows Installer writes the entry of a
        per-machine package (Wine 10's uninstaller --list no longer prints them on its standard
        output)."""
        code, out, err = self.wine("run", "reg", "query", UNINSTALL_KEY.rstrip("\\"), "/s")
        self.assertEqual(code, 0, err)
        programs = []
        entry = None
        for line in out.splitlines():
            if line.upper().startswith("HKEY_"):
                entry = line.rsplit("\\", 1)[1]
                continue
            match = re.match(r"^    DisplayName    REG_SZ    (.*)$", line)
            if match and entry:
                programs.append((entry, match.group(1)))
        return programs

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

    def unix_path(self, windows_path):
        return os.path.join(self.prefix, "drive_c",
                            *windows_path[len("C:\\"):].rstrip("\\").split("\\"))

    def assert_installed(self, msi, bundle, folder=None):
        """Exactly the bundle's files with their bytes in the folder (Program Files' by
        default), one entry in the list with the folder as its location, one shortcut."""
        folder = folder or "C:\\Program Files\\%s\\" % self.product["name"]
        properties = msi_properties(msi)
        self.assertEqual(folder_files(self.unix_path(folder)), package_contents(bundle))
        self.assertEqual(self.installed_programs(),
                         [(properties["ProductCode"], self.product["name"])])
        self.assertEqual(self.registry_values(UNINSTALL_KEY + properties["ProductCode"])
                         .get("InstallLocation"), folder)
        shortcuts = self.shortcuts()
        self.assertEqual([os.path.basename(path) for path in shortcuts],
                         [self.product["name"] + ".lnk"])
        with open(shortcuts[0], "rb") as f:
            self.assertEqual(read_shortcut(f.read()), (folder + "tilborn_app.exe", folder))

    def registry_values(self, key, value=None):
        """The values of a registry key (or one of them), by name, as `reg query` shows them;
        a missing key has none."""
        command = ["run", "reg", "query", key] + (["/v", value] if value else [])
        code, out, _ = self.wine(*command)
        if code != 0:
            return {}
        values = {}
        for line in out.splitlines():
            match = re.match(r"^    (.+?)    (REG_\w+)    ?(.*)$", line)
            if match:
                values[match.group(1)] = match.group(3)
        return values

    def pending_removals(self):
        """The paths that are to be deleted at the next restart, as Linux paths."""
        text = self.registry_values(SESSION_MANAGER, "PendingFileRenameOperations").get(
            "PendingFileRenameOperations", "")
        entries = text.split("\\0")
        removals = set()
        for source, target in zip(entries[0::2], entries[1::2]):
            if source.startswith("\\??\\") and not target:
                removals.add(self.unix_path(source[len("\\??\\"):]))
        return removals

    def start_program(self, folder, script):
        """Starts the installed program with a peer script, without waiting for it; returns
        once it has started playing."""
        with open(os.path.join(self.unix_path(folder), "data", "app.so"), "w",
                  encoding="utf-8") as f:
            f.write(script)
        output = os.path.join(self.folder, "running-%d.txt" % len(self.running))
        with open(output, "wb") as out:
            self.running.append(subprocess.Popen(
                [WINE_ENV, "run", folder + "tilborn_app.exe"], env=self.env, cwd=self.folder,
                stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.STDOUT))
        deadline = time.monotonic() + 60
        while time.monotonic() < deadline:
            with open(output, encoding="utf-8", errors="replace") as f:
                if "peer: args" in f.read():
                    return
            time.sleep(0.2)
        self.fail("the installed program did not start")

    def restart(self):
        """Ends every program of the prefix and restarts it as Windows restarts, which carries
        out the pending removals."""
        self.end_running_programs()
        self.stop_prefix()
        # Now and then Wine fails to start a program ("ShellExecuteEx failed: Internal error"):
        # on Linux 6.9 and later the randomly placed heap can cover a page that Wine needs. The
        # restart is tried once more, and the checks after it show that it was done.
        for _ in range(2):
            code, out, err = self.wine("run", "wineboot", "--restart")
            if code == 0:
                break
            self.stop_prefix()
        self.assertEqual(code, 0, out + err)
        self.wine("start")

    def play(self, app_name, program, work):
        """Runs the installed program with a script that creates app_name: its standard
        output."""
        folder = program[:program.rindex("\\") + 1]
        with open(os.path.join(self.unix_path(folder), "data", "app.so"), "w",
                  encoding="utf-8") as f:
            f.write(peer_script(app_name))
        code, out, err = self.wine("run", program, cwd=work)
        self.assertEqual(code, 0, out + err)
        self.assertIn("heartbeats-" + app_name, self.heartbeat_files())
        return out

    def test_install_run_and_uninstall_keep_the_users_data(self):
        self.assert_nothing_installed()
        self.assertEqual(self.msiexec("/i", MSI), 0, self.last_log)
        self.assert_installed(MSI, BUNDLE)
        # The programs list's entry: Windows shows the package's ProductVersion as the version
        # (DisplayVersion), the dotted 1.0.0.1; Wine writes the size it is given (Size) where
        # Windows works EstimatedSize out itself.
        properties = msi_properties(MSI)
        entry = self.registry_values(UNINSTALL_KEY + properties["ProductCode"])
        self.assertEqual({name: entry.get(name) for name in (
                             "DisplayName", "DisplayVersion", "Publisher", "HelpLink", "NoModify",
                             "Size")},
                         {"DisplayName": self.product["name"],
                          "DisplayVersion": properties["ProductVersion"],
                          "Publisher": self.product["manufacturer"],
                          "HelpLink": self.product["help_url"], "NoModify": "0x1",
                          "Size": properties["ARPSIZE"]})
        icon = glob.glob(os.path.join(self.prefix, "drive_c", "windows", "Installer",
                                      properties["ProductCode"], "ProductIcon.ico"))
        self.assertEqual(len(icon), 1)
        with open(icon[0], "rb") as f:
            self.assertEqual(f.read(), program_icon(os.path.join(BUNDLE, "tilborn_app.exe")))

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
        self.assertEqual(folder_files(self.install_dir), package_contents(BUNDLE))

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
        self.assertEqual(glob.glob(os.path.join(drive, "windows", "Installer", "*")), [])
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

    def test_a_chosen_folder_is_kept_through_upgrade_and_repair_and_left_empty(self):
        # The user picks a folder inside one of theirs, which stays theirs.
        folder = "C:\\Apps\\Tilborn Test\\"
        os.makedirs(os.path.dirname(self.unix_path(folder)))
        self.assertEqual(self.msiexec("/i", self.older_msi, "INSTALLDIR=" + folder), 0,
                         self.last_log)
        self.assert_installed(self.older_msi, self.older_bundle, folder)

        # The upgrade finds the folder again, without being told.
        self.assertEqual(self.msiexec("/i", MSI), 0, self.last_log)
        self.assert_installed(MSI, BUNDLE, folder)
        self.assertFalse(os.path.exists(self.install_dir))

        # Repair puts back a deleted program and a changed file. Wine's msiexec /f cannot
        # repair (it answers a product code with "not implemented yet" and hands a package's
        # path to MsiReinstallProduct as if it were a product code), so the repair runs as
        # msiexec /fa runs it on Windows: the package with REINSTALL=ALL and /fa's mode.
        installed = self.unix_path(folder)
        os.remove(os.path.join(installed, "tilborn_app.exe"))
        with open(os.path.join(installed, "data", "app.so"), "w", encoding="utf-8") as f:
            f.write("changed\n")
        self.assertEqual(self.msiexec("/i", MSI, "REINSTALL=ALL", "REINSTALLMODE=amus"), 0,
                         self.last_log)
        self.assert_installed(MSI, BUNDLE, folder)
        self.play("repaired", folder + "tilborn_app.exe", installed)

        self.assertEqual(self.msiexec("/x", MSI), 0, self.last_log)
        self.assertEqual(os.listdir(os.path.dirname(installed)), [])
        self.assert_nothing_installed()
        self.assertNotIn(self.product["manufacturer"].lower(), self.registry_text().lower())

    def test_a_running_program_leaves_no_file_behind_unaccounted_for(self):
        """Upgrading and uninstalling while the program runs: every product file left where
        it was is one that the next restart removes, and msiexec asks for that restart.

        On Windows the Restart Manager asks the running program to close first (the default
        of MSIRESTARTMANAGERCONTROL), and a file still held is left to the next restart. Wine's
        msiexec has no Restart Manager and leaves a held file in place without a word; the
        package's own action (installer_actions/) then moves each held file aside and
        schedules its removal. This checks that outcome: exit 3010 with every leftover
        pending removal, and nothing left once the prefix restarts."""
        self.assertEqual(self.msiexec("/i", self.older_msi), 0, self.last_log)
        folder = "C:\\Program Files\\%s\\" % self.product["name"]
        self.start_program(folder, "wait 120000\nquit\n")

        self.assertEqual(self.msiexec("/i", MSI), RESTART_REQUIRED, self.last_log)
        bundle = package_contents(BUNDLE)
        present = folder_files(self.install_dir)
        for name, data in sorted(present.items()):
            with self.subTest(upgraded=name):
                if bundle.get(name) != data:
                    self.assertIn(os.path.join(self.install_dir, name), self.pending_removals())
        for name, data in bundle.items():
            self.assertEqual(present.get(name), data, name)

        self.start_program(folder, "wait 120000\nquit\n")
        self.assertEqual(self.msiexec("/x", MSI), RESTART_REQUIRED, self.last_log)
        self.assertEqual(self.installed_programs(), [])
        pending = self.pending_removals()
        left = sorted(folder_files(self.install_dir))
        self.assertTrue(left, "nothing was held, so nothing checks the pending removals")
        for name in left:
            with self.subTest(uninstalled=name):
                self.assertIn(os.path.join(self.install_dir, name), pending)

        self.restart()
        self.assert_nothing_installed()
        self.assertEqual(self.pending_removals(), set())

    def test_the_signed_package_installs_runs_upgrades_and_uninstalls(self):
        _, signed = signed_release()
        signed_msi = os.path.join(signed, os.path.basename(MSI))
        self.assertEqual(self.msiexec("/i", self.older_msi), 0, self.last_log)
        self.assertEqual(self.msiexec("/i", signed_msi), 0, self.last_log)
        self.assert_installed(signed_msi, os.path.join(signed, "bundle"))
        self.play("signed", self.program, self.install_dir)
        self.assertEqual(self.msiexec("/x", signed_msi), 0, self.last_log)
        self.assert_nothing_installed()

    def test_an_administrators_configuration_outlives_upgrade_repair_and_uninstall(self):
        """A configuration file that differs from the one installed is the administrator's:
        an upgrade and a repair keep it, and the uninstall leaves it, alone, where it was."""
        configuration = os.path.join(self.install_dir, CONFIGURATION)
        own = b'{"project_info": {"project_id": "the-administrators-own-project"}}\n'
        self.assertEqual(self.msiexec("/i", self.older_msi), 0, self.last_log)
        with open(configuration, "wb") as f:
            f.write(own)
        expected = dict(package_contents(BUNDLE), **{CONFIGURATION: own})

        self.assertEqual(self.msiexec("/i", MSI), 0, self.last_log)
        self.assertEqual(folder_files(self.install_dir), expected)
        # The repair that puts back every file (a deleted program among them) passes it by.
        os.remove(os.path.join(self.install_dir, "tilborn_app.exe"))
        self.assertEqual(self.msiexec("/i", MSI, "REINSTALL=ALL", "REINSTALLMODE=amus"), 0,
                         self.last_log)
        self.assertEqual(folder_files(self.install_dir), expected)

        self.assertEqual(self.msiexec("/x", MSI), 0, self.last_log)
        self.assertEqual(folder_files(self.install_dir), {CONFIGURATION: own})
        self.assertEqual(self.installed_programs(), [])
        self.assertEqual(self.shortcuts(), [])

    def test_an_install_and_its_uninstall_write_nothing_into_the_users_home(self):
        """Under the project's Wine settings (scripts/wine-env.sh turns winemenubuilder off),
        the shortcut the package makes leaves no launcher, menu file or icon in the home."""
        home = self.env["HOME"]
        shutil.rmtree(home)
        os.makedirs(home)
        self.assertEqual(self.msiexec("/i", MSI), 0, self.last_log)
        self.assert_installed(MSI, BUNDLE)
        self.play("home", self.program, self.install_dir)
        self.assertEqual(self.msiexec("/x", MSI), 0, self.last_log)
        self.assert_nothing_installed()
        written = [os.path.relpath(os.path.join(directory, name), home)
                   for directory, folders, names in os.walk(home) for name in folders + names]
        self.assertEqual(written, [])


def main():
    global MSI, BUNDLE, PRODUCT, WIXL, ACTIONS, CONFIG
    parser = argparse.ArgumentParser()
    parser.add_argument("--msi", required=True)
    parser.add_argument("--bundle", required=True)
    parser.add_argument("--product", required=True)
    parser.add_argument("--wixl", required=True)
    parser.add_argument("--actions", required=True)
    parser.add_argument("--config")
    options, rest = parser.parse_known_args()
    MSI = os.path.abspath(options.msi)
    BUNDLE = os.path.abspath(options.bundle)
    PRODUCT = os.path.abspath(options.product)
    WIXL = options.wixl
    ACTIONS = os.path.abspath(options.actions)
    CONFIG = os.path.abspath(options.config) if options.config else None
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()

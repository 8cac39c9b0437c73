#!/usr/bin/env python3
"""Builds the Windows installer (one 64-bit, per-machine MSI) of a bundle folder with wixl.

Usage: make_msi.py --bundle DIR --product product.json --wixl PATH --actions DLL
                   [--config google-services-desktop.json] --out FILE.msi

The installer puts exactly the bundle's files into "Program Files\\<name>" and a shortcut to
the program into the Start menu; with --config, that file in place of the bundle's sample
Firebase configuration. Its product name, manufacturer and version are those of
product.json, the file that the executable's version block is made from too.

The configuration file is the administrator's once installed: a copy that differs from the
one installed is kept through upgrades, repairs and the uninstall (its component is permanent,
unregistered and never overwritten; the package's own action removes an unchanged copy when
the product is removed, so that a new version brings its own and nothing is left behind).

Every identifier in the package is derived, never random: a component's GUID from the
upgrade code and the file's path inside the installed folder, so the same file keeps its
component from build to build (which upgrades and repairs rely on); the product code from the
upgrade code and the version, so each version is a product of its own that replaces the
installed one (a major upgrade), and an older one is refused; the package code from the
package's own bytes. The package is byte-identical from build to build: its summary's times
and its cabinet's file dates are the source's date (SOURCE_DATE_EPOCH when it is set, else the
time of the checked-out commit).
"""

import argparse
import hashlib
import json
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import uuid
import xml.etree.ElementTree as ElementTree

# The build reads the sources and writes nothing beside them.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))),
                                "host"))
from lay_out_bundle import LayoutError, source_date  # noqa: E402

WIX_NAMESPACE = "http://schemas.microsoft.com/wix/2006/wi"
PROGRAM = "tilborn_app.exe"
# The Firebase configuration file, where the program looks for it when its shortcut starts it.
CONFIGURATION = "google-services-desktop.json"
# The largest configuration file the program reads.
CONFIGURATION_LIMIT = 512000
ICON_ID = "ProductIcon.ico"
# The product's registry key keeps the folder it was installed into in this value; AppSearch
# reads it into this property.
FOLDER_VALUE = "InstallFolder"
REMEMBERED_FOLDER = "REMEMBERED_INSTALLDIR"
NUMBER = r"(0|[1-9][0-9]*)"
VERSION_PATTERN = re.compile(r"^%s\.%s\.%s\+%s$" % ((NUMBER,) * 4))
# Windows Installer keeps major and minor in a byte, the rest in 16 bits each; the version
# block's four numbers are 16 bits each.
VERSION_LIMITS = (255, 255, 65535, 65535)


class ProductError(Exception):
    pass


def read_product(path):
    """The product description, with its version checked and split into four numbers."""
    with open(path, encoding="utf-8") as source:
        product = json.load(source)
    for key in ("name", "manufacturer", "version", "upgrade_code", "help_url"):
        if not isinstance(product.get(key), str) or not product[key]:
            raise ProductError("%s: \"%s\" must be a non-empty string" % (path, key))
    match = VERSION_PATTERN.match(product["version"])
    if not match:
        raise ProductError("%s: version \"%s\" is not MAJOR.MINOR.PATCH+BUILD"
                           % (path, product["version"]))
    numbers = tuple(int(part) for part in match.groups())
    if any(number > limit for number, limit in zip(numbers, VERSION_LIMITS)):
        raise ProductError("%s: version \"%s\" exceeds %s" % (
            path, product["version"], ".".join(str(limit) for limit in VERSION_LIMITS)))
    product["numbers"] = numbers
    product["upgrade_code"] = str(uuid.UUID(product["upgrade_code"])).upper()
    return product


def identifier(kind, relative_path):
    """A valid, stable MSI identifier for a folder, file or component of the bundle."""
    digest = hashlib.sha1(relative_path.lower().encode("utf-8")).hexdigest()[:24]
    return "%s_%s" % (kind, digest)


def guid(namespace, text):
    return "{%s}" % str(uuid.uuid5(namespace, text)).upper()


class Package:
    """The WiX source of one product built from one bundle folder."""

    def __init__(self, product, bundle, icon, actions):
        self.product = product
        self.bundle = bundle
        self.icon = icon
        self.actions = actions
        self.files = []  # what the leftover removal takes care of: all but the configuration
        self.namespace = uuid.UUID(product["upgrade_code"])
        self.components = []
        self.kept_components = []  # permanent, unregistered, never overwritten

    def element(self, parent, tag, **attributes):
        return ElementTree.SubElement(parent, "{%s}%s" % (WIX_NAMESPACE, tag), attributes)

    def source(self):
        product = self.product
        if not os.path.isfile(os.path.join(self.bundle, PROGRAM)):
            raise ProductError("%s holds no %s" % (self.bundle, PROGRAM))
        version = ".".join(str(number) for number in product["numbers"])
        ElementTree.register_namespace("", WIX_NAMESPACE)
        wix = ElementTree.Element("{%s}Wix" % WIX_NAMESPACE)
        root = self.element(
            wix, "Product", Id=guid(self.namespace, "product " + version), Name=product["name"],
            Manufacturer=product["manufacturer"], Version=version, Language="1033",
            UpgradeCode="{%s}" % product["upgrade_code"])
        self.element(root, "Package", InstallerVersion="500", Compressed="yes",
                     InstallScope="perMachine",
                     Manufacturer=product["manufacturer"],
                     Description="%s %s" % (product["name"], product["version"]))
        self.element(root, "Media", Id="1", Cabinet="product.cab", EmbedCab="yes")
        sequence = self.element(root, "InstallExecuteSequence")
        self.add_upgrades(root, sequence)
        self.add_programs_entry(root)
        self.add_install_folder_memory(root, sequence)
        target = self.element(root, "Directory", Id="TARGETDIR", Name="SourceDir")
        program_files = self.element(target, "Directory", Id="ProgramFiles64Folder")
        installed = self.element(program_files, "Directory", Id="INSTALLDIR",
                                 Name=product["name"])
        self.element(target, "Directory", Id="ProgramMenuFolder")
        self.add_folder(installed, self.bundle, "")
        self.add_install_folder_record(installed)
        self.add_leftover_removal(root, sequence)
        self.add_configuration_removal(root, sequence)
        feature = self.element(root, "Feature", Id="Complete", Level="1",
                               Title=product["name"])
        for component in self.components:
            self.element(feature, "ComponentRef", Id=component)
        return ElementTree.tostring(wix, encoding="unicode", xml_declaration=True)

    def add_programs_entry(self, root):
        """The entry in the installed-programs list: the program's icon, the help link, no
        Modify (there is one feature, nothing to choose); Repair stays."""
        # wixl reads every source file relative to the folder it runs in, the bundle.
        icon = self.element(root, "Icon", Id=ICON_ID,
                            SourceFile=os.path.relpath(self.icon, self.bundle))
        self.element(root, "Property", Id="ARPPRODUCTICON", Value=icon.get("Id"))
        self.element(root, "Property", Id="ARPHELPLINK", Value=self.product["help_url"])
        self.element(root, "Property", Id="ARPNOMODIFY", Value="1")
        # The installed size in KiB. Windows Installer works the list's EstimatedSize out
        # itself; Wine's msiexec writes zero there and shows this one (the entry's Size).
        size = sum(os.path.getsize(os.path.join(directory, name))
                   for directory, _, names in os.walk(self.bundle) for name in names)
        self.element(root, "Property", Id="ARPSIZE", Value=str((size + 1023) // 1024))

    def add_install_folder_memory(self, root, sequence):
        """The folder the product was installed into is kept in the registry (see
        add_install_folder_record) and found again by AppSearch, so that an upgrade or a
        repair uses it; a folder given on the command line wins. The programs list shows it."""
        remembered = self.element(root, "Property", Id=REMEMBERED_FOLDER)
        self.element(remembered, "RegistrySearch", Id="RememberedInstallFolder", Root="HKLM",
                     Key=self.registry_key(), Name=FOLDER_VALUE, Type="raw", Win64="yes")
        self.element(root, "CustomAction", Id="UseRememberedInstallFolder", Property="INSTALLDIR",
                     Value="[%s]" % REMEMBERED_FOLDER)
        self.element(root, "CustomAction", Id="SetInstallLocation", Property="ARPINSTALLLOCATION",
                     Value="[INSTALLDIR]")
        # Right after AppSearch (50) and right after CostFinalize (1000), which resolves the
        # folders: wixl places an action that is given After at the end of the sequence.
        use = self.element(sequence, "Custom", Action="UseRememberedInstallFolder", Sequence="51")
        use.text = "%s AND NOT INSTALLDIR" % REMEMBERED_FOLDER
        self.element(sequence, "Custom", Action="SetInstallLocation", Sequence="1001")

    def add_install_folder_record(self, installed):
        holder = self.element(installed, "Component", Id="cmp_install_folder", Win64="yes",
                              Guid=guid(self.namespace, "install folder record"))
        self.components.append(holder.get("Id"))
        self.element(holder, "RegistryValue", Root="HKLM", Key=self.registry_key(),
                     Name=FOLDER_VALUE, Type="string", Value="[INSTALLDIR]", KeyPath="yes")

    def add_leftover_removal(self, root, sequence):
        """When the product is removed, files that a running program holds are moved aside
        and deleted at the next restart, and msiexec asks for one (installer_actions/); an
        install that finds such files in its folder asks for it as well."""
        self.element(root, "Binary", Id="InstallerActions",
                     SourceFile=os.path.relpath(self.actions, self.bundle))
        self.element(root, "CustomAction", Id="RemoveLeftoverFiles", BinaryKey="InstallerActions",
                     DllEntry="RemoveLeftoverFiles", Execute="deferred", Impersonate="no",
                     Return="ignore")
        # A deferred action reads nothing of the package but its CustomActionData: the folder
        # and the files, set by an immediate action of its name.
        self.element(root, "CustomAction", Id="SetRemoveLeftoverFilesData",
                     Property="RemoveLeftoverFiles",
                     Value="|".join(["[INSTALLDIR]"] + self.files))
        # An upgrade that removed an older version while it ran asks for the restart too.
        self.element(root, "CustomAction", Id="RequestRestartForPendingRemovals",
                     BinaryKey="InstallerActions", DllEntry="RequestRestartForPendingRemovals",
                     Execute="deferred", Impersonate="no", Return="ignore")
        self.element(root, "CustomAction", Id="SetRequestRestartForPendingRemovalsData",
                     Property="RequestRestartForPendingRemovals", Value="[INSTALLDIR]")
        # Around RemoveFiles (3500), before InstallFiles (4000); after InstallFiles.
        for action, number, condition in (
                ("SetRemoveLeftoverFilesData", "3490", 'REMOVE~="ALL"'),
                ("RemoveLeftoverFiles", "3510", 'REMOVE~="ALL"'),
                ("SetRequestRestartForPendingRemovalsData", "4010", 'NOT REMOVE~="ALL"'),
                ("RequestRestartForPendingRemovals", "4020", 'NOT REMOVE~="ALL"')):
            custom = self.element(sequence, "Custom", Action=action, Sequence=number)
            custom.text = condition

    def add_configuration_removal(self, root, sequence):
        """The configuration's component is permanent, so that the removal of an older version
        in an upgrade keeps an administrator's file; when the product is removed, this action
        deletes the file (and the emptied folder) only when it is still the one installed."""
        path = os.path.join(self.bundle, CONFIGURATION)
        if not os.path.isfile(path):
            return
        self.element(root, "CustomAction", Id="RemoveUnchangedConfiguration",
                     BinaryKey="InstallerActions", DllEntry="RemoveUnchangedConfiguration",
                     Execute="deferred", Impersonate="no", Return="ignore")
        self.element(root, "CustomAction", Id="SetRemoveUnchangedConfigurationData",
                     Property="RemoveUnchangedConfiguration",
                     Value="|".join(["[INSTALLDIR]", CONFIGURATION] + msi_file_hash(path)))
        # After the leftover removal (3510), which leaves the configuration alone.
        for action, number in (("SetRemoveUnchangedConfigurationData", "3492"),
                               ("RemoveUnchangedConfiguration", "3515")):
            custom = self.element(sequence, "Custom", Action=action, Sequence=number)
            custom.text = 'REMOVE~="ALL"'

    def registry_key(self):
        return "Software\\%s\\%s" % (self.product["manufacturer"], self.product["name"])

    def add_upgrades(self, root, sequence):
        """Finds an installed version of the product: an older one (or another build of this
        release) is removed before this one is installed, a newer one stops the installation."""
        product = self.product
        major, minor, patch, _ = product["numbers"]
        # Windows Installer compares the first three numbers only, and wixl cannot include a
        # maximum: "up to this release" is "below the next one". The last possible release
        # needs no bound.
        release = "%d.%d.%d" % (major, minor, patch)
        if patch < VERSION_LIMITS[2]:
            following = "%d.%d.%d" % (major, minor, patch + 1)
        elif minor < VERSION_LIMITS[1]:
            following = "%d.%d.0" % (major, minor + 1)
        elif major < VERSION_LIMITS[0]:
            following = "%d.0.0" % (major + 1)
        else:
            following = None
        upgrade = self.element(root, "Upgrade", Id="{%s}" % product["upgrade_code"])
        self.element(upgrade, "UpgradeVersion", Minimum=release, IncludeMinimum="no",
                     OnlyDetect="yes", Property="NEWER_VERSION_INSTALLED")
        older = self.element(upgrade, "UpgradeVersion", Minimum="0.0.0", IncludeMinimum="yes",
                             Property="OLDER_VERSION_INSTALLED")
        if following:
            older.set("Maximum", following)
        condition = self.element(root, "Condition", Message=(
            "A newer version of %s is already installed. Uninstall it first to install version "
            "%s." % (product["name"], product["version"])))
        condition.text = "NOT NEWER_VERSION_INSTALLED"
        # The older version goes whole before this one is installed, so none of its files can
        # stay behind.
        self.element(sequence, "RemoveExistingProducts", After="InstallValidate")

    def add_folder(self, parent, folder, inside):
        """Adds the files below folder, which lies at inside (backslashes) in the installed one."""
        for name in sorted(os.listdir(folder)):
            path = os.path.join(folder, name)
            inner = inside + "\\" + name if inside else name
            if os.path.isdir(path):
                directory = self.element(parent, "Directory", Id=identifier("dir", inner),
                                         Name=name)
                self.add_folder(directory, path, inner)
            elif os.path.isfile(path):
                self.add_file(parent, inner, path)
            else:
                raise ProductError("%s is neither a file nor a folder" % path)

    def add_file(self, parent, inner, path):
        component = identifier("cmp", inner)
        self.components.append(component)
        holder = self.element(parent, "Component", Id=component, Win64="yes",
                              Guid=guid(self.namespace, "component " + inner.lower()))
        if inner == CONFIGURATION:
            # Installed where none is; one that is there is never overwritten, and never
            # removed by Windows Installer itself (add_configuration_removal). wixl knows
            # neither attribute: set_component_attributes adds them.
            self.kept_components.append(component)
        else:
            self.files.append(inner)
        file = self.element(holder, "File", Id=identifier("fil", inner),
                            Name=os.path.basename(path), Source=os.path.relpath(path, self.bundle),
                            KeyPath="yes")
        if inner == PROGRAM:
            self.element(holder, "Shortcut", Id="StartMenuShortcut", Directory="ProgramMenuFolder",
                          Name=self.product["name"], Target="[#%s]" % file.get("Id"),
                          WorkingDirectory="INSTALLDIR")

def msi_file_hash(path):
    """The file's hash as Windows Installer computes it (MsiGetFileHash): MD5, as four 32-bit
    numbers, in hex."""
    with open(path, "rb") as f:
        digest = hashlib.md5(f.read()).digest()
    return ["%08x" % number for number in struct.unpack("<4I", digest)]


def read_configuration(path):
    """The configuration file's bytes, refused when the program could not read it."""
    with open(path, "rb") as f:
        data = f.read(CONFIGURATION_LIMIT + 1)
    if len(data) > CONFIGURATION_LIMIT:
        raise ProductError("%s: a configuration file holds at most %d bytes"
                           % (path, CONFIGURATION_LIMIT))
    try:
        if not isinstance(json.loads(data.decode("utf-8")), dict):
            raise ValueError("not a JSON object")
    except ValueError as error:
        raise ProductError("%s is no Firebase configuration (one JSON object): %s"
                           % (path, error))
    return data


def stage_bundle(bundle, configuration, seconds, out):
    """A copy of the bundle to build the package from: the configuration in place of the
    bundle's sample, every file dated `seconds`, which the cabinet keeps."""
    shutil.copytree(bundle, out)
    if configuration is not None:
        with open(os.path.join(out, CONFIGURATION), "wb") as f:
            f.write(read_configuration(configuration))
    for directory, _, names in os.walk(out):
        for name in names:
            os.utime(os.path.join(directory, name), (seconds, seconds))


class CompoundFile:
    """Where the bytes of a stream lie in a compound file (the container of an MSI), so that
    a stream can be changed in place, its size kept."""

    SIGNATURE = bytes.fromhex("d0cf11e0a1b11ae1")
    END_OF_CHAIN = 0xFFFFFFFA  # this and above: no further sector

    def __init__(self, data):
        if data[:8] != self.SIGNATURE:
            raise ProductError("wixl wrote no compound file")
        self.data = data
        self.sector_size = 1 << struct.unpack_from("<H", data, 0x1E)[0]
        self.mini_sector_size = 1 << struct.unpack_from("<H", data, 0x20)[0]
        (fat_count, self.directory_start, _, self.cutoff, self.mini_fat_start, _,
         difat_start, difat_count) = struct.unpack_from("<8I", data, 0x2C)
        fat_sectors = list(struct.unpack_from("<109I", data, 0x4C))
        for _ in range(difat_count):
            entries = self.numbers(difat_start)
            fat_sectors += entries[:-1]
            difat_start = entries[-1]
        self.fat = [number for sector in fat_sectors[:fat_count]
                    for number in self.numbers(sector)]

    def offset(self, sector):
        return (sector + 1) * self.sector_size

    def numbers(self, sector):
        return list(struct.unpack_from("<%dI" % (self.sector_size // 4), self.data,
                                       self.offset(sector)))

    def chain(self, start, table):
        sectors = []
        while start < self.END_OF_CHAIN:
            if len(sectors) > len(table):
                raise ProductError("a sector chain of the package loops")
            sectors.append(start)
            start = table[start]
        return sectors

    def stream_offsets(self, name):
        """The file offset of every byte of the stream, in order."""
        entries = [self.data[self.offset(sector) + at:self.offset(sector) + at + 128]
                   for sector in self.chain(self.directory_start, self.fat)
                   for at in range(0, self.sector_size, 128)]
        found = [entry for entry in entries if entry[66] == 2 and entry[:max(
            struct.unpack_from("<H", entry, 64)[0] - 2, 0)].decode("utf-16-le") == name]
        if len(found) != 1:
            raise ProductError("the package holds no stream %r" % name)
        start, size = struct.unpack_from("<II", found[0], 116)
        if size >= self.cutoff:
            sectors, table_size = self.chain(start, self.fat), self.sector_size
        else:
            # Small streams lie in the mini stream, the root entry's, in mini sectors.
            mini_stream = [self.offset(sector) + at
                           for sector in self.chain(struct.unpack_from("<I", entries[0], 116)[0],
                                                    self.fat)
                           for at in range(self.sector_size)]
            mini_fat = [number for sector in self.chain(self.mini_fat_start, self.fat)
                        for number in self.numbers(sector)]
            return [mini_stream[sector * self.mini_sector_size + at]
                    for sector in self.chain(start, mini_fat)
                    for at in range(self.mini_sector_size)][:size]
        return [self.offset(sector) + at for sector in sectors for at in range(table_size)][:size]


# Component attributes (the Component table's Attributes column).
COMPONENT_PERMANENT = 0x10
COMPONENT_NEVER_OVERWRITE = 0x80


def set_component_attributes(msi, components, attributes, msibuild):
    """Adds attributes to components of a package that wixl built, and takes their component
    codes: an unregistered component is one that Windows Installer never removes or repairs,
    and of which it keeps no record once the product is gone (a permanent component that is
    registered stays registered to the system for good)."""
    table = subprocess.run(["msiinfo", "export", msi, "Component"], check=True,
                           capture_output=True, text=True).stdout
    current = {row[0]: int(row[3]) for row in
               (line.split("\t") for line in table.splitlines()[3:])}
    queries = ["UPDATE `Component` SET `Attributes` = %d, `ComponentId` = '' "
               "WHERE `Component` = '%s'" % (current[component] | attributes, component)
               for component in components]
    for query in queries:
        subprocess.run([msibuild, msi, "-q", query], check=True, stdin=subprocess.DEVNULL)


SUMMARY_STREAM = "\x05SummaryInformation"
REVISION_NUMBER = 9  # the package code
SUMMARY_TIMES = (11, 12, 13)  # last printed, created, last saved
VT_LPSTR = 30
VT_FILETIME = 64
# FILETIME counts 100-nanosecond steps from 1601.
FILETIME_OFFSET = 11644473600


def make_reproducible(msi, seconds, namespace):
    """Sets the summary's times to `seconds` and the package code, which wixl makes up, to one
    derived from the package's bytes; in place, as nothing changes size."""
    with open(msi, "rb") as f:
        data = bytearray(f.read())
    offsets = CompoundFile(data).stream_offsets(SUMMARY_STREAM)
    stream = bytes(data[at] for at in offsets)
    section = struct.unpack_from("<I", stream, 44)[0]
    count = struct.unpack_from("<I", stream, section + 4)[0]
    revision = None
    for index in range(count):
        pid, at = struct.unpack_from("<II", stream, section + 8 + 8 * index)
        at += section
        kind = struct.unpack_from("<I", stream, at)[0]
        if pid in SUMMARY_TIMES and kind == VT_FILETIME:
            value = struct.pack("<Q", (seconds + FILETIME_OFFSET) * 10 ** 7)
            for i, byte in enumerate(value):
                data[offsets[at + 4 + i]] = byte
        elif pid == REVISION_NUMBER and kind == VT_LPSTR:
            size = struct.unpack_from("<I", stream, at + 4)[0]
            revision = [offsets[at + 8 + i] for i in range(size - 1)]
    if revision is None or len(revision) != 38:
        raise ProductError("the package's summary holds no package code")

    def set_package_code(code):
        for at, byte in zip(revision, code.encode("ascii")):
            data[at] = byte

    # The code covers everything else in the package: hashed with a fixed code in its place.
    set_package_code("{%s}" % uuid.UUID(int=0))
    set_package_code(guid(namespace, "package " + hashlib.sha256(data).hexdigest()))
    with open(msi, "wb") as f:
        f.write(data)


def program_icon(bundle, out):
    """The icon group of the program's resources, as an .ico file."""
    with open(out, "wb") as icon:
        result = subprocess.run(["wrestool", "-x", "--type=14", os.path.join(bundle, PROGRAM)],
                                stdin=subprocess.DEVNULL, stdout=icon, stderr=subprocess.PIPE,
                                text=True)
    if result.returncode != 0 or os.path.getsize(out) == 0:
        raise ProductError("%s holds no icon: %s" % (PROGRAM, result.stderr.strip()))
    return out


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bundle", required=True)
    parser.add_argument("--product", required=True)
    parser.add_argument("--wixl", default="wixl")
    parser.add_argument("--actions", required=True, help="the installer's custom action DLL")
    parser.add_argument("--config", help="the Firebase configuration that the package carries "
                        "in place of the bundle's sample")
    parser.add_argument("--out", required=True)
    options = parser.parse_args()
    out = os.path.abspath(options.out)
    folder = os.path.dirname(out)
    os.makedirs(folder, exist_ok=True)
    # Written beside the target and renamed into place: a failed build leaves no broken MSI.
    with tempfile.TemporaryDirectory(dir=folder, prefix=".msi-") as scratch:
        try:
            product = read_product(options.product)
            seconds = source_date()
            bundle = os.path.join(scratch, "bundle")
            stage_bundle(options.bundle, options.config, seconds, bundle)
            icon = program_icon(bundle, os.path.join(scratch, ICON_ID))
            package = Package(product, bundle, icon, os.path.abspath(options.actions))
            source = package.source()
            wxs = os.path.join(scratch, "product.wxs")
            with open(wxs, "w", encoding="utf-8") as text:
                text.write(source)
            msi = os.path.join(scratch, "product.msi")
            result = subprocess.run([options.wixl, "--arch", "x64", "-o", msi, wxs], cwd=bundle,
                                    stdin=subprocess.DEVNULL)
            if result.returncode != 0:
                raise ProductError("wixl failed with exit code %d" % result.returncode)
            set_component_attributes(msi, package.kept_components,
                                     COMPONENT_PERMANENT | COMPONENT_NEVER_OVERWRITE,
                                     os.path.join(os.path.dirname(options.wixl), "msibuild")
                                     if os.path.dirname(options.wixl) else "msibuild")
            make_reproducible(msi, seconds, package.namespace)
        except (OSError, ValueError, ProductError, LayoutError,
                subprocess.CalledProcessError) as error:
            print("make_msi: %s" % error, file=sys.stderr)
            return 1
        os.replace(msi, out)
    return 0


if __name__ == "__main__":
    sys.exit(main())

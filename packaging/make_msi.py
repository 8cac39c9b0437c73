#!/usr/bin/env python3
"""Builds the Windows installer (one 64-bit, per-machine MSI) of a bundle folder with wixl.

Usage: make_msi.py --bundle DIR --product product.json --wixl PATH --actions DLL
                   --out FILE.msi

The installer puts exactly the bundle's files into "Program Files\\<name>" and a shortcut to
the program into the Start menu. Its product name, manufacturer and version are those of
product.json, the file that the executable's version block is made from too.

Every identifier in the package is derived, never random: a component's GUID from the
upgrade code and the file's path inside the installed folder, so the same file keeps its
component from build to build (which upgrades and repairs rely on); the product code from the
upgrade code and the version, so each version is a product of its own that replaces the
installed one (a major upgrade), and an older one is refused.
"""

import argparse
import hashlib
import json
import os
import re
import subprocess
import sys
import tempfile
import uuid
import xml.etree.ElementTree as ElementTree

WIX_NAMESPACE = "http://schemas.microsoft.com/wix/2006/wi"
PROGRAM = "tilborn_app.exe"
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
        self.files = []
        self.namespace = uuid.UUID(product["upgrade_code"])
        self.components = []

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
        self.files.append(inner)
        holder = self.element(parent, "Component", Id=component, Win64="yes",
                              Guid=guid(self.namespace, "component " + inner.lower()))
        file = self.element(holder, "File", Id=identifier("fil", inner),
                            Name=os.path.basename(path), Source=os.path.relpath(path, self.bundle),
                            KeyPath="yes")
        if inner == PROGRAM:
            self.element(holder, "Shortcut", Id="StartMenuShortcut", Directory="ProgramMenuFolder",
                          Name=self.product["name"], Target="[#%s]" % file.get("Id"),
                          WorkingDirectory="INSTALLDIR")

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
    parser.add_argument("--out", required=True)
    options = parser.parse_args()
    out = os.path.abspath(options.out)
    folder = os.path.dirname(out)
    os.makedirs(folder, exist_ok=True)
    # Written beside the target and renamed into place: a failed build leaves no broken MSI.
    with tempfile.TemporaryDirectory(dir=folder, prefix=".msi-") as scratch:
        try:
            product = read_product(options.product)
            icon = program_icon(options.bundle, os.path.join(scratch, ICON_ID))
            source = Package(product, options.bundle, icon,
                             os.path.abspath(options.actions)).source()
        except (OSError, ValueError, ProductError) as error:
            print("make_msi: %s" % error, file=sys.stderr)
            return 1
        wxs = os.path.join(scratch, "product.wxs")
        with open(wxs, "w", encoding="utf-8") as text:
            text.write(source)
        msi = os.path.join(scratch, "product.msi")
        result = subprocess.run([options.wixl, "--arch", "x64", "-o", msi, wxs],
                                cwd=options.bundle,
                                stdin=subprocess.DEVNULL)
        if result.returncode != 0:
            print("make_msi: wixl failed with exit code %d" % result.returncode, file=sys.stderr)
            return 1
        os.replace(msi, out)
    return 0


if __name__ == "__main__":
    sys.exit(main())

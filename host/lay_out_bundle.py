#!/usr/bin/env python3
"""Lays out the bundle folder: the same sources give the same bytes, every time.

Usage: lay_out_bundle.py --out DIR [--objcopy PATH --file-alignment N]
                         [--module FILE]... [--runtime FILE]... [--data SOURCE=NAME]...

Our modules (--module) and the toolchain's runtime DLLs (--runtime) are copied without debug
information by objcopy, keeping their page-aligned layout, when --objcopy is given, and as they
are otherwise (Microsoft's linker keeps debug information in separate files). objcopy writes
the time of the copy into a DLL's PE time stamp; the copies get a fixed one instead. Our
modules' stamp (the linker leaves it zero) is the source's date: SOURCE_DATE_EPOCH when it is
set, else the time of the checked-out commit, else zero; never the time of the build. A
runtime DLL keeps the stamp of the toolchain's file. Each --data copies a file or folder to a
path inside the bundle (forward slashes).

The folder is laid out beside the bundle first and then brought over file by file: a file
whose bytes are unchanged is left alone, a changed one is replaced in one rename, and a file
that no longer belongs is removed. Whoever reads the bundle meanwhile (an installer build, a
test, a running program) sees each file whole, never a half-written or missing one.
"""

import argparse
import filecmp
import os
import shutil
import struct
import subprocess
import sys
import tempfile


class LayoutError(Exception):
    pass


def source_date():
    """The time that the bundle's modules are stamped with, in seconds since 1970."""
    epoch = os.environ.get("SOURCE_DATE_EPOCH")
    if epoch is not None:
        if not epoch.isdigit() or int(epoch) >= 2 ** 32:
            raise LayoutError("SOURCE_DATE_EPOCH \"%s\" is not a time a PE file can hold" % epoch)
        return int(epoch)
    try:
        result = subprocess.run(["git", "log", "-1", "--format=%ct"],
                                cwd=os.path.dirname(os.path.abspath(__file__)),
                                capture_output=True, text=True, timeout=60)
    except OSError:
        return 0
    text = result.stdout.strip()
    return int(text) if result.returncode == 0 and text.isdigit() else 0


def time_stamp_offset(module, path):
    """Where the PE file's time stamp (its COFF header's TimeDateStamp) lies."""
    header = module.read(0x40)
    if len(header) < 0x40 or header[:2] != b"MZ":
        raise LayoutError("%s is not a PE file" % path)
    at = struct.unpack_from("<I", header, 0x3C)[0]
    module.seek(at)
    if module.read(4) != b"PE\0\0":
        raise LayoutError("%s is not a PE file" % path)
    return at + 8


def time_stamp(path):
    with open(path, "rb") as module:
        module.seek(time_stamp_offset(module, path))
        return struct.unpack("<I", module.read(4))[0]


def pe_checksum(data, checksum_at):
    """The PE checksum of a file's bytes: their 16-bit words added with end-around carry,
    the checksum field itself left out, plus the file's length."""
    padded = data[:checksum_at] + b"\0\0\0\0" + data[checksum_at + 4:]
    if len(padded) % 2:
        padded += b"\0"
    total = sum(struct.unpack("<%dH" % (len(padded) // 2), padded))
    while total >> 16:
        total = (total & 0xFFFF) + (total >> 16)
    return total + len(data)


def stamp(path, seconds):
    """Writes the PE time stamp and, where the file has one, the checksum that covers it."""
    with open(path, "r+b") as module:
        at = time_stamp_offset(module, path)
        module.seek(0)
        data = bytearray(module.read())
        struct.pack_into("<I", data, at, seconds)
        # The optional header's CheckSum lies 64 bytes into it, past the 20-byte COFF header
        # that starts 4 bytes before the time stamp.
        checksum_at = at - 4 + 20 + 64
        if struct.unpack_from("<I", data, checksum_at)[0]:
            struct.pack_into("<I", data, checksum_at, pe_checksum(data, checksum_at))
        module.seek(0)
        module.write(data)


def copy(source, target):
    if os.path.isdir(source):
        shutil.copytree(source, target)
    else:
        os.makedirs(os.path.dirname(target), exist_ok=True)
        shutil.copyfile(source, target)


def copy_module(options, module, staging, seconds):
    target = os.path.join(staging, os.path.basename(module))
    if options.objcopy:
        subprocess.run([options.objcopy, "--strip-all", "--file-alignment",
                        str(options.file_alignment), module, target], check=True)
    else:
        shutil.copyfile(module, target)
    stamp(target, seconds)


def lay_out(options, staging):
    seconds = source_date()
    for module in options.module:
        copy_module(options, module, staging, seconds)
    for runtime in options.runtime:
        copy_module(options, runtime, staging, time_stamp(runtime))
    for data in options.data:
        source, separator, name = data.partition("=")
        if not separator or not name or os.path.isabs(name) or ".." in name.split("/"):
            raise LayoutError("--data %s is not SOURCE=NAME inside the bundle" % data)
        copy(source, os.path.join(staging, *name.split("/")))


def relative_files(folder):
    found = set()
    for directory, _, names in os.walk(folder):
        for name in names:
            found.add(os.path.relpath(os.path.join(directory, name), folder))
    return found


def bring_over(staging, out):
    """Makes out hold exactly the files of staging, touching only what differs."""
    wanted = relative_files(staging)
    for inner in sorted(wanted):
        source = os.path.join(staging, inner)
        target = os.path.join(out, inner)
        if os.path.isfile(target) and filecmp.cmp(source, target, shallow=False):
            continue
        os.makedirs(os.path.dirname(target), exist_ok=True)
        os.replace(source, target)
    for inner in sorted(relative_files(out) - wanted):
        os.remove(os.path.join(out, inner))
    for directory, folders, names in os.walk(out, topdown=False):
        if directory != out and not folders and not names:
            os.rmdir(directory)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--out", required=True)
    parser.add_argument("--objcopy")
    parser.add_argument("--file-alignment", type=int, default=4096)
    parser.add_argument("--module", action="append", default=[])
    parser.add_argument("--runtime", action="append", default=[])
    parser.add_argument("--data", action="append", default=[])
    options = parser.parse_args()
    out = os.path.abspath(options.out)
    parent = os.path.dirname(out)
    os.makedirs(out, exist_ok=True)
    try:
        with tempfile.TemporaryDirectory(dir=parent, prefix=".bundle-") as staging:
            lay_out(options, staging)
            bring_over(staging, out)
    except (OSError, subprocess.CalledProcessError, LayoutError) as error:
        print("lay_out_bundle: %s" % error, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Wine prefixes of a test's own, so that a test can change the settings Wine reads (the DPI,
the theme, the folders) without touching the project's prefix, which other tests and the
developer's runs share.

A private prefix shares drive C with the project's prefix (build/wine, or TILBORN_WINEPREFIX)
but has its own registry, copied from it, and its own wineserver.

Usage: wine_prefix.py PROGRAM [ARGUMENT...]
  runs a Windows program in a private prefix made for that run and removed after it, and
  exits with the program's exit code.
"""

import os
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
WINE_ENV = os.path.join(ROOT, "scripts", "wine-env.sh")
BOOT_TIMEOUT = 120


def make(prefix):
    """Lays out a private prefix in the folder `prefix`, which must not exist yet."""
    shared = os.environ.get("TILBORN_WINEPREFIX", os.path.join(ROOT, "build", "wine"))
    os.makedirs(os.path.join(prefix, "dosdevices"))
    for name in ("system.reg", "user.reg", "userdef.reg", ".update-timestamp"):
        shutil.copy2(os.path.join(shared, name), prefix)
    os.symlink(os.path.join(shared, "drive_c"), os.path.join(prefix, "dosdevices", "c:"))
    os.symlink("/", os.path.join(prefix, "dosdevices", "z:"))


def environment(prefix):
    """The environment in which scripts/wine-env.sh runs programs in `prefix`."""
    return dict(os.environ, TILBORN_WINEPREFIX=prefix)


def start(prefix):
    """Boots the prefix's background processes with their output going nowhere, so that they
    do not hold the pipes of the program under test open."""
    subprocess.run([WINE_ENV, "start"], env=environment(prefix), stdin=subprocess.DEVNULL,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True,
                   timeout=BOOT_TIMEOUT)


def stop(prefix):
    subprocess.run([WINE_ENV, "stop"], env=environment(prefix), stdin=subprocess.DEVNULL,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=BOOT_TIMEOUT)


def main(arguments):
    if not arguments:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    folder = tempfile.mkdtemp(prefix="tilborn-prefix-")
    prefix = os.path.join(folder, "prefix")
    try:
        make(prefix)
        start(prefix)
        return subprocess.run([WINE_ENV, "run"] + arguments, env=environment(prefix),
                              stdin=subprocess.DEVNULL).returncode
    finally:
        stop(prefix)
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

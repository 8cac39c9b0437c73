#!/usr/bin/env python3
"""Wine prefixes of a test's own, so that a test can change the settings Wine reads (the DPI,
the theme, the folders) without touching the project's prefix, which other tests and the
developer's runs share.

A private prefix shares drive C with the project's prefix (build/wine, or TILBORN_WINEPREFIX)
but has its own registry, copied from it, and its own wineserver.
"""

import os
import re
import shutil
import subprocess

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
WINE_ENV = os.path.join(ROOT, "scripts", "wine-env.sh")
BOOT_TIMEOUT = 120


def make(prefix, dpi=None):
    """Lays out a private prefix in the folder `prefix`, which must not exist yet, at `dpi`
    dots per inch when it is given."""
    shared = os.environ.get("TILBORN_WINEPREFIX", os.path.join(ROOT, "build", "wine"))
    os.makedirs(os.path.join(prefix, "dosdevices"))
    for name in ("system.reg", "user.reg", "userdef.reg", ".update-timestamp"):
        shutil.copy2(os.path.join(shared, name), prefix)
    os.symlink(os.path.join(shared, "drive_c"), os.path.join(prefix, "dosdevices", "c:"))
    os.symlink("/", os.path.join(prefix, "dosdevices", "z:"))
    if dpi is not None:
        # Wine 8 reads the DPI when a program starts, Wine 10 once when its server starts;
        # written into the registry file before the server loads it, both take it.
        set_user_dword(prefix, r"Control Panel\Desktop", "LogPixels", dpi)


def set_user_dword(prefix, key, name, value):
    """Sets a DWORD value under HKEY_CURRENT_USER in the registry file of a prefix whose
    server is not running: the server loads that file when it starts."""
    path = os.path.join(prefix, "user.reg")
    with open(path, encoding="utf-8", newline="") as f:
        text = f.read()
    entry = '"%s"=dword:%08x\n' % (name, value)
    # In the file, a key is "[path] time" with its backslashes doubled, then its values.
    header = re.compile(r"^\[%s\][^\n]*\n" % re.escape(key.replace("\\", "\\\\")),
                        re.M | re.I)
    found = header.search(text)
    if found is None:
        text += "\n[%s]\n%s" % (key.replace("\\", "\\\\"), entry)
    else:
        end = text.find("\n\n", found.end())
        end = len(text) if end < 0 else end + 1
        section = re.sub(r'(?mi)^"%s"=.*\n' % re.escape(name), "",
                         text[found.end():end])
        text = text[:found.end()] + section + entry + text[end:]
    with open(path, "w", encoding="utf-8", newline="") as f:
        f.write(text)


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


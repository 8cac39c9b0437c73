#!/usr/bin/env python3
"""Fails when a build used a system file that a new machine would not have.

A new machine gets exactly the Debian packages of scripts/debian-packages.txt and what they
depend on. This reads every file outside the repository that the given builds used (the
headers the compilers recorded, the programs and libraries on their command lines, the
programs their tests run), finds the Debian package of each with `dpkg -S`, and names every
package that the list neither holds nor pulls in. A file that no Debian package installed
fails too: a new machine does not have it at all.

Usage: check-packages.py BUILD_DIR...
"""

import json
import os
import re
import shlex
import shutil
import subprocess
import sys

ROOT = os.path.realpath(os.path.join(os.path.dirname(__file__), ".."))
PACKAGE_LIST = os.path.join(ROOT, "scripts", "debian-packages.txt")


def say(text):
    print("check-packages: " + text, file=sys.stderr)


def listed_packages():
    with open(PACKAGE_LIST, encoding="utf-8") as listing:
        return {line.split("#", 1)[0].strip() for line in listing} - {""}


def run(args, cwd=None):
    return subprocess.run(args, cwd=cwd, capture_output=True, text=True, check=True).stdout


def source_tree_of(build):
    with open(os.path.join(build, "CMakeCache.txt"), encoding="utf-8") as cache:
        for line in cache:
            if line.startswith("CMAKE_HOME_DIRECTORY:"):
                return os.path.realpath(line.split("=", 1)[1].strip())
    return ROOT


def inside(path, tree):
    path = os.path.realpath(path)
    return path == tree or path.startswith(tree + os.sep)


def program_path(name):
    if os.path.isabs(name):
        return name
    return shutil.which(name)


def files_used_by(build):
    """System files one build used: recorded headers, command-line files, test programs."""
    used = set()
    for line in run(["ninja", "-C", build, "-t", "deps"]).splitlines():
        if line.startswith("    "):
            used.add(os.path.normpath(os.path.join(build, line.strip())))
    for command in run(["ninja", "-C", build, "-t", "commands"]).splitlines():
        try:
            words = shlex.split(command)
        except ValueError:
            continue
        program_next = True
        for word in words:
            if word == "&&":
                program_next = True
                continue
            if program_next:
                found = program_path(word)
                program_next = False
            elif word.startswith("/") and os.path.isfile(word):
                found = word
            else:
                found = None
            if found:
                used.add(found)
    if os.path.isfile(os.path.join(build, "CTestTestfile.cmake")):
        tests = json.loads(run(["ctest", "--test-dir", build, "--show-only=json-v1"]))
        for test in tests.get("tests", []):
            command = test.get("command") or []
            if command:
                found = program_path(command[0])
                if found:
                    used.add(found)
    tree = source_tree_of(build)
    return {path for path in used if not inside(path, tree)}


def candidate_names(path):
    """Names dpkg may know a file by: as given, resolved, and with or without /usr."""
    names = [path, os.path.realpath(path)]
    for name in list(names):
        merged = re.match(r"^/usr(/(?:bin|sbin|lib|lib32|lib64|libx32)/.*)$", name)
        if merged:
            names.append(merged.group(1))
        elif re.match(r"^/(?:bin|sbin|lib|lib32|lib64|libx32)/", name):
            names.append("/usr" + name)
    return list(dict.fromkeys(names))


def owners_of(paths):
    """Maps each path to the set of packages that installed it (empty when none did)."""
    candidates = {path: candidate_names(path) for path in paths}
    every_name = sorted({name for names in candidates.values() for name in names})
    known = {}
    for start in range(0, len(every_name), 500):
        result = subprocess.run(["dpkg-query", "-S"] + every_name[start:start + 500],
                                capture_output=True, text=True)
        for line in result.stdout.splitlines():
            if line.startswith("diversion by") or ": " not in line:
                continue
            packages, name = line.split(": ", 1)
            known.setdefault(name, set()).update(
                package.strip().split(":")[0] for package in packages.split(","))
    return {path: next((known[name] for name in names if name in known), set())
            for path, names in candidates.items()}


def installed_packages():
    """Installed packages: name -> (dependency names, essential or required)."""
    fields = "${Package}\t${Status}\t${Essential}\t${Priority}\t${Pre-Depends}, ${Depends}\t${Provides}\n"
    installed = {}
    providers = {}
    for line in run(["dpkg-query", "-W", "-f", fields]).splitlines():
        name, status, essential, priority, depends, provides = line.split("\t")
        if not status.endswith(" installed"):
            continue
        wanted = set()
        for clause in depends.split(","):
            for alternative in clause.split("|"):
                alternative = re.sub(r"\(.*?\)|\[.*?\]|<.*?>", "", alternative).strip()
                if alternative:
                    wanted.add(alternative.split(":")[0])
        installed[name] = (wanted, essential == "yes" or priority == "required")
        for virtual in provides.split(","):
            virtual = re.sub(r"\(.*?\)", "", virtual).strip()
            if virtual:
                providers.setdefault(virtual, set()).add(name)
    return installed, providers


def packages_a_new_machine_has(listed):
    installed, providers = installed_packages()
    pending = set(listed) | {name for name, (_, base) in installed.items() if base}
    reached = set()
    while pending:
        name = pending.pop()
        if name in reached:
            continue
        reached.add(name)
        for provider in providers.get(name, ()):
            pending.add(provider)
        if name in installed:
            pending |= installed[name][0] - reached
    return reached


def main(builds):
    builds = [build for build in builds if os.path.isfile(os.path.join(build, "build.ninja"))]
    used = set()
    for build in builds:
        used |= files_used_by(build)
    listed = listed_packages()
    available = packages_a_new_machine_has(listed)
    missing = {}
    strays = []
    for path, owners in sorted(owners_of(used).items()):
        if not owners:
            strays.append(path)
        elif not owners & available:
            missing.setdefault(" or ".join(sorted(owners)), []).append(path)
    for package, paths in sorted(missing.items()):
        say("the build used %s (and %d more file(s)) from the Debian package %s, which "
            "scripts/debian-packages.txt neither lists nor pulls in; a new machine lacks it: "
            "add %s to that list" % (paths[0], len(paths) - 1, package, package))
    for path in strays:
        say("the build used %s, which no Debian package installed; a new machine lacks it"
            % path)
    if missing or strays:
        return 1
    print("check-packages: %d system files of %d builds, all from the packages the bootstrap "
          "installs" % (len(used), len(builds)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

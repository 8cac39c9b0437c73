#!/usr/bin/env python3
"""Soak run: the shipped program under Wine for a long while, answering a steady mix of requests.

Usage: soak.py --bundle DIR --probe process_probe.exe --out DIR [--minutes N]

A generated peer script (data/app.so of a copy of the bundle) sends, round after round, a
mix a busy Dart side could send: apps created under many names (each name again and again),
the app settings, delete, the app list, the options from the configuration file, undecodable
and malformed messages, and calls of the stand-in plugins; every send is followed by the
`expect` of its reply. process_probe samples the process's private memory, open handles,
threads, GDI and USER objects every ten seconds: from outside where the system gives the
figure, and GDI and USER objects counted inside the process where it does not (under Wine,
whose GetGuiResources answers 0). The run ends with one line

  soak: <minutes> min, <requests> requests, all answered, memory +<MB/h>,
  handles +<n/h> (<how counted>), GDI objects +<n/h> (<how counted>),
  USER objects +<n/h> (<how counted>), threads max <n>

(one line; <how counted> is "by the system" or "inside the process", and a figure that could
not be counted reads "<figure> not counted here" instead) and fails (exit status 1) when a
request went unanswered,
a reply differed from its `expect`, the program did not end by itself with 0, or memory,
handles, GDI or USER objects kept growing after the first minutes (least-squares slope of the
later samples above the limits below). The script, transcript, standard error and samples are
kept in the --out folder.
"""

import argparse
import json
import os
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import host_e2e_test as e2e  # noqa: E402

# Samples every ten seconds: with 150 samples after the warm-up of a 30-minute run, a count
# that wavers by a few handles (threads that come and go) moves the slope by about 2 an hour.
SAMPLE_MILLISECONDS = 10000
# Growth of the samples after the warm-up that counts as "keeps growing". A leak of 20 handles
# an hour is caught with room to spare (host/e2e/soak_leak_test.py proves it).
MEMORY_LIMIT_MB_PER_HOUR = 2.0
COUNT_LIMIT_PER_HOUR = 10.0
# Each round ends with a pause, so that a round takes about a second.
ROUND_PAUSE_MILLISECONDS = 970
# Every this many rounds the round also lists the apps and reads the configuration file.
LIST_EVERY = 10
NAME_COUNT = 48


def standin_plugins():
    """The registrar names of the stand-in plugins, from the list the build makes them from."""
    path = os.path.join(e2e.ROOT, "standin_plugins", "plugins.txt")
    with open(path, encoding="utf-8") as f:
        return [line.split()[1] for line in f if line.strip() and not line.startswith("#")]


STANDIN_PLUGINS = standin_plugins()
SUCCESS_NULL = "[null]"


def text(value):
    """A string in the peer's notation."""
    return json.dumps(value, ensure_ascii=False)


def options(index):
    return '#129[%s, %s, "", "soak-project", %s]' % (
        text("key-%d" % index), text("1:%d:android:soak" % index), ", ".join(["null"] * 10))


def app_names():
    """Plain, spaced, Cyrillic and punctuated names: heartbeat files are named after them."""
    names = []
    for index in range(NAME_COUNT):
        kind = index % 4
        if kind == 0:
            names.append("soak-app-%02d" % index)
        elif kind == 1:
            names.append("soak app %02d" % index)
        elif kind == 2:
            names.append("сериал-%02d" % index)
        else:
            names.append("soak/%02d:*?.app" % index)
    return names


def app_record(name, index):
    return "#130[%s, %s, null, {}]" % (text(name), options(index))


def error_reply(code):
    return '[%s, "Error", null]' % text(code)


class Script:
    """The generated peer script and the number of requests it sends."""

    def __init__(self):
        self.lines = []
        self.requests = 0

    def send(self, channel, message, reply):
        self.lines.append("send %s %s" % (channel, message))
        self.lines.append("expect %s" % reply)
        self.requests += 1


def generate(rounds):
    script = Script()
    names = app_names()
    created = set()
    resource_options = ('#129["MADE-UP-API-KEY-NOT-A-REAL-KEY", '
                        '"1:000000000000:android:0000000000000000", "000000000000", '
                        '"example-made-up-project", null, '
                        '"https://example-made-up-project.invalid", '
                        '"example-made-up-project.invalid", null, null, null, null, null, null, '
                        'null]')
    script.send(e2e.INITIALIZE_CORE, "-", "[[]]")
    for round_index in range(rounds):
        index = round_index % len(names)
        name = names[index]
        script.send(e2e.INITIALIZE_APP, "[%s, %s]" % (text(name), options(index)),
                    "[%s]" % app_record(name, index))
        created.add(index)
        script.send(e2e.SET_DATA_COLLECTION, "[%s, true]" % text(name), SUCCESS_NULL)
        script.send(e2e.SET_RESOURCE_MANAGEMENT, "[%s, false]" % text(name), SUCCESS_NULL)
        script.send(e2e.DELETE, "[%s]" % text(name), SUCCESS_NULL)
        # Undecodable: a map whose size runs past the end (hex bytes, with letters, so that it
        # can be read as nothing else); the channel answers with an empty reply.
        script.send(e2e.INITIALIZE_APP, "hex:0dff", "-")
        # Malformed: decodable, but not the arguments each handler takes.
        malformed = round_index % 3
        if malformed == 0:
            script.send(e2e.INITIALIZE_APP, '"x"', error_reply("bad variant access"))
        elif malformed == 1:
            script.send(e2e.SET_DATA_COLLECTION, "[1, 2]", error_reply("bad variant access"))
        else:
            script.send(e2e.DELETE, "[]", error_reply("invalid vector subscript"))
        plugin = STANDIN_PLUGINS[round_index % len(STANDIN_PLUGINS)]
        script.send("tilborn.standin/" + plugin, "-", text(plugin))
        if round_index % LIST_EVERY == LIST_EVERY - 1:
            ordered = sorted(created, key=lambda i: names[i].encode("utf-8"))
            script.send(e2e.INITIALIZE_CORE, "-",
                        "[[%s]]" % ", ".join(app_record(names[i], i) for i in ordered))
            script.send(e2e.OPTIONS_FROM_RESOURCE, "-", "[%s]" % resource_options)
        script.lines.append("wait %d" % ROUND_PAUSE_MILLISECONDS)
    script.lines.append("quit")
    return script


class Transcript:
    """Standard output of the program as it comes: counts and keeps the peer's lines."""

    def __init__(self, stream, path):
        self.replies = 0
        self.failures = []  # mismatch, noreply and error lines
        self.thread = threading.Thread(target=self._read, args=(stream, path), daemon=True)
        self.thread.start()

    def _read(self, stream, path):
        with open(path, "wb") as kept:
            for raw in stream:
                kept.write(raw)
                line = raw.decode("utf-8", "replace").rstrip("\r\n")
                kind = line.split(" ", 2)[1] if line.startswith("peer: ") else ""
                if kind == "reply":
                    self.replies += 1
                elif kind in ("mismatch", "noreply", "error"):
                    self.failures.append(line)


def copy_stream(stream, path):
    def run():
        with open(path, "wb") as kept:
            for raw in stream:
                kept.write(raw)
    thread = threading.Thread(target=run, daemon=True)
    thread.start()
    return thread


def count(text):
    """A count of the probe's line: None where the probe writes "-" (the system gives none)."""
    return None if text == "-" else int(text)


# How the probe counts, by its word in the "counting" line, as the soak line says it.
COUNTED_BY = {"system": "by the system", "process": "inside the process"}


class Samples:
    """The probe's lines: (minutes since the first sample, private MB, handles, threads, GDI
    objects, USER objects), each count None where the probe could not count it, and how it
    counts each of handles, GDI and USER objects (`counted`: "handles", "gdi", "user" to the
    probe's word)."""

    def __init__(self, stream, path):
        self.rows = []
        self.counted = {}
        self.thread = threading.Thread(target=self._read, args=(stream, path), daemon=True)
        self.thread.start()

    def _read(self, stream, path):
        with open(path, "w") as kept:
            for raw in stream:
                parts = raw.decode("ascii", "replace").split()
                if len(parts) == 7 and parts[0] == "counting":
                    self.counted = dict(zip(parts[1::2], parts[2::2]))
                    kept.write(" ".join(parts) + "\n")
                    continue
                if len(parts) != 7 or parts[0] != "sample":
                    continue
                milliseconds, private, handles, threads, gdi, user = parts[1:]
                row = (int(milliseconds) / 60000.0, int(private) / 1048576.0, count(handles),
                       int(threads), count(gdi), count(user))
                self.rows.append(row)
                shown = ["-" if value is None else str(value) for value in row[2:]]
                kept.write("%.2f min  %.2f MB  %s handles  %s threads  %s GDI  %s USER\n" %
                           (row[0], row[1], *shown))
                kept.flush()


def slope_per_hour(points):
    """Least-squares slope of (minutes, value) points, per hour; 0 with fewer than two."""
    if len(points) < 2:
        return 0.0
    n = len(points)
    mean_x = sum(x for x, _ in points) / n
    mean_y = sum(y for _, y in points) / n
    spread = sum((x - mean_x) ** 2 for x, _ in points)
    if spread == 0:
        return 0.0
    return 60.0 * sum((x - mean_x) * (y - mean_y) for x, y in points) / spread


def warm_up_minutes(minutes):
    """The first minutes fill the app registry and the caches: growth counts after them."""
    return min(5, max(1, minutes // 5))


# The counts judged for growth: (name in the soak line, index in a sample row, the probe's
# name in its "counting" line).
COUNTS = [("handles", 2, "handles"), ("GDI objects", 4, "gdi"), ("USER objects", 5, "user")]


def judge_growth(rows, warm_up, counted):
    """The growth after `warm_up` minutes of sample rows: (figures for the soak line,
    problems, names of what was judged). `counted` is Samples.counted, how the probe counted.
    A count that some sample lacks is reported as not counted, never judged."""
    later = [row for row in rows if row[0] >= warm_up]
    problems = []
    if len(later) < 2:
        problems.append("%d samples after the %d-minute warm-up" % (len(later), warm_up))
    memory = slope_per_hour([(row[0], row[1]) for row in later])
    figures = ["memory %+.1f MB/h" % memory]
    judged = ["memory"]
    if memory > MEMORY_LIMIT_MB_PER_HOUR:
        problems.append("memory keeps growing (limit +%.1f MB/h)" % MEMORY_LIMIT_MB_PER_HOUR)
    for name, index, probe_name in COUNTS:
        how = COUNTED_BY.get(counted.get(probe_name))
        if not later or not how or any(row[index] is None for row in later):
            figures.append("%s not counted here" % name)
            continue
        growth = slope_per_hour([(row[0], row[index]) for row in later])
        figures.append("%s %+.0f/h (%s)" % (name, growth, how))
        judged.append(name)
        if growth > COUNT_LIMIT_PER_HOUR:
            problems.append("%s keep growing (limit +%d/h)" % (name, COUNT_LIMIT_PER_HOUR))
    return figures, problems, judged


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bundle", required=True)
    parser.add_argument("--probe", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--minutes", type=int, default=30)
    arguments = parser.parse_args()
    if arguments.minutes < 3:
        parser.error("--minutes must be at least 3: growth is measured after a warm-up minute")
    e2e.BUNDLE = os.path.abspath(arguments.bundle)
    probe = os.path.abspath(arguments.probe)
    out = os.path.abspath(arguments.out)
    os.makedirs(out, exist_ok=True)
    warm_up = warm_up_minutes(arguments.minutes)

    script = generate(arguments.minutes * 60)
    with open(os.path.join(out, "script.txt"), "w", encoding="utf-8") as f:
        f.write("\n".join(script.lines) + "\n")
    print("soak: %d min, %d requests in %s" % (arguments.minutes, script.requests,
                                               os.path.join(out, "script.txt")), flush=True)

    sandbox = e2e.Sandbox()
    try:
        sandbox.write_script(script.lines)
        with open(os.path.join(e2e.ROOT, "host", "demo", "google-services-desktop.json"),
                  encoding="utf-8") as f:
            sandbox.write_work_file("google-services-desktop.json", f.read())
        started = time.monotonic()
        app = sandbox.start()
        sampler = subprocess.Popen(
            [e2e.WINE_ENV, "run", probe, "tilborn_app.exe", str(SAMPLE_MILLISECONDS)],
            env=sandbox.env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
            stderr=subprocess.DEVNULL)
        transcript = Transcript(app.stdout, os.path.join(out, "transcript.txt"))
        errors = copy_stream(app.stderr, os.path.join(out, "stderr.txt"))
        samples = Samples(sampler.stdout, os.path.join(out, "samples.txt"))
        timeout = arguments.minutes * 90 + 300
        try:
            code = app.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            code = None
            sandbox.close()  # ends every process of the sandbox's Wine prefix
            app.wait()
        sampler.wait(timeout=60)
        elapsed = (time.monotonic() - started) / 60.0
        for thread in (transcript.thread, errors, samples.thread):
            thread.join(timeout=60)
    finally:
        sandbox.close()

    figures, growth_problems, judged = judge_growth(samples.rows, warm_up, samples.counted)
    threads = max((row[3] for row in samples.rows), default=0)
    unanswered = script.requests - transcript.replies
    problems = []
    if code is None:
        problems.append("still running after %d s" % timeout)
    elif code != 0:
        problems.append("exit code %d" % code)
    if unanswered:
        problems.append("%d requests unanswered" % unanswered)
    if transcript.failures:
        problems.append("%d mismatch, noreply or error lines, first: %s" %
                        (len(transcript.failures), transcript.failures[0]))
    problems += growth_problems
    answered = "all answered" if unanswered == 0 else "%d unanswered" % unanswered
    print("soak: %d min, %d requests, %s, %s, threads max %d" %
          (round(elapsed), script.requests, answered, ", ".join(figures), threads))
    if problems:
        print("soak: FAIL: " + "; ".join(problems) + " (details in %s)" % out)
        return 1
    unjudged = [name for name, _, _ in COUNTS if name not in judged]
    print("soak: pass: every request answered as expected; %s did not keep growing%s" %
          (", ".join(judged), "; not counted: " + ", ".join(unjudged) if unjudged else ""))
    return 0


if __name__ == "__main__":
    sys.exit(main())

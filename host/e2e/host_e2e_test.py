#!/usr/bin/env python3
"""End-to-end tests of tilborn_app.exe: the real bundle under Wine, started as a user would.

Usage: host_e2e_test.py --bundle DIR --probe window_probe.exe --hostile hostile_messages.exe
                        [unittest arguments]
       host_e2e_test.py --list-cases   (the test classes, one a line; the build runs each apart)

Every test gets its own copy of the bundle, its own working directory and its own Wine
prefix: the prefix shares drive C with the project's prefix but has its own registry, in
which the local application-data folder (where heartbeat files go) points into the test's
temporary folder and the DPI can be set.
"""

import argparse
import datetime
import json
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import heartbeat_file  # noqa: E402
import standard_codec as codec  # noqa: E402
import wine_prefix  # noqa: E402
from standard_codec import Int32, Options, Response  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
WINE_ENV = os.path.join(ROOT, "scripts", "wine-env.sh")
BUNDLE = None  # set from the command line
PROBE = None
HOSTILE = None

CORE = "dev.flutter.pigeon.firebase_core_platform_interface.FirebaseCoreHostApi."
APP = "dev.flutter.pigeon.firebase_core_platform_interface.FirebaseAppHostApi."
INITIALIZE_APP = CORE + "initializeApp"
INITIALIZE_CORE = CORE + "initializeCore"
OPTIONS_FROM_RESOURCE = CORE + "optionsFromResource"
SET_DATA_COLLECTION = APP + "setAutomaticDataCollectionEnabled"
SET_RESOURCE_MANAGEMENT = APP + "setAutomaticResourceManagementEnabled"
DELETE = APP + "delete"

TITLE = "Сериал Тилборн"
AGENT = ("fire-cpp/13.9.0 fire-cpp-arch/x86_64 fire-cpp-buildsrc/github_action_built "
         "fire-cpp-os/windows fire-cpp-stl/MD flutter-fire-core/4.13.0")
RUN_TIMEOUT = 120


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


class Sandbox:
    """A copy of the bundle, a working directory and a Wine prefix of one test."""

    def __init__(self, dpi=None):
        self.folder = tempfile.mkdtemp(prefix="tilborn-e2e-")
        self.bundle = os.path.join(self.folder, "bundle")
        self.work = os.path.join(self.folder, "work")
        self.local_app_data = os.path.join(self.folder, "LocalAppData")
        self.prefix = os.path.join(self.folder, "prefix")
        self.env = wine_prefix.environment(self.prefix)
        try:
            self._prepare(dpi)
        except BaseException:
            self.close()
            raise

    def _prepare(self, dpi):
        shutil.copytree(BUNDLE, self.bundle)
        os.makedirs(self.work)
        os.makedirs(self.local_app_data)
        wine_prefix.make(self.prefix, dpi)
        wine_prefix.start(self.prefix)
        self.registry("HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\"
                      "User Shell Folders", "Local AppData", "REG_EXPAND_SZ",
                      windows_path(self.local_app_data))

    def registry(self, key, name, kind, data):
        subprocess.run([WINE_ENV, "run", "reg", "add", key, "/v", name, "/t", kind, "/d", data,
                        "/f"], env=self.env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, check=True, timeout=RUN_TIMEOUT)

    def write_script(self, lines):
        with open(os.path.join(self.bundle, "data", "app.so"), "w", encoding="utf-8") as out:
            out.write("\n".join(lines) + "\n")

    def write_work_file(self, name, text):
        with open(os.path.join(self.work, name), "w", encoding="utf-8") as out:
            out.write(text)

    def start(self, arguments=(), merge_errors=False, cwd=None, env=None):
        return subprocess.Popen([WINE_ENV, "run", os.path.join(self.bundle, "tilborn_app.exe")] +
                                list(arguments), cwd=cwd or self.work,
                                env=dict(self.env, **(env or {})), stdin=subprocess.DEVNULL,
                                stdout=subprocess.PIPE,
                                stderr=subprocess.STDOUT if merge_errors else subprocess.PIPE)

    def run(self, arguments=(), merge_errors=False, cwd=None, env=None):
        """(exit code, standard output lines, standard error text) of one run to its end, in
        the working directory (or cwd) with env added to the environment; with merge_errors,
        standard error goes into standard output, as a terminal shows both."""
        process = self.start(arguments, merge_errors, cwd, env)
        out, err = process.communicate(timeout=RUN_TIMEOUT)
        # Text written in the C runtime's text mode ends its lines with "\r\n".
        return (process.returncode, out.decode("utf-8").splitlines(),
                (err or b"").decode("utf-8", "replace").replace("\r\n", "\n"))

    def probe(self, *arguments, **popen):
        return subprocess.Popen([WINE_ENV, "run", PROBE] + list(arguments), env=self.env,
                                stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL, **popen)

    def hostile(self, *arguments):
        """(exit code, standard output lines) of hostile_messages run to its end."""
        done = subprocess.run([WINE_ENV, "run", HOSTILE] + list(arguments), env=self.env,
                              stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL, timeout=RUN_TIMEOUT)
        return done.returncode, done.stdout.decode("utf-8").splitlines()

    def heartbeat_files(self):
        folder = os.path.join(self.local_app_data, "firebase-heartbeat")
        if not os.path.isdir(folder):
            return {}
        result = {}
        for name in sorted(os.listdir(folder)):
            with open(os.path.join(folder, name), "rb") as f:
                result[name] = f.read()
        return result

    def close(self):
        wine_prefix.stop(self.prefix)
        shutil.rmtree(self.folder, ignore_errors=True)


def send(channel, value):
    """A script step that sends one value; None sends the empty (null) message."""
    return "send %s %s" % (channel, "-" if value is None else "hex:" + codec.encode(value).hex())


def reply(channel, value):
    """The transcript line of a reply holding one value."""
    return "peer: reply %s %s" % (channel, codec.encode(value).hex())


class SandboxTest(unittest.TestCase):
    dpi = None

    def setUp(self):
        self.sandbox = Sandbox(self.dpi)
        self.addCleanup(self.sandbox.close)


class FirebaseRequestsTest(SandboxTest):
    # A configuration file without an API key and without a database URL.
    CONFIG = json.dumps({
        "project_info": {"project_number": "123456789012", "project_id": "e2e-project",
                         "storage_bucket": "e2e-project.invalid"},
        "client": [{"client_info": {"mobilesdk_app_id": "1:123456789012:android:e2e",
                                    "android_client_info": {"package_name": "com.example.e2e"}},
                    "unknown_key": [1, 2, 3]}],
        "configuration_version": "1",
    })

    def test_every_request_is_answered_in_order_with_the_log_between(self):
        complete = Options("key-complete", "1:1:android:complete", "111", "proj-complete",
                           database_url="", storage_bucket="bucket-complete", tracking_id="UA-1",
                           extra_option_4="x", extra_option_13="y")
        complete_reply = Response("complete", Options(
            "key-complete", "1:1:android:complete", "111", "proj-complete",
            storage_bucket="bucket-complete"))
        default_reply = Response("__FIRAPP_DEFAULT", Options(
            "key-default", "1:123456789012:android:e2e", "", "e2e-project"))
        missing = "App ID, API key, and Project ID must be specified in App options."
        file_warnings = ["WARNING: Database URL not set in the Firebase config.",
                         "WARNING: API key not set in the Firebase config."]
        self.sandbox.write_work_file("google-services-desktop.json", self.CONFIG)
        self.sandbox.write_script([
            send(INITIALIZE_CORE, None),
            send(INITIALIZE_APP, ["complete", complete]),
            send(INITIALIZE_APP, ["__FIRAPP_DEFAULT", Options(api_key="key-default")]),
            send(INITIALIZE_APP, ["incomplete", Options(app_id="1:2:android:x", project_id="p")]),
            send(INITIALIZE_APP, ["complete", Options("other", "other", "other", "other")]),
            send(SET_DATA_COLLECTION, ["complete", True]),
            send(SET_RESOURCE_MANAGEMENT, ["no such app", False]),
            send(DELETE, ["complete"]),
            send(INITIALIZE_CORE, None),
            send(OPTIONS_FROM_RESOURCE, None),
            send(INITIALIZE_APP, [Int32(7), Options()]),
            send(SET_DATA_COLLECTION, ["complete", Int32(1)]),
            "send %s hex:81" % INITIALIZE_APP,  # an options record without its body
            "wait 3000",  # the heartbeat workers write meanwhile
            "quit",
        ])
        day_before = datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%d")
        code, out, err = self.sandbox.run()
        day_after = datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%d")

        self.assertEqual(code, 0, err)
        expected = [
            "peer: args []",
            reply(INITIALIZE_CORE, [[]]),
            reply(INITIALIZE_APP, [complete_reply]),
            *file_warnings,
            reply(INITIALIZE_APP, [default_reply]),
            *file_warnings,
            "ERROR: " + missing,
            reply(INITIALIZE_APP, ["invalid-options", missing, None]),
            "ERROR: App complete already created, options will not be applied.",
            reply(INITIALIZE_APP, [complete_reply]),
            reply(SET_DATA_COLLECTION, [None]),
            reply(SET_RESOURCE_MANAGEMENT, [None]),
            reply(DELETE, [None]),
            reply(INITIALIZE_CORE, [[complete_reply, default_reply]]),
            *file_warnings,
            reply(OPTIONS_FROM_RESOURCE, [Options(
                "", "1:123456789012:android:e2e", "123456789012", "e2e-project",
                storage_bucket="e2e-project.invalid")]),
            reply(INITIALIZE_APP, ["bad variant access", "Error", None]),
            reply(SET_DATA_COLLECTION, ["bad variant access", "Error", None]),
            "peer: reply %s -" % INITIALIZE_APP,
        ]
        self.assertEqual(out, expected, "\nstandard error:\n" + err)
        self.assertIn("Unable to decode message on channel %s\n" % INITIALIZE_APP, err)

        files = self.sandbox.heartbeat_files()
        self.assertEqual(sorted(files), ["heartbeats-__FIRAPP_DEFAULT", "heartbeats-complete"])
        for name, data in files.items():
            with self.subTest(file=name):
                last, agents = heartbeat_file.read(data)
                self.assertIn(last, (day_before, day_after))
                self.assertEqual(agents, [(AGENT, [last])])

    def test_an_app_with_a_long_name_keeps_its_heartbeats(self):
        """A name longer than a file name may be gets a shortened file: its beginning and a
        digest of the whole name."""
        name = ("Lorem ipsum dolor sit amet consectetur adipiscing elit sed do eiusmod tempor "
                "incididunt ut labore et dolore magna aliqua Ut enim ad minim veniam quis nostrud "
                "exercitation ullamco laboris nisi ut aliquip ex ea commodo consequat Duis aute "
                "irure dolor in reprehenderit in voluptate velit esse cillum dolore eu fugiat "
                "nulla pariatur Excepteur sint occaecat cupidatat non proident sunt in culpa")
        self.assertGreater(len(name), 370)
        options = Options("key-long", "1:1:android:long", "111", "proj-long")
        self.sandbox.write_script([send(INITIALIZE_APP, [name, options]), "wait 3000", "quit"])
        day_before = datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%d")
        code, out, err = self.sandbox.run()
        day_after = datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%d")

        self.assertEqual(code, 0, err)
        self.assertEqual(out, ["peer: args []",
                               reply(INITIALIZE_APP, [Response(name, options)])], err)
        files = self.sandbox.heartbeat_files()
        self.assertEqual(sorted(files), [heartbeat_file.windows_file_name(name)])
        [(file_name, data)] = files.items()
        self.assertTrue(file_name.startswith("heartbeats-Lorem ipsum dolor"), file_name)
        self.assertEqual(len(file_name), 255)
        last, agents = heartbeat_file.read(data)
        self.assertIn(last, (day_before, day_after))
        self.assertEqual(agents, [(AGENT, [last])])

    def test_client_wrapper_errors_stand_among_the_replies_in_step_order(self):
        """Standard error and output in one stream, as a terminal or scripts/play.sh shows them:
        each "Unable to decode" line comes after the replies to earlier steps."""
        undecodable = [("%s hex:81" % INITIALIZE_APP, INITIALIZE_APP),
                       ("%s hex:0c0181" % DELETE, DELETE)]
        script = [send(INITIALIZE_CORE, None)]
        expected = ["peer: args []", reply(INITIALIZE_CORE, [[]])]
        for step, channel in undecodable:
            script += ["send " + step, send(INITIALIZE_CORE, None)]
            expected += ["Unable to decode message on channel " + channel,
                         "peer: reply %s -" % channel, reply(INITIALIZE_CORE, [[]])]
        self.sandbox.write_script(script + ["quit"])
        code, out, _ = self.sandbox.run(merge_errors=True)
        self.assertEqual(code, 0, out)
        self.assertEqual(out, expected)


class ArgumentsTest(SandboxTest):
    def test_arguments_reach_the_peer_as_utf8(self):
        arguments = ["Сериал Тилборн", "two words", "", "plain", "ё"]
        self.sandbox.write_script(["quit"])
        code, out, err = self.sandbox.run(arguments)
        self.assertEqual(code, 0, err)
        self.assertTrue(out and out[0].startswith("peer: args "), out)
        self.assertEqual(json.loads(out[0][len("peer: args "):]), arguments)

    def test_no_arguments_give_an_empty_list(self):
        self.sandbox.write_script(["quit"])
        code, out, err = self.sandbox.run()
        self.assertEqual(code, 0, err)
        self.assertEqual(out, ["peer: args []"])


class DemoScriptTest(SandboxTest):
    def assert_demo_passed(self, code, out, err):
        """The run ended with 0 and the demo's five sends were answered and met every expect."""
        self.assertEqual(code, 0, err)
        peer = [line for line in out if line.startswith("peer: ")]
        self.assertEqual(len([line for line in peer if line.startswith("peer: reply ")]), 5, out)
        self.assertEqual(
            [line for line in peer if line.split(" ")[1] in ("mismatch", "noreply", "error")], [],
            out)

    def test_the_demo_meets_its_own_expectations(self):
        """The shipped demo script, with the sample configuration beside it, as make run plays it."""
        with open(os.path.join(self.sandbox.bundle, "data", "app.so"), encoding="utf-8") as f:
            script = f.read().splitlines()
        with open(os.path.join(ROOT, "host", "demo", "google-services-desktop.json"),
                  encoding="utf-8") as f:
            self.sandbox.write_work_file("google-services-desktop.json", f.read())
        self.sandbox.write_script(script + ["quit"])
        code, out, err = self.sandbox.run()
        self.assert_demo_passed(code, out, err)

    def test_the_demo_passes_in_the_install_folder_as_the_shortcut_starts_it(self):
        """The bundle's own sample configuration, found from its folder as the working folder,
        with the demo played through TILBORN_PEER_SCRIPT and the bundle left as it is."""
        app_so = os.path.join(self.sandbox.bundle, "data", "app.so")
        with open(app_so, "rb") as f:
            shipped = f.read()
        script = os.path.join(self.sandbox.folder, "demo.txt")
        with open(script, "wb") as out:
            out.write(shipped + b"\nquit\n")
        code, out, err = self.sandbox.run(cwd=self.sandbox.bundle,
                                          env={"TILBORN_PEER_SCRIPT": windows_path(script)})
        self.assert_demo_passed(code, out, err)
        self.assertIn("heartbeats-__FIRAPP_DEFAULT", self.sandbox.heartbeat_files())
        with open(app_so, "rb") as f:
            self.assertEqual(f.read(), shipped)


class PeerScriptVariableTest(SandboxTest):
    """TILBORN_PEER_SCRIPT names the script in place of data/app.so; TILBORN_PEER_STEPS=1 adds
    each step's line to standard error."""

    def setUp(self):
        super().setUp()
        # What the bundle would play: a step that the named scripts do not have.
        self.sandbox.write_script([send("tilborn.standin/FvpPluginCApi", None), "quit"])

    def test_a_named_script_plays_in_place_of_the_bundles_with_the_arguments(self):
        self.sandbox.write_work_file("mine.txt", "send %s -\nquit\n" % INITIALIZE_CORE)
        cases = [("relative to the working folder", "mine.txt"),
                 ("absolute", windows_path(os.path.join(self.sandbox.work, "mine.txt")))]
        for name, path in cases:
            with self.subTest(name):
                code, out, err = self.sandbox.run(["--verbose", "два"],
                                                  env={"TILBORN_PEER_SCRIPT": path})
                self.assertEqual(code, 0, err)
                self.assertEqual(out, ['peer: args ["--verbose","два"]',
                                       reply(INITIALIZE_CORE, [[]])])

    def test_an_unreadable_named_script_fails_as_a_missing_application_library_does(self):
        code, out, err = self.sandbox.run(env={"TILBORN_PEER_SCRIPT": "no such script.txt"})
        self.assertEqual(code, 1, err)
        self.assertEqual(out, [])
        self.assertEqual(err.splitlines()[:2], [
            "The peer script named by TILBORN_PEER_SCRIPT cannot be read: no such script.txt",
            "Failed to create view controller."])

    def test_step_lines_stand_in_step_order_and_leave_the_transcript_as_it_is(self):
        self.sandbox.write_work_file("mine.txt", "\n".join([
            "send %s hex:81" % INITIALIZE_APP,
            "expect -",
            send(INITIALIZE_CORE, None),
            "expect [[1]]",
            # A channel of the stand-ins without its first part: nothing handles it.
            "send standin/FvpPluginCApi -",
            "wait 10",
            "bogus",
            "quit",
        ]) + "\n")
        plain = self.sandbox.run(merge_errors=True, env={"TILBORN_PEER_SCRIPT": "mine.txt"})
        code, out, _ = self.sandbox.run(merge_errors=True, env={"TILBORN_PEER_SCRIPT": "mine.txt",
                                                                "TILBORN_PEER_STEPS": "1"})
        self.assertEqual(code, 0, out)
        out = [line.rstrip("\r") for line in out]
        self.assertEqual([line for line in out if not line.startswith("peer-step: ")],
                         [line.rstrip("\r") for line in plain[1]])
        self.assertEqual(out, [
            "peer: args []",
            "peer-step: line 1: send %s hex:81  (bytes that are no message)" % INITIALIZE_APP,
            "Unable to decode message on channel " + INITIALIZE_APP,
            "peer: reply %s -" % INITIALIZE_APP,
            "peer-step:   reply -",
            "peer-step: line 2: expect held",
            "peer-step: line 3: send %s -" % INITIALIZE_CORE,
            reply(INITIALIZE_CORE, [[]]),
            "peer-step:   reply [[]]",
            "peer: mismatch 4 got [[]] want [[1]]",
            "peer-step: line 4: expect FAILED: got [[]] want [[1]]",
            "peer-step: line 5: send standin/FvpPluginCApi -",
            "Nothing handles channel standin/FvpPluginCApi: the reply is empty",
            "peer: reply standin/FvpPluginCApi -",
            "peer-step:   reply -  (nothing handles this channel)",
            "peer-step: line 6: wait 10 ms",
            "peer: error 7 unknown step: bogus",
            "peer-step: line 7: error: unknown step: bogus",
            "peer-step: line 8: quit",
        ])


class MissingApplicationLibraryTest(SandboxTest):
    def test_exits_with_1_and_shows_no_window(self):
        os.remove(os.path.join(self.sandbox.bundle, "data", "app.so"))
        report = os.path.join(self.sandbox.folder, "window.txt")
        watcher = self.sandbox.probe("watch", "5000", windows_path(report))
        code, out, err = self.sandbox.run()
        self.assertEqual(watcher.wait(timeout=RUN_TIMEOUT), 0)
        self.assertEqual(code, 1, err)
        self.assertIn("Failed to create view controller.", err)
        self.assertEqual(out, [])
        with open(report) as f:
            self.assertEqual(f.read(), "none\n")


class OutputLines:
    """The lines a running program writes to a pipe, read as they come."""

    def __init__(self, pipe):
        self.lines = []
        self.changed = threading.Condition()
        self.reader = threading.Thread(target=self._read, args=(pipe,), daemon=True)
        self.reader.start()

    def _read(self, pipe):
        for raw in pipe:
            with self.changed:
                self.lines.append(raw.decode("utf-8").rstrip("\r\n"))
                self.changed.notify_all()

    def count(self, prefix):
        with self.changed:
            return len([line for line in self.lines if line.startswith(prefix)])

    def wait_for(self, prefix, count, timeout):
        """Whether `count` lines starting with `prefix` came within `timeout` seconds."""
        with self.changed:
            return self.changed.wait_for(
                lambda: len([line for line in self.lines if line.startswith(prefix)]) >= count,
                timeout)

    def finish(self):
        self.reader.join(timeout=RUN_TIMEOUT)
        return list(self.lines)


class HostileMessagesTest(SandboxTest):
    """Another program sends and posts to the window what only the system should send, with
    parameters no system would give."""

    def test_the_host_keeps_its_window_and_answers_on(self):
        script = [send(INITIALIZE_CORE, None)]
        for _ in range(400):
            script += ["wait 250", send(INITIALIZE_CORE, None)]
        self.sandbox.write_script(script + ["quit"])
        answered = reply(INITIALIZE_CORE, [[]])
        app = self.sandbox.start()
        out = OutputLines(app.stdout)
        try:
            code, report = self.sandbox.hostile("send", "60000")
            self.assertEqual(code, 0, report)
            replies_then = out.count(answered)
            # The peer's later steps are queued behind what was posted meanwhile.
            self.assertTrue(out.wait_for(answered, replies_then + 3, 60), out.lines)
            _, bounds = self.sandbox.hostile("bounds")
            closer = self.sandbox.probe("close", "10000")
            self.assertEqual(closer.wait(timeout=RUN_TIMEOUT), 0)
            self.assertEqual(app.wait(timeout=RUN_TIMEOUT), 0)
        finally:
            if app.poll() is None:
                app.kill()
            app.wait()
        lines = out.finish()

        self.assertTrue(report and report[0].startswith("before "), report)
        self.assertEqual(bounds, ["bounds " + report[0][len("before "):]], "the window moved")
        for line in report[1:]:
            with self.subTest(line):
                if " sent " in line:
                    self.assertTrue(line.endswith(" answered"))
                else:
                    self.assertTrue(line.endswith((" posted", " refused")))
        self.assertIn("WM_DPICHANGED sent with a pointer here answered", report)
        self.assertIn("WM_DPICHANGED posted with 0x10 posted", report)
        self.assertIn("WM_NCCREATE sent to the window answered", report)
        self.assertEqual(lines[0], "peer: args []")
        self.assertEqual(set(lines[1:]), {answered}, lines)


class WindowTestBase(SandboxTest):
    expected_outer = None

    def test_window_title_and_outer_size(self):
        self.sandbox.write_script(["wait 60000"])
        app = self.sandbox.start()
        report = os.path.join(self.sandbox.folder, "window.txt")
        watcher = self.sandbox.probe("watch", "60000", windows_path(report))
        watched = watcher.wait(timeout=RUN_TIMEOUT)
        closer = self.sandbox.probe("close", "10000")
        self.assertEqual(closer.wait(timeout=RUN_TIMEOUT), 0)
        out, err = app.communicate(timeout=RUN_TIMEOUT)
        self.assertEqual(watched, 0)
        with open(report) as f:
            lines = f.read().splitlines()
        self.assertEqual(lines, ["title " + TITLE.encode("utf-8").hex(),
                                 "outer %d %d" % self.expected_outer])
        self.assertEqual(app.returncode, 0, err.decode("utf-8", "replace"))


class WindowAt96DpiTest(WindowTestBase):
    dpi = 96
    expected_outer = (1180, 700)


class WindowAt144DpiTest(WindowTestBase):
    dpi = 144
    expected_outer = (1770, 1050)


del WindowTestBase  # only its two variants run


def cases():
    """The names of the test classes that run, in the order they stand in this file."""
    loader = unittest.TestLoader()
    return [name for name, value in globals().items()
            if isinstance(value, type) and issubclass(value, unittest.TestCase)
            and loader.getTestCaseNames(value)]


def main():
    global BUNDLE, PROBE, HOSTILE
    if sys.argv[1:] == ["--list-cases"]:
        print("\n".join(cases()))
        return
    parser = argparse.ArgumentParser()
    parser.add_argument("--bundle", required=True)
    parser.add_argument("--probe", required=True)
    parser.add_argument("--hostile", required=True)
    options, rest = parser.parse_known_args()
    BUNDLE = os.path.abspath(options.bundle)
    PROBE = os.path.abspath(options.probe)
    HOSTILE = os.path.abspath(options.hostile)
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()

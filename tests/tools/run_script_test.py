#!/usr/bin/env python3
"""scripts/run.sh on the demo yard: the demo service on a port the system gives
names its address on its first line and answers there; with no service
configured, run.sh starts it, starts the program pointed at it in a home of
its own with a single-instance port of its own, prints the logins, says at
once when the service ends first and leaves the program running, and leaves
no process behind however the run ends; with a service configured it starts
the program alone. The program here is a stand-in that writes down what it
was given (run.sh's QV_RUN_PROGRAM), and nothing is built (QV_RUN_SKIP_BUILD).

usage: run_script_test.py --service PATH --build-dir DIR [unittest arguments]"""

import argparse
import json
import os
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.request

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
RUN_SH = os.path.join(ROOT, "scripts", "run.sh")
SERVICE = ""
BUILD_DIR = ""
DEFAULT_URL = "https://localhost:5050"
ADDRESS = re.compile(r"^http://127\.0\.0\.1:(\d+)$")

# The program run.sh starts: it writes down its arguments, its environment,
# what the service at QV_API_BASE_URL answers and its fellow children of
# run.sh, then exits, kills itself, waits to be stopped, or waits until the
# file FAKE_RECORD.end appears and then exits (FAKE_MODE).
FAKE_PROGRAM = r'''
import json, os, signal, sys, time, urllib.request

def stat(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[1]), fields[19]  # ppid, start time

record = {"argv": sys.argv[1:], "pid": os.getpid(), "start": stat(os.getpid())[1],
          "env": {k: v for k, v in os.environ.items() if k.startswith(("QV_", "XDG_")) or k in ("HOME", "DISPLAY")}}
# Only this computer's 127.0.0.1 is ever asked.
if os.environ.get("FAKE_FETCH") and os.environ.get("QV_API_BASE_URL", "").startswith("http://127.0.0.1:"):
    try:
        with urllib.request.urlopen(os.environ["QV_API_BASE_URL"] + "/empresa/logada", timeout=30) as answer:
            record["answer"] = [answer.status, json.loads(answer.read())]
    except OSError as error:
        record["answer"] = [0, str(error)]
record["fellows"] = []
for name in os.listdir("/proc"):
    if name.isdigit() and int(name) != os.getpid():
        try:
            ppid, start = stat(int(name))
            with open("/proc/%s/cmdline" % name, "rb") as f:
                comm = os.path.basename(f.read().split(b"\0")[0].decode())
        except OSError:
            continue
        if ppid == os.getppid():
            record["fellows"].append({"pid": int(name), "start": start, "comm": comm})
with open(os.environ["FAKE_RECORD"] + ".part", "w") as f:
    json.dump(record, f)
os.rename(os.environ["FAKE_RECORD"] + ".part", os.environ["FAKE_RECORD"])
mode = os.environ.get("FAKE_MODE", "exit")
if mode == "kill":
    os.kill(os.getpid(), signal.SIGKILL)
if mode == "wait":
    while True:
        time.sleep(3600)
if mode == "until":
    while not os.path.exists(os.environ["FAKE_RECORD"] + ".end"):
        time.sleep(0.05)
sys.exit(int(os.environ.get("FAKE_STATUS", "0")))
'''


def still_running(pid, start):
    try:
        with open("/proc/%d/stat" % pid) as f:
            fields = f.read().rsplit(")", 1)[1].split()
    except OSError:
        return False
    return fields[19] == start and fields[0] != "Z"


def wait_until(condition, what, timeout=60):
    deadline = time.monotonic() + timeout
    while not condition():
        if time.monotonic() > deadline:
            raise AssertionError("timed out waiting for " + what)
        time.sleep(0.05)


class DemoServiceTest(unittest.TestCase):
    def test_on_port_zero_it_names_its_address_first_and_answers_there(self):
        service = subprocess.Popen([SERVICE, "0"], stdout=subprocess.PIPE, stderr=subprocess.PIPE, bufsize=0)
        self.addCleanup(service.communicate)
        self.addCleanup(service.kill)
        lines = []

        def line():
            ready, _, _ = select.select([service.stdout], [], [], 60)
            self.assertTrue(ready, "no line from the service; so far: %r" % lines)
            text = service.stdout.readline().decode().rstrip("\n")
            if not text:
                self.fail("the service ended: %r %r" % (lines, service.stderr.read()))
            lines.append(text)
            return text

        first = line()
        match = ADDRESS.match(first)
        self.assertTrue(match, "first line: %r" % first)
        self.assertNotEqual(int(match.group(1)), 0)
        while line() != "each request it answers follows:":
            pass
        with urllib.request.urlopen(first + "/empresa/logada", timeout=30) as answer:
            self.assertEqual(answer.status, 200)
            self.assertEqual(json.loads(answer.read())["nome"], "Sucatas Modelo")
        # Its log of requests is written out line by line, while it runs.
        self.assertEqual(line(), "GET /empresa/logada")


class RunScriptTest(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.mkdtemp(prefix="qv-run-script-")
        self.addCleanup(shutil.rmtree, self.scratch, True)
        self.home = os.path.join(self.scratch, "home")
        self.tmp = os.path.join(self.scratch, "tmp")
        os.makedirs(self.home)
        os.makedirs(self.tmp)
        self.program = os.path.join(self.scratch, "program")
        with open(self.program, "w") as f:
            f.write("#!" + sys.executable + "\n" + FAKE_PROGRAM)
        os.chmod(self.program, 0o755)
        self.record = os.path.join(self.scratch, "record.json")

    def build_dir(self, cached_url):
        folder = tempfile.mkdtemp(prefix="build-", dir=self.scratch)
        with open(os.path.join(folder, "CMakeCache.txt"), "w") as f:
            f.write("QV_API_BASE_URL:STRING=%s\nQV_BUILD_DEMO:BOOL=ON\n" % cached_url)
        # No target: a build asked for in spite of QV_RUN_SKIP_BUILD stops at once.
        open(os.path.join(folder, "build.ninja"), "w").close()
        os.makedirs(os.path.join(folder, "demo"))
        os.symlink(SERVICE, os.path.join(folder, "demo", "qv_stand_in_service"))
        return folder

    def environment(self, cached_url=DEFAULT_URL, env_url=None, **extra):
        # Nothing of the caller's run reaches the script: a QV_JOBS or a
        # QV_BUILD_TYPE of the one running the suite (scripts/test_busy.sh sets
        # QV_JOBS) would be repeated in the command it prints.
        env = {k: v for k, v in os.environ.items()
               if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "QV_API_BASE_URL",
                            "QV_SINGLE_INSTANCE_PORT", "QV_DEMO_KEEP", "QV_JOBS", "QV_BUILD_TYPE",
                            "QV_BUILD_DIR") and not k.startswith("XDG_")}
        env.update(HOME=self.home, TMPDIR=self.tmp, QT_QPA_PLATFORM="offscreen", QV_RUN_SKIP_BUILD="1",
                   QV_RUN_PROGRAM=self.program, QV_BUILD_DIR=self.build_dir(cached_url),
                   FAKE_RECORD=self.record, FAKE_FETCH="1")
        if env_url is not None:
            env["QV_API_BASE_URL"] = env_url
        env.update(extra)
        return env

    def start(self, env, *arguments):
        if os.path.exists(self.record):
            os.remove(self.record)
        run = subprocess.Popen(["bash", RUN_SH, *arguments], env=env, stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE, start_new_session=True)
        self.addCleanup(lambda: run.poll() is None and os.killpg(run.pid, signal.SIGKILL))
        return run

    def finish(self, run):
        out, err = run.communicate(timeout=120)
        return run.returncode, out.decode(), err.decode()

    def recorded(self):
        with open(self.record) as f:
            return json.load(f)

    def assert_nothing_left(self, record, out, err):
        left = [f for f in record["fellows"] + [{"pid": record["pid"], "start": record["start"], "comm": "program"}]
                if still_running(f["pid"], f["start"])]
        self.assertEqual(left, [], out + err)
        self.assertEqual(os.listdir(self.tmp), [], "the demo's home is removed")

    def assert_on_the_demo_yard(self, record, out):
        env = record["env"]
        address = out.split("demo yard at ", 1)[1].split()[0]
        self.assertTrue(ADDRESS.match(address), out)
        self.assertEqual(env["QV_API_BASE_URL"], address)
        self.assertEqual(record["answer"][0], 200, record["answer"])
        self.assertEqual(record["answer"][1]["nome"], "Sucatas Modelo")
        # A fresh home of its own: the four folders under one temporary one.
        home = env["HOME"]
        self.assertTrue(home.startswith(self.tmp + os.sep), home)
        self.assertEqual((env["XDG_CONFIG_HOME"], env["XDG_DATA_HOME"], env["XDG_CACHE_HOME"]),
                         (home + "/.config", home + "/.local/share", home + "/.cache"))
        port = int(env["QV_SINGLE_INSTANCE_PORT"])
        self.assertNotIn(port, (45871, int(address.rsplit(":", 1)[1])))
        self.assertIn("qv_stand_in_service", [f["comm"] for f in record["fellows"]])
        for login in ("marta", "carla", "rita", "joao", '"segredo"'):
            self.assertIn(login, out)

    def test_with_no_service_configured_it_runs_the_program_on_the_demo_yard_and_stops_the_service(self):
        run = self.start(self.environment(FAKE_STATUS="3"), "--one", "two words")
        code, out, err = self.finish(run)
        self.assertEqual(code, 3, out + err)
        record = self.recorded()
        self.assertEqual(record["argv"], ["--one", "two words"])
        self.assert_on_the_demo_yard(record, out)
        self.assert_nothing_left(record, out, err)

    def test_however_the_run_ends_no_process_is_left(self):
        cases = [
            ("the program is killed", "kill", None, 128 + signal.SIGKILL),
            ("run.sh gets SIGTERM", "wait", lambda run: os.kill(run.pid, signal.SIGTERM), 143),
            ("Ctrl-C", "wait", lambda run: os.killpg(run.pid, signal.SIGINT), 130),
        ]
        for name, mode, stop, status in cases:
            with self.subTest(name):
                run = self.start(self.environment(FAKE_MODE=mode))
                wait_until(lambda: os.path.exists(self.record), "the program's record")
                if stop:
                    stop(run)
                code, out, err = self.finish(run)
                self.assertEqual(code, status, out + err)
                record = self.recorded()
                self.assert_on_the_demo_yard(record, out)
                self.assert_nothing_left(record, out, err)

    def test_a_service_that_ends_first_is_said_at_once_and_the_program_runs_on_until_it_ends(self):
        run = self.start(self.environment(FAKE_MODE="until", FAKE_STATUS="5"))
        wait_until(lambda: os.path.exists(self.record), "the program's record")
        record = self.recorded()
        service = [f for f in record["fellows"] if f["comm"] == "qv_stand_in_service"]
        self.assertEqual(len(service), 1, record["fellows"])
        said = b""

        def message():
            nonlocal said
            while select.select([run.stderr], [], [], 0)[0]:
                chunk = os.read(run.stderr.fileno(), 4096)
                if not chunk:
                    break
                said += chunk
            return b"runs without it" in said

        os.kill(service[0]["pid"], signal.SIGKILL)
        wait_until(message, "run.sh to say the service ended")
        line = [text for text in said.decode().splitlines() if "runs without it" in text][0]
        self.assertIn("demo service ended", line)
        self.assertIn("exit status %d" % (128 + signal.SIGKILL), line)
        self.assertIn("SIGKILL", line)
        # The program is the user's: it and run.sh go on until it ends itself.
        self.assertTrue(still_running(record["pid"], record["start"]), line)
        self.assertIsNone(run.poll(), line)
        open(self.record + ".end", "w").close()
        code, out, err = self.finish(run)
        err = said.decode() + err
        self.assertEqual(code, 5, out + err)
        self.assertEqual(err.count("runs without it"), 1, err)
        self.assert_nothing_left(record, out, err)

    def test_a_service_named_by_the_environment_or_the_build_folder_runs_the_program_alone(self):
        cases = [
            # environment's QV_API_BASE_URL, the build folder's, on the demo yard
            (None, DEFAULT_URL, True),
            ("", DEFAULT_URL, True),
            ("https://api.example.com", DEFAULT_URL, True),
            ("http://10.0.0.1:5050", DEFAULT_URL, True),
            ("http://127.0.0.1.example.com", DEFAULT_URL, True),
            ("127.0.0.1:5050", DEFAULT_URL, True),
            (None, "http://127.0.0.1:5050", False),
            ("https://api.example.com", "http://127.0.0.1:5050", False),
            ("http://127.0.0.1:5080", DEFAULT_URL, False),
            (" http://localhost:5080/ ", DEFAULT_URL, False),
            ("HTTP://127.4.5.6:81", DEFAULT_URL, False),
            ("http://[::1]:5080", DEFAULT_URL, False),
            ("http://127.0.0.1:5080", "http://127.0.0.1:5050", False),
        ]
        for env_url, cached_url, demo in cases:
            with self.subTest(env=env_url, cached=cached_url):
                code, out, err = self.finish(self.start(self.environment(cached_url, env_url)))
                self.assertEqual(code, 0, out + err)
                record = self.recorded()
                if demo:
                    self.assert_on_the_demo_yard(record, out)
                    self.assert_nothing_left(record, out, err)
                else:
                    self.assertNotIn("demo yard", out)
                    self.assertEqual(record["env"]["HOME"], self.home)
                    self.assertNotIn("QV_SINGLE_INSTANCE_PORT", record["env"])
                    self.assertEqual(record["env"].get("QV_API_BASE_URL"), env_url)
                    self.assertNotIn("qv_stand_in_service", [f["comm"] for f in record["fellows"]])

    def test_without_a_display_it_prints_a_command_that_starts_it_under_xvfb_with_openbox(self):
        env = self.environment()
        del env["QT_QPA_PLATFORM"]
        code, out, err = self.finish(self.start(env))
        self.assertEqual(code, 1, out + err)
        self.assertFalse(os.path.exists(self.record), "nothing started")
        command = out.strip().splitlines()[-1].strip()
        self.assertEqual(command, "QV_BUILD_DIR=%s xvfb-run -a -s \"-screen 0 1366x768x24\" sh -c 'openbox & exec %s'"
                         % (env["QV_BUILD_DIR"], RUN_SH))
        if not (shutil.which("xvfb-run") and shutil.which("openbox")):
            self.skipTest("xvfb-run or openbox is not installed")
        code, out, err = self.finish(subprocess.Popen(
            ["sh", "-c", command], env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, start_new_session=True))
        self.assertEqual(code, 0, out + err)
        record = self.recorded()
        self.assertTrue(record["env"]["DISPLAY"])
        self.assert_on_the_demo_yard(record, out)
        self.assertIn("openbox", [f["comm"] for f in record["fellows"]])
        # openbox ends with its X server, which xvfb-run stops as it returns.
        wait_until(lambda: not any(still_running(f["pid"], f["start"]) for f in record["fellows"]),
                   "openbox and the service to end")
        self.assert_nothing_left(record, out, err)


class BuildGraphTest(unittest.TestCase):
    def inputs(self, *targets):
        return subprocess.run(["ninja", "-C", BUILD_DIR, "-t", "inputs", *targets], check=True,
                              capture_output=True, text=True).stdout.split()

    def test_the_program_and_the_demo_service_build_no_test_and_the_program_no_demo(self):
        if not os.path.exists(os.path.join(BUILD_DIR, "build.ninja")):
            self.skipTest("no Ninja build folder")

        def under(folder, name):
            path = os.path.normpath(os.path.join(BUILD_DIR, name))
            return any(path.startswith(os.path.join(top, folder) + os.sep) for top in (ROOT, BUILD_DIR))

        both = self.inputs("quarvex", "qv_stand_in_service")
        self.assertTrue(any(under("demo", name) for name in both), "the demo service's own inputs are listed")
        for name in both:
            self.assertFalse(under("tests", name) or re.search(r"g(test|mock)|Qt6?Test", os.path.basename(name)),
                             name)
        for name in self.inputs("quarvex"):
            self.assertFalse(under("demo", name) or "qv_demo_yard" in os.path.basename(name), name)

if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--service", required=True)
    parser.add_argument("--build-dir", required=True)
    options, rest = parser.parse_known_args()
    SERVICE = os.path.abspath(options.service)
    BUILD_DIR = os.path.abspath(options.build_dir)
    unittest.main(argv=[sys.argv[0], *rest])

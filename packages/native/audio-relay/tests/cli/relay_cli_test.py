#!/usr/bin/env python3
"""AudioRelayCLI in processes of its own, each case on a session bus and a stand-in state of its
own: outputs "Speakers" (default output and default system output) and "Headset", two inputs and
the loopback driver "Veltrano".

    relay_cli_test.py <AudioRelayCLI> <core_audio_standin_ctl> <driver dir> [unittest names]
"""

import json
import os
import queue
import re
import signal
import subprocess
import sys
import tempfile
import threading
import time
import unittest

RELAY, CTL, DRIVER_DIR = sys.argv[1:4]
SPEAKERS, HEADSET, VELTRANO = "16", "32", "80"
PATIENCE = 20


class Lines:
    """The lines of a child's standard output, read on a thread of their own."""

    def __init__(self, process):
        self.seen = queue.Queue()
        threading.Thread(target=self._read, args=(process.stdout,), daemon=True).start()

    def _read(self, stream):
        for line in stream:
            self.seen.put(line.rstrip("\n"))

    def next(self, timeout=PATIENCE):
        return self.seen.get(timeout=timeout)

    def none_within(self, seconds):
        try:
            return self.seen.get(timeout=seconds)
        except queue.Empty:
            return None


class RelayCase(unittest.TestCase):
    driver = True

    def setUp(self):
        self.scratch = tempfile.TemporaryDirectory(prefix="relay-cli-")
        self.dir = self.scratch.name
        self.children = []
        config = os.path.join(self.dir, "devices.json")
        with open(config, "w") as file:
            json.dump({"devices": [
                {"uid": "speakers", "name": "Speakers", "default_output": True,
                 "output": {"wav": os.path.join(self.dir, "speakers.wav")}},
                {"uid": "headset", "name": "Headset",
                 "output": {"wav": os.path.join(self.dir, "headset.wav")}},
                {"uid": "microphone", "name": "Microphone", "input": {"tone_hz": 440},
                 "channels": 1},
                {"uid": "line-in", "name": "Line In", "input": {"tone_hz": 1000}}]}, file)
        self.env = dict(os.environ, VIRAV_CORE_AUDIO_CONFIG=config,
                        VIRAV_CORE_AUDIO_STATE_DIR=os.path.join(self.dir, "state"))
        self.env.pop("VIRAV_CORE_AUDIO_SYSTEM_SOUND", None)
        if self.driver:
            self.env["VIRAV_AUDIO_DRIVER_DIR"] = DRIVER_DIR
        bus = self.spawn(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                         stderr=subprocess.DEVNULL)
        self.env["DBUS_SESSION_BUS_ADDRESS"] = bus.stdout.readline().strip()
        self.log_dir = os.path.join(self.dir, "log")
        os.mkdir(self.log_dir)

    def tearDown(self):
        for child in reversed(self.children):
            if child.poll() is None:
                child.kill()
            child.wait(timeout=PATIENCE)
            if child.stdout:
                child.stdout.close()
        self.scratch.cleanup()

    def spawn(self, args, **options):
        options.setdefault("stdout", subprocess.PIPE)
        child = subprocess.Popen(args, env=getattr(self, "env", None) and self.env, text=True,
                                 **options)
        self.children.append(child)
        return child

    def run_relay(self, *args):
        return subprocess.run([RELAY, *args], env=self.env, capture_output=True, text=True,
                              timeout=PATIENCE)

    def ctl(self, *args):
        done = subprocess.run([CTL, *args], env=self.env, capture_output=True, text=True,
                              timeout=PATIENCE)
        self.assertEqual(done.returncode, 0, done.stderr)
        return done.stdout

    def devices(self, *args):
        done = self.run_relay("list", *args)
        self.assertEqual(done.returncode, 0, done.stderr)
        lines = done.stderr.splitlines()
        self.assertEqual(len(lines), 1, done.stderr)
        return json.loads(lines[0])

    def defaults(self):
        """The ids of the default output and the default system output, by the control program."""
        rows = [json.loads(line) for line in self.ctl("list").splitlines()]
        return ([str(r["id"]) for r in rows if r["default_output"]],
                [str(r["id"]) for r in rows if r["default_system_output"]])

    def default_output(self):
        return [d["id"] for d in self.devices() if d["isDefault"]]

    def log_records(self):
        try:
            with open(os.path.join(self.log_dir, "through.log")) as file:
                return file.read().splitlines()
        except FileNotFoundError:
            return []

    def wait_for(self, condition, what):
        deadline = time.monotonic() + PATIENCE
        while time.monotonic() < deadline:
            if condition():
                return
            time.sleep(0.05)
        self.fail("no " + what)

    def wait_for_record(self, text):
        self.wait_for(lambda: any(text in r for r in self.log_records()), repr(text))

    # The relay's through run with a listen-all beside it, up to its onStart with the pid.
    def start_through(self, proxied, process_id="relay"):
        self.process_id = process_id
        self.events = Lines(self.spawn([RELAY, "events", "listen-all", "-p", process_id]))
        time.sleep(0.3)  # the listener's match rules are in place before the relay posts
        self.relay = self.spawn([RELAY, "through", "--proxied-device-id=" + proxied, "-l",
                                 self.log_dir, "-p", process_id], stderr=subprocess.PIPE)
        if proxied != "0":
            self.assertEqual(self.events.next(), "onStart true")
        self.assertEqual(self.events.next(), "onStart %d" % self.relay.pid)

    def send(self, *event):
        done = subprocess.run([RELAY, "events", "send", "-p", self.process_id, *event],
                              env=self.env, capture_output=True, text=True, timeout=PATIENCE)
        self.assertEqual(done.returncode, 0, done.stderr)
        return done.stdout.strip()

    def status(self):
        return json.loads(self.send("status"))

    def end_through(self, signal_number=signal.SIGTERM):
        self.relay.send_signal(signal_number)
        self.assertEqual(self.relay.wait(timeout=PATIENCE), 0)


class ListCommand(RelayCase):
    def test_lists_outputs_with_one_default_and_inputs_when_asked(self):
        outputs = self.devices()
        self.assertEqual([(d["id"], d["name"]) for d in outputs],
                         [(SPEAKERS, "Speakers"), (HEADSET, "Headset"), (VELTRANO, "Veltrano")])
        self.assertEqual([d["id"] for d in outputs if d["isDefault"]], [SPEAKERS])
        inputs = self.devices("--is-input", "true")
        self.assertEqual([d["name"] for d in inputs], ["Microphone", "Line In", "Veltrano"])
        self.assertEqual(sum(d["isDefault"] for d in inputs), 1)
        self.assertEqual(self.devices("--is-input", "false"), outputs)
        for ignored in (["--no-wait"], ["--wait"], ["-p", "x"], ["--process-id", "y", "--no-wait"]):
            self.assertEqual(self.devices(*ignored), outputs, ignored)

    def test_refuses_what_is_not_true_or_false_or_a_decimal_id(self):
        for args in (["list", "--is-input", "yes"], ["list", "--is-input", "on"],
                     ["through", "--proxied-device-id", "0x20"],
                     ["through", "--proxied-device-id", "4294967296"],
                     ["through", "--proxied-device-id", "-1"]):
            done = self.run_relay(*args)
            self.assertNotEqual(done.returncode, 0, args)
            self.assertNotIn("[", done.stderr, args)
        self.assertEqual(self.defaults(), ([SPEAKERS], [SPEAKERS]))


class FailedHold(RelayCase):
    driver = False

    def test_without_the_driver_the_run_ends_with_1_and_changes_nothing(self):
        done = self.run_relay("through", "--proxied-device-id=" + HEADSET, "-l", self.log_dir)
        self.assertEqual(done.returncode, 1)
        self.assertTrue(self.log_records()[-1].endswith("no proxy(Veltrano) output device found!"))
        self.assertEqual(self.defaults(), ([SPEAKERS], [SPEAKERS]))


class FailedProxied(RelayCase):
    def test_an_unknown_id_or_the_proxys_own_ends_with_1(self):
        for proxied, text in (("999", "no proxied(999) output device found!"),
                              (VELTRANO, "the proxied device id cannot equal to proxy(Veltrano) "
                                         "device id!")):
            done = self.run_relay("through", "--proxied-device-id=" + proxied, "-l", self.log_dir)
            self.assertEqual(done.returncode, 1, proxied)
            self.assertTrue(self.log_records()[-1].endswith(text), self.log_records()[-1])
            self.assertEqual(self.defaults(), ([SPEAKERS], [SPEAKERS]))


class FailedRebuild(RelayCase):
    def test_an_engine_that_cannot_be_built_after_arming_ends_with_1_after_the_hook(self):
        # No engine at the start; the one a reset builds fails in its graph's set-up.
        self.env["VIRAV_CORE_AUDIO_INJECT"] = "AUGraphOpen=-10875"
        self.start_through("0")
        # The relay ends before it answers: the send does not wait.
        done = subprocess.run([RELAY, "events", "send", "--no-wait", "-p", self.process_id,
                               "reset", HEADSET], env=self.env, capture_output=True, text=True,
                              timeout=PATIENCE)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(self.relay.wait(timeout=PATIENCE), 1)
        self.assertEqual(self.events.next(), "onStop")
        records = self.log_records()
        self.assertEqual(sum("setupGraph output 32 fail" in r for r in records), 1, records)
        self.assertEqual(sum("onExit event" in r for r in records), 1, records)
        self.assertEqual(self.defaults(), ([SPEAKERS], [SPEAKERS]))


class ThroughWithoutEngine(RelayCase):
    def test_id_0_holds_the_output_and_plays_nothing(self):
        self.start_through("0")
        self.assertEqual(self.default_output(), [VELTRANO])
        self.assertEqual(self.send("pause"), "true")
        self.assertEqual(self.status(),
                         {"audioRouter": False, "outoutMonitor": True, "proxiedDeviceId": 0})
        self.assertEqual(self.send("resume"), "true")
        self.assertIsNone(self.events.none_within(0.5))
        self.end_through(signal.SIGINT)
        self.assertEqual(self.events.next(), "onStop")
        self.assertEqual(self.defaults(), ([SPEAKERS], [SPEAKERS]))
        self.assertTrue(self.log_records()[-1].endswith(
            "onExit event, stop hold output device, exit(0)"))


class ThroughHeadset(RelayCase):
    def test_events_drive_the_engine_and_the_end_gives_the_devices_back(self):
        self.start_through(HEADSET)
        self.assertEqual(self.default_output(), [VELTRANO])
        self.assertEqual(self.status(),
                         {"audioRouter": True, "outoutMonitor": True, "proxiedDeviceId": 32})
        self.assertEqual(self.send("resume"), "true")  # not paused: no onStart
        self.assertEqual(self.send("pause"), "true")
        self.assertEqual(self.events.next(), "onStop true")
        self.assertEqual(self.send("pause"), "true")
        self.assertEqual(self.send("resume"), "true")
        self.assertEqual(self.events.next(), "onStart true")
        for invalid in (["reset", "abc"], ["reset", ""], ["reset"], ["reset", "4294967296"]):
            self.assertEqual(self.send(*invalid), "false", invalid)
        self.assertIsNone(self.events.none_within(0.3))
        self.assertEqual(self.status()["proxiedDeviceId"], 32)
        self.assertEqual(self.send("reset", SPEAKERS), "true")
        self.assertEqual(self.events.next(), "onStart true")
        self.assertEqual(self.status(),
                         {"audioRouter": True, "outoutMonitor": True, "proxiedDeviceId": 16})
        self.assertEqual(self.send("pause"), "true")
        self.assertEqual(self.events.next(), "onStop true")
        self.assertEqual(self.send("reset", HEADSET), "true")
        self.assertEqual(self.status(),
                         {"audioRouter": False, "outoutMonitor": True, "proxiedDeviceId": 32})
        self.assertIsNone(self.events.none_within(0.3))
        self.end_through()
        self.assertEqual(self.events.next(), "onStop true")
        self.assertEqual(self.events.next(), "onStop")
        self.assertEqual(self.defaults(), ([SPEAKERS], [SPEAKERS]))
        self.assertTrue(self.log_records()[-1].endswith(
            "onExit event, stop hold output device, exit(0)"))
        self.assertEqual(sum("onExit event" in r for r in self.log_records()), 1)

    def test_each_exit_signal_ends_with_both_stops_and_status_0(self):
        for number in (signal.SIGHUP, signal.SIGINT):
            self.start_through(HEADSET, process_id="relay-%d" % number)
            self.end_through(number)
            self.assertEqual(self.events.next(), "onStop true")
            self.assertEqual(self.events.next(), "onStop")
            self.assertEqual(self.defaults(), ([SPEAKERS], [SPEAKERS]))


class HoldAndListeners(RelayCase):
    def test_the_default_output_comes_back_and_the_system_output_is_only_logged(self):
        self.start_through(HEADSET)
        self.ctl("set-default-output", "speakers")
        self.wait_for(lambda: self.default_output() == [VELTRANO], "default output back")
        self.ctl("set-system-output", "headset")
        self.wait_for_record("systemOutputChanged to 32")
        self.assertEqual(self.defaults(), ([VELTRANO], [HEADSET]))
        self.end_through()
        self.assertEqual(self.defaults(), ([SPEAKERS], [SPEAKERS]))

    def test_a_format_change_on_the_loopback_input_rebuilds_the_engine_once(self):
        self.start_through(HEADSET)
        self.ctl("set-format", VELTRANO, "input", "44100")
        line = "call resetPlayThrough input: 80, output: 32"
        self.wait_for_record(line)
        self.assertIsNone(self.events.none_within(0.5))  # the rebuild reports no onStart
        self.assertEqual(sum(line in r for r in self.log_records()), 1)
        self.assertTrue(self.status()["audioRouter"])
        self.end_through()
        self.assertEqual(self.events.next(), "onStop true")


def peak_frequency(wav):
    """The frequency of the strongest bin of `sox ... stat -freq` over the file."""
    done = subprocess.run(["sox", wav, "-n", "remix", "1", "stat", "-freq"], capture_output=True,
                          text=True, timeout=PATIENCE)
    best, power = 0.0, -1.0
    for line in done.stderr.splitlines():
        fields = line.split()
        try:
            frequency, level = float(fields[0]), float(fields[1])
        except (ValueError, IndexError):
            continue
        if len(fields) == 2 and level > power:
            best, power = frequency, level
    return best


class SystemSound(RelayCase):
    def test_the_relays_own_system_sound_reaches_the_headset(self):
        sine = os.path.join(self.dir, "sine.wav")
        subprocess.run(["sox", "-n", "-r", "48000", "-c", "2", "-b", "32", "-e", "floating-point",
                        sine, "synth", "1", "sine", "1000", "vol", "0.5"], check=True,
                       timeout=PATIENCE)
        self.env["VIRAV_CORE_AUDIO_SYSTEM_SOUND"] = sine
        self.start_through(HEADSET)
        time.sleep(2)
        self.end_through()
        self.assertAlmostEqual(peak_frequency(os.path.join(self.dir, "headset.wav")), 1000,
                               delta=30)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]] + sys.argv[4:], verbosity=2)

"""A private adb server and emulated phones, for one test at a time.

The real adb client runs with its own server port, HOME and TMPDIR in the
test's scratch folder, so it never meets a developer's own adb server, keys
or phones. Everything it starts is stopped, and checked gone, on close.

A phone may offer wireless debugging (add_wireless_phone): the program that
KESTROVA_TEST_WIRELESS_DEBUGGING names (wireless_debugging.cpp) pairs with
`adb pair` and serves the phone over TLS to the hosts it paired with. In a
network of the test's own (tests/support/in_mdns_netns) the phone also
advertises its services by multicast DNS as Android does (advertise_pairing):
the pairing service under the QR code's name or its own, and once a host
paired, its connect service under its guid.
"""

import os
import random
import re
import shutil
import signal
import socket
import subprocess
import sys
import threading
import time

import mdns_responder

HERE = os.path.dirname(os.path.abspath(__file__))
PHONE_PROGRAM = os.path.join(HERE, "adb_device.py")

# Inherited settings that would point adb at another server, serial or key.
FOREIGN_ADB_VARIABLES = (
    "ANDROID_SERIAL", "ANDROID_ADB_SERVER_ADDRESS", "ANDROID_ADB_SERVER_PORT",
    "ADB_SERVER_SOCKET", "ADB_VENDOR_KEYS", "ADB_TRACE", "ANDROID_SDK_HOME",
    "ADB_MDNS", "ADB_MDNS_AUTO_CONNECT", "ADB_EMU", "ADB_LIBUSB",
)

STOP_TIMEOUT = 10.0


# What each known adb client, by the version it reports, puts before the
# errors it reports itself.
ERROR_PREFIXES = {"29.0.6": "error: ", "33.0.3": "adb: "}

WIRELESS_DEBUGGING_VARIABLE = "KESTROVA_TEST_WIRELESS_DEBUGGING"


def adb_client():
    """The adb client under test: the program named adb that KESTROVA_TEST_ADB
    names, else the one on PATH; None when it is missing."""
    return os.environ.get("KESTROVA_TEST_ADB") or shutil.which("adb")


def find_adb():
    """The folder that holds the adb client under test, or None when it is missing."""
    adb = adb_client()
    return os.path.dirname(adb) if adb else None


def client_version(adb):
    """The version the client `adb` reports ("33.0.3"); fails for a client
    whose messages no scenario knows."""
    version = re.search(r"^Version (\d+\.\d+\.\d+)", subprocess.run(
        [adb, "version"], capture_output=True, text=True, timeout=60).stdout, re.MULTILINE)
    if version is None or version[1] not in ERROR_PREFIXES:
        raise AssertionError("no expected messages for this adb client (%s)" % (version and version[1]))
    return version[1]


def random_suffix():
    return "".join(random.choice("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")
                   for _ in range(6))


def free_loopback_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def port_is_open(port):
    with socket.socket() as probe:
        probe.settimeout(1)
        return probe.connect_ex(("127.0.0.1", port)) == 0


def server_processes(port):
    """Process ids of adb servers listening on `port`, from /proc."""
    found = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open("/proc/%s/cmdline" % pid, "rb") as cmdline:
                args = cmdline.read().split(b"\0")
        except OSError:
            continue
        if os.path.basename(args[0]) == b"adb" and b"fork-server" in args and \
                ("tcp:%d" % port).encode() in args:
            found.append(int(pid))
    return found


class Phone:
    """One emulated phone process. `record` is its folder of what it received.

    With a `pairing_code` it offers wireless debugging: `pairing_address` is
    where `adb pair` reaches it, `guid` what it answers, and `serial` its
    TLS port, which takes only the hosts that paired with the code."""

    def __init__(self, record, options, pairing_code=None):
        os.makedirs(record)
        self.record = record
        self.wireless = None
        self.mdns = None
        self.paired_watch = None
        self.process = subprocess.Popen(
            [sys.executable, PHONE_PROGRAM, "--record", record] + options,
            stdout=subprocess.PIPE, stdin=subprocess.DEVNULL, text=True)
        line = self.process.stdout.readline()
        if not line.strip().isdigit():
            self.stop()
            # An option it does not know ends it at once, with argparse's status.
            raise RuntimeError("the emulated phone did not start (status %s, options %s): see its stderr"
                               % (self.process.returncode, options))
        self.serial = "127.0.0.1:%d" % int(line)
        if pairing_code is not None:
            self.offer_wireless_debugging(int(line), pairing_code)

    def offer_wireless_debugging(self, port, code):
        """Wireless debugging in front of the phone's own port."""
        program = os.environ.get(WIRELESS_DEBUGGING_VARIABLE)
        if not program:
            self.stop()
            raise RuntimeError(WIRELESS_DEBUGGING_VARIABLE + " names no wireless debugging program")
        # As adbd names itself: adb-<serial>-<six random letters or digits>.
        # The pairing code dialog advertises a name of the same form.
        self.android_serial = "KSTRV" + os.path.basename(self.record).rsplit("-", 1)[-1]
        self.guid = "adb-%s-%s" % (self.android_serial, random_suffix())
        self.dialog_name = "adb-%s-%s" % (self.android_serial, random_suffix())
        self.mdns_host = "Android_%s.local" % self.android_serial
        # The code goes in on stdin, as the phone shows it: never on a command line.
        self.wireless = subprocess.Popen([program, "--phone-port", str(port), "--guid", self.guid],
                                         stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        self.wireless.stdin.write(code + "\n")
        self.wireless.stdin.close()
        ports = self.wireless.stdout.readline().split()
        if len(ports) != 2:
            self.stop()
            raise RuntimeError("wireless debugging did not start")
        self.pairing_address = "127.0.0.1:" + ports[0]
        self.serial = "127.0.0.1:" + ports[1]

    # Android's releases answer in two forms (mdns_responder.py) and with
    # two kinds of connect service TXT.
    ANDROID_RELEASES = (13, 14, 16)

    def advertise_pairing(self, name=None, android=14):
        """The phone's pairing service by multicast DNS, under the QR code's
        `name`, or under its own (`dialog_name`) as the pairing code dialog
        does; once a host paired, the pairing service goes and the connect
        service (`guid`, the TLS port) comes, with `android`'s TXT."""
        if android not in self.ANDROID_RELEASES:
            raise ValueError("no mDNS form for Android %s" % android)
        self.android = android
        self.pairing_name = name or self.dialog_name
        if self.mdns is None:
            self.mdns = mdns_responder.Responder("mdnsd" if android < 14 else "nsd")
            self.paired_watch = threading.Thread(target=self.watch_pairing, daemon=True)
            self.paired_watch.start()
        self.mdns.advertise(mdns_responder.PAIRING, self.pairing_name, int(self.pairing_address.split(":")[1]),
                            host=self.mdns_host)

    def advertise_connect(self):
        """The connect service under the guid, as wireless debugging does
        whenever it is on."""
        model = "Kestrova_Test_Phone"
        txt = ["api=%d" % self.android, "name=" + model, "v=1"] if self.android >= 16 else ["v=1"]
        self.mdns.advertise(mdns_responder.CONNECT, self.guid, int(self.serial.split(":")[1]), host=self.mdns_host,
                            txt=txt)

    def watch_pairing(self):
        for line in self.wireless.stdout:
            if line.strip() == "paired" and self.mdns is not None:
                self.mdns.withdraw(mdns_responder.PAIRING, self.pairing_name)
                self.advertise_connect()

    def session_stdin(self, number):
        """The exact bytes the phone's shell session `number` (from 1) received."""
        with open(os.path.join(self.record, "session-%d.stdin" % number), "rb") as stdin:
            return stdin.read()

    def session_count(self):
        return sum(name.startswith("session-") for name in os.listdir(self.record))

    def compiled(self):
        """Each app the phone compiled, in order, as often as it did."""
        return self.record_lines("compiled.txt")

    def replug(self):
        """Plugs an unplugged phone in again (adb_device.py's SIGUSR1); back once it listens."""
        self.process.send_signal(signal.SIGUSR1)
        if self.process.stdout.readline().strip() != "replugged":
            raise RuntimeError("the emulated phone did not come back")

    def services(self):
        return self.record_lines("services.txt")

    def record_lines(self, name):
        """The lines of one of the phone's records; none before it wrote any."""
        path = os.path.join(self.record, name)
        if not os.path.exists(path):
            return []
        with open(path) as record:
            return record.read().splitlines()

    def stop(self):
        if self.mdns is not None:
            self.mdns.close()
            self.mdns = None
        processes = list(filter(None, (self.wireless, self.process)))
        for process in processes:
            process.terminate()
            try:
                process.wait(STOP_TIMEOUT)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
        # The watch reads the wireless debugging's output up to its end,
        # which came as it ended: only then is the pipe closed.
        if self.paired_watch is not None:
            self.paired_watch.join(STOP_TIMEOUT)
        for process in processes:
            process.stdout.close()


class AdbLab:
    """Use as a context manager; `env` is the environment for anything that
    should reach this lab's server, Kestrova included."""

    def __init__(self, scratch, home=None):
        self.scratch = scratch
        self.phones = []
        self.responders = []
        self.server_port = None
        self.client = adb_client()
        self.client_version = client_version(self.client)
        self.error_prefix = ERROR_PREFIXES[self.client_version]
        home = home or os.path.join(scratch, "home")
        for folder in (scratch, home):
            os.makedirs(folder, exist_ok=True)
        self.env = {k: v for k, v in os.environ.items() if k not in FOREIGN_ADB_VARIABLES}
        # ADB_EMU=0: no scan of the emulator ports on this machine.
        self.env.update(HOME=home, TMPDIR=scratch, ADB_EMU="0")

    def client_env(self):
        """What another program's adb needs to reach this lab's server."""
        names = ("HOME", "TMPDIR", "ADB_EMU", "ANDROID_ADB_SERVER_PORT")
        return {name: self.env[name] for name in names if name in self.env}

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.close()

    def adb(self, *args, stdin=None):
        return subprocess.run([self.client] + list(args), env=self.env, input=stdin,
                              capture_output=True, timeout=60)

    def choose_server_port(self):
        """A free port for this lab's server, which the first adb call that
        needs a server starts (and close() stops)."""
        self.server_port = free_loopback_port()
        self.env["ANDROID_ADB_SERVER_PORT"] = str(self.server_port)

    def start_server(self):
        # The port is free when picked; if something takes it before the
        # server binds it, pick again.
        for _ in range(3):
            self.choose_server_port()
            started = self.adb("start-server")
            if started.returncode == 0:
                return
        raise RuntimeError("the adb server did not start: %s\n%s"
                           % (started.stderr.decode(errors="replace"), self.server_log()))

    def add_phone(self, *options):
        """Starts a phone with adb_device.py's options; not yet connected."""
        return self.start_phone(options)

    def add_wireless_phone(self, pairing_code, *options):
        """A phone (adb_device.py's options) that offers wireless debugging
        with `pairing_code`; neither paired nor connected yet."""
        return self.start_phone(options, pairing_code)

    def start_phone(self, options, pairing_code=None):
        phone = Phone(os.path.join(self.scratch, "phone-%d" % (len(self.phones) + 1)),
                      list(options), pairing_code)
        self.phones.append(phone)
        return phone

    def add_hostile_responder(self, names_like=""):
        """A responder beside the phones with hostile answers
        (mdns_responder.hostile_responder), stopped on close."""
        host = self.phones[0].mdns_host if self.phones else "Android_GA59MQ48.local"
        responder = mdns_responder.hostile_responder(host, names_like)
        self.responders.append(responder)
        return responder

    def pair(self, phone, code):
        """`adb pair ADDRESS CODE`; returns what it printed and its exit status."""
        result = self.adb("pair", phone.pairing_address, code)
        return (result.stdout + result.stderr).decode().strip(), result.returncode

    def connect(self, phone):
        """`adb connect` exits 0 whatever happened; returns what it printed."""
        result = self.adb("connect", phone.serial)
        return (result.stdout + result.stderr).decode().strip()

    def server_log(self):
        path = os.path.join(self.scratch, "adb.%d.log" % os.getuid())
        if not os.path.exists(path):
            return ""
        with open(path, errors="replace") as log:
            return log.read()

    def close(self):
        """Stops the server and every phone; raises if a server outlives it."""
        for phone in self.phones:
            phone.stop()
        for responder in self.responders:
            responder.close()
        if self.server_port is None:
            return
        self.adb("kill-server")
        deadline = time.monotonic() + STOP_TIMEOUT
        while server_processes(self.server_port) or port_is_open(self.server_port):
            if time.monotonic() > deadline:
                left = server_processes(self.server_port)
                for pid in left:
                    os.kill(pid, 9)
                raise AssertionError("adb server on port %d still running after kill-server (pids %s)"
                                     % (self.server_port, left))
            time.sleep(0.05)

#!/usr/bin/env python3
"""An emulated Android phone for tests: it speaks the ADB transport protocol
on a loopback TCP port, so the real adb client can `adb connect` to it.

It serves one thing, the shell that `adb shell` opens when its input is not a
terminal ("shell,v2[,TERM=...],raw:"), over shell protocol v2. The shell keeps
the exact stdin bytes it receives, runs them one command a line like a phone's
shell (statements split at ';', "$?" in an echo the status of the one
before; or runs the one command named in the service, "raw:COMMAND", leaving
its input alone), lists its packages for `cmd package list packages` and
answers `cmd package compile -m MODE [-f] -a` the way Android 8 to
13 do (package manager: a progress line before each app, one verdict line,
exit 1 when an app failed) or, with --form art, Android 14 and later do (ART
Service: a verdict line after each app, exit 0 always).

The phone keeps each app's compile state (tests/e2e/dexopt_states.py), as
an idle-time compile left it or as --held, --updated, --system-updated,
--low-storage, --undone and --app-state say, until a compile changes it,
and answers `dumpsys ... package dexopt` with it in the form of the
--android given (7 to 16; 12, or 14 with --form art, unless told), as a
command given to the shell service ("shell,v2,...,raw:COMMAND"); Android
14 and later print one app's for `pm art dump PKG`. --skip-compile makes
it answer Success and compile nothing, as some vendor systems do with a
compile from the shell; a --debuggable app is compiled as verify (7 and 8:
their install filter), whatever the mode asked for, and on Android 14 the
launcher (--launcher) keeps speed-profile.

Run it as a program: it prints its port on the first line of stdout once it
listens, and serves until it is terminated.

  adb_device.py --record DIR [--unauthorized] [--fail-package NAME]...
                [--form pm|art] [--line-delay SECONDS] [--step-dir DIR]
                [--model NAME] [--vanish-after APPS] [--skip-compile] [--debuggable NAME]...
                [--package-count N] [--launcher] [--android N] [--held MODE:COUNT]...
                [--updated N] [--system-updated N] [--low-storage N] [--undone N] [--app-state PKG=STATE]...

With --vanish-after, the phone is unplugged once a compile has printed the
lines of that many apps: every socket is closed, no connection is taken any
more, and the compile stops there, as on a phone that restarted: the apps
compiled so far keep their state, the others not. SIGUSR1 plugs it in again
on the same port, with what it compiled kept and --uninstall-on-replug apps
gone; it prints "replugged" once it listens, and is unplugged again only
after --vanish-after more apps when --vanish-again is given.

`cmd package compile --reset -a` returns every app to its state from
install ("undone"), printed as a compile is; what the apps' compiles took on /data
(--app-mib each) is free again.

`cmd package compile -m MODE -f PKG` compiles one app, as each form
answers it (Android 7-13: "Success", or "Failure: package PKG could not be
compiled" and exit 1; 14 and later: a bare "Success" or "Failure", exit 0;
an app it does not have: "Error: Package not found: PKG", exit 1).

`df -k /data`, `dumpsys battery` and `dumpsys thermalservice` answer as
--health-form says (Android 10 and later, 9, 6, or a shell without them),
with the space, battery and thermal status given; each app compiled takes
--app-mib of the free space.

Under DIR it keeps services.txt (each service opened, one a line),
session-N.stdin (the stdin bytes of the N-th shell that reads its commands from
its input, N from 1) and compiled.txt (each app the phone compiled, one a
line, as it did).
"""

import argparse
import collections
import os
import signal
import socket
import struct
import sys
import threading
import time

import app_starts

# The apps' states in the words both fake phones share, beside their vocabulary.
sys.path.insert(1, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import dexopt_states  # noqa: E402

# Transport packets: six little-endian 32-bit words, then the payload.
HEADER = struct.Struct("<6I")
A_CNXN = 0x4E584E43
A_AUTH = 0x48545541
A_OPEN = 0x4E45504F
A_OKAY = 0x59414B4F
A_WRTE = 0x45545257
A_CLSE = 0x45534C43
# 0x01000001 lets both sides skip the checksum on everything but CNXN and AUTH.
A_VERSION = 0x01000001
MAX_PAYLOAD = 1024 * 1024
AUTH_TOKEN = 1
AUTH_SIGNATURE = 2
AUTH_RSAPUBLICKEY = 3

# Shell protocol v2, inside the payload of WRTE packets: id byte, LE length.
SHELL_HEADER = struct.Struct("<BI")
ID_STDIN, ID_STDOUT, ID_STDERR, ID_EXIT, ID_CLOSE_STDIN, ID_WINDOW_SIZE = range(6)

PACKAGES = [
    "com.android.settings",
    "com.android.contacts",
    "com.android.camera2",
    "com.android.chrome",
    "com.example.notes",
]

# The compiler filters that `cmd package compile -m` accepts on Android 8-13.
COMPILER_FILTERS = {
    "assume-verified", "extract", "verify", "quicken", "space-profile",
    "space", "speed-profile", "speed", "everything-profile", "everything",
}


def checksum(payload):
    return sum(payload) & 0xFFFFFFFF


class Vanished(Exception):
    """The phone is gone: its shells end without a word."""


class ShellExit(Exception):
    def __init__(self, status):
        super().__init__(status)
        self.status = status


class PhoneShell:
    """What the phone's /system/bin/sh does with the lines it is given."""

    def __init__(self, compiler, say_out, say_err):
        self.compiler = compiler
        self.say_out = say_out
        self.say_err = say_err

    def run_line(self, line, status=0):
        """Runs one command line, its statements one after the other, and
        returns the last one's exit status, or None for a line with nothing
        to run. `status` is the one before the line. Raises ShellExit for
        `exit`."""
        ran = None
        for statement in line.split(";"):
            result = self.run_statement(statement, status if ran is None else ran)
            if result is not None:
                ran = result
        return ran

    def run_statement(self, statement, status):
        words = statement.split()
        if not words:
            return None
        if words[0] == "exit":
            raise ShellExit(int(words[1]) if len(words) > 1 else None)
        if words[0] == "echo":
            self.say_out(" ".join(word.replace("$?", str(status)) for word in words[1:]) + "\n")
            return 0
        if words[:3] == ["cmd", "package", "compile"]:
            return self.compile(words[3:])
        if words == ["cmd", "package", "list", "packages"]:
            self.say_out("".join("package:%s\n" % package for package in self.compiler.packages))
            return 0
        if words[0] == "dumpsys" and words[-2:] == ["package", "dexopt"]:
            self.compiler.dump_record(self.say_out)
            return 0
        if words[:2] == ["pm", "art"]:
            return self.compiler.art_command(words[2:], self.say_out, self.say_err)
        if words == ["df", "-k", "/data"] or words[:2] == ["dumpsys", "battery"] or words == ["dumpsys", "thermalservice"]:
            return self.compiler.health.answer(words, self.compiler.used_kib(), self.say_out, self.say_err)
        started = self.compiler.app_starts.answer(words, self.say_out) if self.compiler.app_starts else None
        if started is not None:
            return started
        self.say_err("/system/bin/sh: %s: inaccessible or not found\n" % words[0])
        return 127

    def compile(self, options):
        """`cmd package compile`, for every package (-a) or the one named last."""
        mode = options[options.index("-m") + 1] if "-m" in options[:-1] else None
        if mode is not None and mode not in COMPILER_FILTERS:
            self.say_out('Error: "%s" is not a valid compilation filter.\n' % mode)
            return 1
        if "--reset" in options and "-a" in options:
            return self.compiler.reset_all(self.say_out)
        if "-a" in options:
            return self.compiler.compile_all(self.say_out, mode or "speed-profile")
        if not options or options[-1].startswith("-") or options[-1] == mode:
            self.say_out("Error: package name not specified\n")
            return 1
        return self.compiler.compile_one(self.say_out, mode or "speed-profile", options[-1])


class Health:
    """What the phone tells of its free space, battery and heat, in the form
    of its Android: "android10" (toybox df, thermal service), "android9" (no
    thermal service yet), "android6" (toolbox df, no thermal service),
    "none" (a shell without df and dumpsys). `hang`: seconds before each answer."""

    def __init__(self, form="android10", free_kib=50 << 20, total_kib=100 << 20, battery=(80, 2, 300), thermal=0,
                 hang=0.0):
        self.form = form
        self.free_kib = free_kib
        self.total_kib = total_kib
        self.battery = battery
        self.thermal = thermal
        self.hang = hang

    def answer(self, words, used_kib, say_out, say_err):
        time.sleep(self.hang)
        if self.form == "none":
            say_err("/system/bin/sh: %s: inaccessible or not found\n" % words[0])
            return 127
        if words[0] == "df":
            say_out(self.df(max(self.free_kib - used_kib, 0)))
        elif words[1] == "battery":
            level, status, temperature = self.battery
            plugged = "true" if status in (2, 5) else "false"
            say_out("Current Battery Service state:\n  AC powered: false\n  USB powered: %s\n"
                    "  Wireless powered: false\n  Max charging current: 500000\n  Charge counter: 2894000\n"
                    "  status: %d\n  health: 2\n  present: true\n  level: %d\n  scale: 100\n  voltage: 4123\n"
                    "  temperature: %d\n  technology: Li-ion\n" % (plugged, status, level, temperature))
        elif self.form == "android10":
            say_out("IsStatusOverride: false\nThermalEventListeners:\n\tcallbacks: 1\n\tkilled: false\n"
                    "Thermal Status: %d\nCached temperatures:\n"
                    "\tTemperature{mValue=33.3, mType=0, mName=CPU0, mStatus=0}\nHAL Ready: true\n" % self.thermal)
        else:
            say_err("Can't find service: thermalservice\n")
        return 0

    def df(self, free_kib):
        if self.form == "android6":
            return ("Filesystem               Size     Used     Free   Blksize\n"
                    "/data                   %.1fG     %.1fG     %.1fG   4096\n"
                    % (self.total_kib / (1 << 20), (self.total_kib - free_kib) / (1 << 20), free_kib / (1 << 20)))
        used = self.total_kib - free_kib
        return ("Filesystem      1K-blocks     Used Available Use%% Mounted on\n"
                "/dev/block/dm-45 %d %d %d %d%% /data\n"
                % (self.total_kib, used, free_kib, used * 100 // max(self.total_kib, 1)))


class Compiler:
    """The phone's package compiler: which Android prints, which apps fail,
    and how fast the lines come."""

    def __init__(self, form, fail_packages, line_delay, step_dir, vanish_after=None, skip=False, debuggable=(),
                 record_dir=None, android=None, packages=PACKAGES):
        self.form = form
        # Whose record it prints (dexopt_states.py): 12 or 14 unless told.
        self.android = android or (14 if form == "art" else 12)
        self.record_dir = record_dir
        self.packages = list(packages)
        self.lines_said = 0  # since the phone was last plugged in
        self.failing = [package for package in self.packages if package in (fail_packages or [])]
        self.line_delay = line_delay
        self.step_dir = step_dir
        self.vanish_after = vanish_after
        self.vanish = lambda: None  # set by the phone: unplugs it
        self.skip = skip
        self.debuggable = set(debuggable or [])
        # Each app's state, in dexopt_states.py's words.
        self.states = {package: "never" for package in self.packages}
        self.lock = threading.Lock()
        self.health = Health()
        self.app_kib = 0  # what each app's compile writes to /data
        self.app_starts = None  # the user's apps as they are opened (app_starts.py)

    def used_kib(self):
        """The space the apps compiled by hand take: those not back in the
        state an idle-time compile left them."""
        with self.lock:
            return self.app_kib * sum(1 for state in self.states.values()
                                      if state in ("speed", "everything") or state.startswith("shell:"))

    def filter_of(self, package):
        """The filter the app's code has now (the caller holds the lock)."""
        return dexopt_states.entry(self.android, self.states[package])[0]

    def set_states(self, held, counts, app_states):
        """What happened to the apps before the test: in the phone's order,
        the first hold their compile (`held`: (mode, count) pairs), the next
        met each event of `counts` ((state, count) pairs), the rest are as
        the phone compiled them; `app_states` names an app's state itself.
        Raises ValueError for what the phone cannot have."""
        order = [state for state, count in list(held) + list(counts) for _ in range(count)]
        if len(order) > len(self.packages):
            raise ValueError("%d apps given states, of the phone's %d" % (len(order), len(self.packages)))
        named = dict(zip(self.packages, order))
        for package, state in app_states:
            if package not in self.packages:
                raise ValueError("the phone has no app %s" % package)
            named[package] = state
        for package, state in named.items():
            wrong = dexopt_states.check(self.android, state)
            if wrong:
                raise ValueError(wrong)
            self.states[package] = state

    def compiled(self, package, mode):
        """One app compiled (unless it fails or the phone skips compiles), and logged."""
        if self.skip or package in self.failing:
            return
        with self.lock:
            self.states[package] = dexopt_states.compiled(self.android, package, mode, package in self.debuggable)
            if self.record_dir:
                with open(os.path.join(self.record_dir, "compiled.txt"), "a") as log:
                    log.write(package + "\n")

    def line(self, say_out, text):
        """One line of a compile's output, unless the phone is unplugged first."""
        self.lines_said += 1
        if self.vanish_after is not None and self.lines_said > self.vanish_after:
            self.vanish()
            raise Vanished
        self.pace(self.lines_said)
        say_out(text + "\n")

    def compile_all(self, say_out, mode):
        """Prints what compiling every app prints, each app compiled in turn; the exit status."""
        self.lines_said = 0
        if self.form == "art":
            for package in self.packages:
                self.compiled(package, mode)
                self.line(say_out, "[%s] %s" % (package, "Failure" if package in self.failing else "Success"))
            return 0
        for index, package in enumerate(self.packages, 1):
            self.line(say_out, "%d/%d: %s" % (index, len(self.packages), package))
            self.compiled(package, mode)
        failing = [package for package in self.failing if package in self.packages]
        if not failing:
            self.line(say_out, "Success")
            return 0
        if len(failing) == 1:
            self.line(say_out, "Failure: package %s could not be compiled" % failing[0])
        else:
            self.line(say_out, "Failure: the following packages could not be compiled: " + ", ".join(failing))
        return 1

    def reset_all(self, say_out):
        """`cmd package compile --reset -a`: every app back to the state
        chosen at install, printed as each form prints a compile."""
        self.lines_said = 0
        for index, package in enumerate(self.packages, 1):
            if self.form != "art":
                self.line(say_out, "%d/%d: %s" % (index, len(self.packages), package))
            with self.lock:
                self.states[package] = "undone"
            if self.form == "art":
                self.line(say_out, "[%s] Success" % package)
        if self.form != "art":
            self.line(say_out, "Success")
        return 0

    def compile_one(self, say_out, mode, package):
        """`cmd package compile -m MODE -f PKG`: one app, its verdict alone.
        The phone's "k/n: PKG" before it is the script's own echo."""
        if package not in self.packages:
            self.line(say_out, "Error: Package not found: %s" % package)
            return 1
        if package in self.failing:
            pm_failure = "Failure: package %s could not be compiled" % package
            self.line(say_out, "Failure" if self.form == "art" else pm_failure)
            return 0 if self.form == "art" else 1
        self.compiled(package, mode)
        self.line(say_out, "Success")
        return 0

    def dump_record(self, say_out):
        """`dumpsys package dexopt`, in the form of the phone's Android."""
        with self.lock:
            states = [(package, self.states[package]) for package in self.packages]
        say_out(dexopt_states.record(self.android, states))

    def art_command(self, words, say_out, say_err):
        """`pm art dump PKG`: Android 14 and later print one app's record;
        earlier ones have no `pm art`."""
        if self.android < 14:
            say_out("Unknown command: art\n")
            return 255
        if len(words) != 2 or words[0] != "dump":
            say_err("Error: unknown command or arguments: pm art %s\n" % " ".join(words))
            return 1
        with self.lock:
            state = self.states.get(words[1])
        if state is None:
            say_err("Exception occurred while executing 'dump':\n"
                    "java.lang.IllegalArgumentException: Package not found: %s\n" % words[1])
            return 255
        say_out(dexopt_states.art_dump(self.android, words[1], state))
        return 0

    def pace(self, number):
        """Each package takes its time on a real phone; with a step folder,
        line `number` (from 2) waits for the file of that name there."""
        if self.step_dir and number > 1:
            gate = os.path.join(self.step_dir, str(number))
            while not os.path.exists(gate):
                time.sleep(0.005)
        if self.line_delay:
            time.sleep(self.line_delay)


class ShellStream:
    """One `shell,v2,...,raw:` stream: stdin packets in, output packets out."""

    def __init__(self, connection, local_id, remote_id, record_path, command=""):
        self.connection = connection
        self.local_id = local_id
        self.remote_id = remote_id
        self.record_path = record_path  # None for a shell that runs `command`
        self.inbox = b""       # shell packets not yet complete
        self.line = b""        # stdin bytes not yet ended by a line end
        self.lines = collections.deque()  # whole lines waiting for the shell
        self.stdin_closed = False
        self.wakeup = threading.Condition()
        self.acked = threading.Semaphore(0)
        self.closed = False
        if record_path:
            open(record_path, "wb").close()
        shell = PhoneShell(connection.phone.compiler,
                           lambda text: self.send_shell(ID_STDOUT, text.encode()),
                           lambda text: self.send_shell(ID_STDERR, text.encode()))
        if command:
            threading.Thread(target=self.run_command, args=(shell, command), daemon=True).start()
        else:
            threading.Thread(target=self.run, args=(shell,), daemon=True).start()

    # Called by the connection's reader thread.
    def on_write(self, payload):
        self.inbox += payload
        while len(self.inbox) >= SHELL_HEADER.size:
            packet_id, length = SHELL_HEADER.unpack_from(self.inbox)
            if len(self.inbox) < SHELL_HEADER.size + length:
                break
            data = self.inbox[SHELL_HEADER.size:SHELL_HEADER.size + length]
            self.inbox = self.inbox[SHELL_HEADER.size + length:]
            self.on_shell_packet(packet_id, data)

    def on_shell_packet(self, packet_id, data):
        if self.record_path is None:
            return  # the named command reads no input
        if packet_id == ID_STDIN:
            if self.record_path:
                with open(self.record_path, "ab") as record:
                    record.write(data)
            with self.wakeup:
                self.line += data
                *whole, self.line = self.line.split(b"\n")
                self.lines.extend(whole)
                self.wakeup.notify()
        elif packet_id == ID_CLOSE_STDIN:
            with self.wakeup:
                if self.line:
                    self.lines.append(self.line)
                    self.line = b""
                self.stdin_closed = True
                self.wakeup.notify()

    def on_okay(self):
        self.acked.release()

    def on_close(self):
        self.closed = True
        self.acked.release()
        with self.wakeup:
            self.stdin_closed = True
            self.wakeup.notify()

    # The shell's own thread.
    def run(self, shell):
        status = 0
        while True:
            with self.wakeup:
                self.wakeup.wait_for(lambda: self.lines or self.stdin_closed)
                if not self.lines:
                    break
                line = self.lines.popleft()
            try:
                ran = shell.run_line(line.decode("utf-8", "replace"), status)
            except ShellExit as end:
                if end.status is not None:
                    status = end.status
                break
            except Vanished:
                return
            if ran is not None:
                status = ran
        self.end(status)

    def run_command(self, shell, command):
        """A command given with the service: it runs, whatever its input."""
        try:
            status = shell.run_line(command)
        except ShellExit as end:
            status = end.status
        self.end(status or 0)

    def end(self, status):
        if self.closed:
            return
        self.send_shell(ID_EXIT, bytes([status & 0xFF]))
        self.connection.send(A_CLSE, self.local_id, self.remote_id)
        self.connection.forget(self.local_id)

    def send_shell(self, packet_id, data):
        """Sends shell packets that each fit one transport packet, and waits
        for the host's OKAY after each, as a phone's adbd does."""
        room = self.connection.max_payload - SHELL_HEADER.size
        for start in range(0, max(len(data), 1), room):
            if self.closed:
                return
            chunk = data[start:start + room]
            self.connection.send(A_WRTE, self.local_id, self.remote_id,
                                 SHELL_HEADER.pack(packet_id, len(chunk)) + chunk)
            self.acked.acquire()


class Connection:
    """One TCP connection from an adb server: the transport of one phone."""

    def __init__(self, phone, sock):
        self.phone = phone
        self.sock = sock
        self.send_lock = threading.Lock()
        self.streams = {}
        self.next_id = 1
        self.online = False
        self.max_payload = MAX_PAYLOAD

    def send(self, command, arg0, arg1, payload=b""):
        check = checksum(payload) if command in (A_CNXN, A_AUTH) else 0
        header = HEADER.pack(command, arg0, arg1, len(payload), check, command ^ 0xFFFFFFFF)
        with self.send_lock:
            try:
                self.sock.sendall(header + payload)
            except OSError:
                pass

    def forget(self, local_id):
        self.streams.pop(local_id, None)

    def receive_exactly(self, size):
        data = b""
        while len(data) < size:
            chunk = self.sock.recv(size - len(data))
            if not chunk:
                raise EOFError
            data += chunk
        return data

    def serve(self):
        try:
            while True:
                command, arg0, arg1, length, _, magic = HEADER.unpack(
                    self.receive_exactly(HEADER.size))
                if magic != command ^ 0xFFFFFFFF:
                    break
                self.on_packet(command, arg0, arg1, self.receive_exactly(length))
        except (EOFError, OSError):
            pass
        finally:
            for stream in list(self.streams.values()):
                stream.on_close()
            self.sock.close()

    def on_packet(self, command, arg0, arg1, payload):
        if command == A_CNXN:
            self.max_payload = min(arg1, MAX_PAYLOAD)
            if self.phone.unauthorized:
                self.ask_for_key()
            else:
                self.say_hello()
        elif command == A_AUTH:
            # A refused signature: ask again, and the host tries its next key
            # and finally sends its public key, which the user never allows.
            if arg0 == AUTH_SIGNATURE:
                self.ask_for_key()
        elif not self.online:
            return
        elif command == A_OPEN:
            self.open_stream(arg0, payload.rstrip(b"\0").decode("utf-8", "replace"))
        elif command == A_WRTE and arg1 in self.streams:
            self.streams[arg1].on_write(payload)
            self.send(A_OKAY, arg1, arg0)
        elif command == A_OKAY and arg1 in self.streams:
            self.streams[arg1].on_okay()
        elif command == A_CLSE and arg1 in self.streams:
            self.streams.pop(arg1).on_close()

    def ask_for_key(self):
        self.send(A_AUTH, AUTH_TOKEN, 0, os.urandom(20))

    def say_hello(self):
        self.online = True
        self.send(A_CNXN, A_VERSION, MAX_PAYLOAD, self.phone.banner().encode())

    def open_stream(self, remote_id, service):
        self.phone.record_service(service)
        name, _, command = service.partition(":")
        options = name.split(",")
        if options[0] != "shell" or "v2" not in options or ("raw" not in options and not command):
            self.send(A_CLSE, 0, remote_id)
            return
        local_id = self.next_id
        self.next_id += 1
        # A command given with the service is seen in services.txt; only a
        # shell that reads its input gets a session file.
        stream_path = None if command else self.phone.next_session_path()
        self.send(A_OKAY, local_id, remote_id)
        self.streams[local_id] = ShellStream(self, local_id, remote_id, stream_path, command)


class Phone:
    def __init__(self, record_dir, unauthorized, compiler, model):
        self.record_dir = record_dir
        self.unauthorized = unauthorized
        self.compiler = compiler
        self.model = model
        self.sessions = 0
        self.lock = threading.Lock()
        self.listener = None
        self.sockets = []
        self.gone = False
        compiler.vanish = self.vanish

    def banner(self):
        codename = self.model.lower()
        return ("device::ro.product.name=%s;ro.product.model=%s;ro.product.device=%s;"
                "features=shell_v2,cmd" % (codename, self.model, codename))

    def record_service(self, service):
        with self.lock, open(os.path.join(self.record_dir, "services.txt"), "a") as log:
            log.write(service + "\n")

    def next_session_path(self):
        with self.lock:
            self.sessions += 1
            return os.path.join(self.record_dir, "session-%d.stdin" % self.sessions)

    def serve(self, listener):
        """Takes connections until the phone vanishes."""
        self.listener = listener
        self.port = listener.getsockname()[1]
        while True:
            try:
                sock, _ = listener.accept()
            except OSError:
                return
            with self.lock:
                if self.gone:
                    sock.close()
                    return
                self.sockets.append(sock)
            sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
            threading.Thread(target=Connection(self, sock).serve, daemon=True).start()

    def replug(self, uninstalled, vanish_again):
        """Plugged in again on the same port: what it compiled is kept, the
        `uninstalled` apps are gone; unplugged again only if `vanish_again`."""
        port = self.port
        listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        listener.bind(("127.0.0.1", port))
        listener.listen(4)
        with self.lock:
            self.gone = False
        compiler = self.compiler
        compiler.packages = [package for package in compiler.packages if package not in uninstalled]
        compiler.lines_said = 0
        if not vanish_again:
            compiler.vanish_after = None
        threading.Thread(target=self.serve, args=(listener,), daemon=True).start()
        print("replugged", flush=True)

    def vanish(self):
        """Unplugged: every socket closed at once, no connection taken any more."""
        with self.lock:
            self.gone = True
            sockets, self.sockets = self.sockets, []
        for sock in [self.listener, *sockets]:
            try:
                sock.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass
            sock.close()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--record", required=True, help="folder for what the phone received")
    parser.add_argument("--unauthorized", action="store_true",
                        help="never allow the host's key (adb shows the phone as unauthorized)")
    parser.add_argument("--fail-package", action="append",
                        help="this package fails to compile (may be given again)")
    parser.add_argument("--form", choices=["pm", "art"], default="pm",
                        help="compile output of Android 7-13 (pm) or 14 and later (art)")
    parser.add_argument("--line-delay", type=float, default=0.0,
                        help="seconds before each line a compile prints")
    parser.add_argument("--step-dir",
                        help="a compile's line k (from 2) waits until the file k exists in this folder")
    parser.add_argument("--model", default="Kestrova_Test_Phone")
    parser.add_argument("--vanish-after", type=int,
                        help="unplugged once a compile has printed the lines of this many apps")
    parser.add_argument("--skip-compile", action="store_true",
                        help="answer Success to a compile and compile nothing")
    parser.add_argument("--debuggable", action="append",
                        help="this app is compiled as verify, whatever the mode (may be given again)")
    parser.add_argument("--uninstall-on-replug", action="append", default=[],
                        help="this app is gone once the phone is plugged in again (may be given again)")
    parser.add_argument("--vanish-again", action="store_true",
                        help="once plugged in again, unplugged again after --vanish-after apps")
    parser.add_argument("--health-form", choices=["android10", "android9", "android6", "none"], default="android10",
                        help="how the phone answers df and dumpsys battery and thermalservice")
    parser.add_argument("--free-mib", type=int, default=50 << 10, help="space available on /data")
    parser.add_argument("--total-mib", type=int, default=100 << 10, help="size of /data")
    parser.add_argument("--app-mib", type=int, default=0, help="space each app's compile takes on /data")
    parser.add_argument("--battery", default="80,2,300",
                        help="LEVEL,STATUS,TEMPERATURE as dumpsys battery gives them (status 2: charging)")
    parser.add_argument("--thermal-status", type=int, default=0)
    parser.add_argument("--health-hang", type=float, default=0.0,
                        help="seconds the phone takes before it answers df or dumpsys battery or thermalservice")
    parser.add_argument("--package-count", type=int,
                        help="the phone has this many made-up apps (com.example.app1, ...) instead of its five")
    parser.add_argument("--launcher", action="store_true",
                        help="the phone's launcher, com.android.launcher3, is one of its apps, the last")
    parser.add_argument("--android", type=int, choices=dexopt_states.ANDROIDS,
                        help="whose record the phone prints (default 12, or 14 with --form art)")
    parser.add_argument("--held", action="append", default=[], metavar="MODE:COUNT",
                        help="the first COUNT apps (after those of an earlier --held) hold a compile with MODE")
    for event, meaning in (("updated", "were updated since"), ("system-updated", "were set back by a system update"),
                           ("low-storage", "were downgraded to free room"), ("undone", "were undone by --reset")):
        parser.add_argument("--" + event, type=int, default=0, metavar="COUNT",
                            help="the next COUNT apps after those held " + meaning)
    parser.add_argument("--app-state", action="append", default=[], metavar="PKG=STATE",
                        help="this app's state, in dexopt_states.py's words (may be given again)")
    app_starts.add_arguments(parser)
    args = parser.parse_args()

    android = args.android or (14 if args.form == "art" else 12)
    if (android >= 14) != (args.form == "art"):
        parser.error("Android %d compiles in the %s form, not --form %s" % (android, "art" if android >= 14 else "pm",
                                                                          args.form))
    packages = ["com.example.app%d" % n for n in range(1, args.package_count + 1)] if args.package_count else PACKAGES
    os.makedirs(args.record, exist_ok=True)
    compiler = Compiler(args.form, args.fail_package, args.line_delay, args.step_dir, args.vanish_after,
                        args.skip_compile, args.debuggable, args.record, android,
                        packages + (["com.android.launcher3"] if args.launcher else []))
    compiler.health = Health(args.health_form, args.free_mib << 10, args.total_mib << 10,
                             tuple(int(value) for value in args.battery.split(",")), args.thermal_status,
                             args.health_hang)
    compiler.app_kib = args.app_mib << 10
    compiler.app_starts = app_starts.AppStarts(compiler, args)
    try:
        held = [(mode, int(count)) for mode, _, count in (given.partition(":") for given in args.held)]
        if any(mode not in ("speed", "everything") or count < 0 for mode, count in held):
            raise ValueError("--held takes speed:COUNT or everything:COUNT")
        events = [("updated", args.updated), ("system-updated", args.system_updated),
                  ("low-storage", args.low_storage), ("undone", args.undone)]
        compiler.set_states(held, events, [given.partition("=")[::2] for given in args.app_state])
    except ValueError as wrong:
        parser.error(str(wrong))
    phone = Phone(args.record, args.unauthorized, compiler, args.model)
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    # Its connections' ports stay taken a while after they close: plugged in
    # again, the phone listens on the same port (Linux lets it only when
    # every socket there allows it).
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", 0))
    listener.listen(4)
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    signal.signal(signal.SIGUSR1, lambda *_: phone.replug(args.uninstall_on_replug, args.vanish_again))
    print(listener.getsockname()[1], flush=True)
    try:
        threading.Thread(target=phone.serve, args=(listener,), daemon=True).start()
        threading.Event().wait()  # until terminated
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()

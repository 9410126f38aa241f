"""The emulated phone, checked against the real adb client: if it answered
differently from a phone, the Kestrova scenarios built on it would prove
nothing."""

import os
import re
import subprocess
import sys
import tempfile
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path[:0] = [HERE, os.path.join(HERE, "..", "e2e")]
from adb_lab import AdbLab, adb_client, client_version, free_loopback_port  # noqa: E402
from phone import MIB, Phone, UnknownSetting  # noqa: E402

EVERYTHING = b"cmd package compile -m everything -f -a"
END_MARKER = b"; echo kestrova-end:$?"
PROGRESS = (b"1/5: com.android.settings\n2/5: com.android.contacts\n3/5: com.android.camera2\n"
            b"4/5: com.android.chrome\n5/5: com.example.notes\n")

ART_SUCCESS = (b"[com.android.settings] Success\n[com.android.contacts] Success\n[com.android.camera2] Success\n"
               b"[com.android.chrome] Success\n[com.example.notes] Success\n")

LONG_WORD = b"x" * (3 * 1024 * 1024 // 2)

# adb retries a lost network phone every few seconds.
RECONNECT_TIMEOUT = 30.0


class ConnectedPhone(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.TemporaryDirectory()
        cls.lab = AdbLab(cls.scratch.name)
        cls.lab.start_server()
        cls.plain = cls.lab.add_phone("--model", "Pixel_7")
        cls.failing = cls.lab.add_phone("--fail-package", "com.android.chrome")
        # Named out of the phone's order: the phone reports them in its own.
        cls.failing_several = cls.lab.add_phone("--fail-package", "com.example.notes",
                                                "--fail-package", "com.android.settings",
                                                "--fail-package", "com.android.camera2")
        cls.art = cls.lab.add_phone("--form", "art")
        cls.art_failing = cls.lab.add_phone("--form", "art", "--fail-package", "com.example.notes",
                                            "--fail-package", "com.android.contacts")
        cls.android9 = cls.lab.add_phone("--health-form", "android9", "--battery", "15,3,463")
        cls.android6 = cls.lab.add_phone("--health-form", "android6")
        # 2500 MiB free, each app's compile takes 200 MiB of it.
        cls.filling = cls.lab.add_phone("--free-mib", "2500", "--app-mib", "200")
        for phone in (cls.plain, cls.failing, cls.failing_several, cls.art, cls.art_failing, cls.android9,
                      cls.android6, cls.filling):
            assert cls.lab.connect(phone) == "connected to " + phone.serial

    @classmethod
    def tearDownClass(cls):
        cls.lab.close()
        cls.scratch.cleanup()

    def test_listed_with_product_model_and_device(self):
        listing = self.lab.adb("devices", "-l").stdout.decode()
        self.assertRegex(listing, r"(?m)^%s\s+device product:pixel_7 model:Pixel_7 device:pixel_7 "
                         % self.plain.serial)

    def test_shell_runs_its_input_like_a_phone(self):
        cases = [
            # (phone, stdin, stdout, stderr, exit status)
            (self.plain, EVERYTHING, PROGRESS + b"Success\n", b"", 0),
            (self.plain, b"cmd package compile -m speed -f -a\n", PROGRESS + b"Success\n", b"", 0),
            (self.failing, EVERYTHING,
             PROGRESS + b"Failure: package com.android.chrome could not be compiled\n", b"", 1),
            (self.failing_several, EVERYTHING,
             PROGRESS + b"Failure: the following packages could not be compiled: "
                        b"com.android.settings, com.android.camera2, com.example.notes\n", b"", 1),
            # Android 14 and later: a line after each app, exit 0 even when apps failed.
            (self.art, EVERYTHING, ART_SUCCESS, b"", 0),
            (self.art_failing, b"cmd package compile -m speed -f -a\n",
             ART_SUCCESS.replace(b"contacts] Success", b"contacts] Failure")
                        .replace(b"notes] Success", b"notes] Failure"), b"", 0),
            (self.plain, b"cmd package compile -m fastest -f -a",
             b'Error: "fastest" is not a valid compilation filter.\n', b"", 1),
            (self.plain, b"cmd package compile -m speed -f", b"Error: package name not specified\n", b"", 1),
            (self.plain, b"echo one\n\nexit 4\necho not reached", b"one\n", b"", 4),
            # Statements after ';' on the same line, "$?" the status of the one before.
            (self.plain, EVERYTHING + END_MARKER, PROGRESS + b"Success\nkestrova-end:0\n", b"", 0),
            (self.failing, EVERYTHING + END_MARKER,
             PROGRESS + b"Failure: package com.android.chrome could not be compiled\nkestrova-end:1\n", b"", 0),
            (self.plain, b"pm list packages; echo status $? ; echo again:$?",
             b"status 127\nagain:0\n", b"/system/bin/sh: pm: inaccessible or not found\n", 0),
            # A line longer than a transport packet, both ways.
            (self.plain, b"\n\necho " + LONG_WORD, LONG_WORD + b"\n", b"", 0),
            (self.plain, b"pm list packages", b"",
             b"/system/bin/sh: pm: inaccessible or not found\n", 127),
        ]
        for phone, stdin, stdout, stderr, status in cases:
            with self.subTest(stdin=stdin[-40:], phone=phone.serial):
                sessions = phone.session_count()
                result = self.lab.adb("-s", phone.serial, "shell", stdin=stdin)
                self.assertEqual((result.stdout, result.stderr, result.returncode),
                                 (stdout, stderr, status))
                self.assertEqual(phone.session_stdin(sessions + 1), stdin)

    def test_shell_service_names_term_only_when_set(self):
        for term, service in [("xterm-256color", "shell,v2,TERM=xterm-256color,raw:"),
                              (None, "shell,v2,raw:")]:
            with self.subTest(term=term):
                env = {k: v for k, v in self.lab.env.items() if k != "TERM"}
                if term:
                    env["TERM"] = term
                subprocess.run([self.lab.client, "-s", self.plain.serial, "shell"], input=b"echo hi",
                               env=env, capture_output=True, timeout=60)
                self.assertEqual(self.plain.services()[-1], service)

    def test_shell_with_a_command_runs_it_alone(self):
        packages = (b"package:com.android.settings\npackage:com.android.contacts\npackage:com.android.camera2\n"
                    b"package:com.android.chrome\npackage:com.example.notes\n")
        cases = [
            # (arguments after "shell", stdout, stderr, exit status)
            (["-n", "cmd", "package", "list", "packages"], packages, b"", 0),
            (["cmd", "package", "list", "packages"], packages, b"", 0),
            (["-n", "pm", "list", "packages"], b"", b"/system/bin/sh: pm: inaccessible or not found\n", 127),
        ]
        for arguments, stdout, stderr, status in cases:
            with self.subTest(arguments=arguments):
                sessions = self.plain.session_count()
                result = self.lab.adb("-s", self.plain.serial, "shell", *arguments, stdin=b"echo not run\n")
                self.assertEqual((result.stdout, result.stderr, result.returncode), (stdout, stderr, status))
                command = " ".join(argument for argument in arguments if argument != "-n")
                # adb names the terminal type it was given, if any.
                term = self.lab.env.get("TERM")
                self.assertEqual(self.plain.services()[-1], f"shell,v2,{f'TERM={term},' if term else ''}raw:{command}")
                self.assertEqual(self.plain.session_count(), sessions, "a session for a named command")

    def available_kib(self, phone):
        df = self.lab.adb("-s", phone.serial, "shell", "-n", "df", "-k", "/data").stdout.decode().splitlines()
        self.assertEqual(df[0].split()[:4], ["Filesystem", "1K-blocks", "Used", "Available"])
        return int(df[-1].split()[3])

    def test_space_battery_and_heat_in_each_form(self):
        cases = [
            # (phone, command, what its output holds, what its errors hold)
            (self.plain, "dumpsys battery", "  status: 2\n  health: 2\n  present: true\n  level: 80\n", ""),
            (self.plain, "dumpsys thermalservice", "\nThermal Status: 0\n", ""),
            (self.android9, "dumpsys battery", "  level: 15\n  scale: 100\n  voltage: 4123\n  temperature: 463\n",
             ""),
            (self.android9, "dumpsys thermalservice", "", "Can't find service: thermalservice\n"),
            (self.android6, "df -k /data", "Filesystem               Size     Used     Free   Blksize\n", ""),
        ]
        for phone, command, out, err in cases:
            with self.subTest(phone=phone.serial, command=command):
                result = self.lab.adb("-s", phone.serial, "shell", "-n", command)
                self.assertIn(out, result.stdout.decode())
                self.assertIn(err, result.stderr.decode())
        self.assertEqual(self.available_kib(self.plain), 50 << 20)

    def test_space_shrinks_as_apps_compile_and_comes_back_on_reset(self):
        self.assertEqual(self.available_kib(self.filling), 2500 << 10)
        self.lab.adb("-s", self.filling.serial, "shell", stdin=EVERYTHING)
        self.assertEqual(self.available_kib(self.filling), (2500 - 5 * 200) << 10)
        result = self.lab.adb("-s", self.filling.serial, "shell", stdin=b"cmd package compile --reset -a")
        self.assertEqual((result.stdout, result.returncode), (PROGRESS + b"Success\n", 0))
        self.assertEqual(self.available_kib(self.filling), 2500 << 10)


class VanishingPhone(unittest.TestCase):
    """Unplugged mid-compile: both adb clients print nothing of their own and
    exit 0, and the phone takes no connection any more."""

    def test_output_stops_and_adb_exits_0(self):
        cases = [
            ([], b"1/5: com.android.settings\n2/5: com.android.contacts\n"),
            (["--form", "art"], ART_SUCCESS[:ART_SUCCESS.index(b"[com.android.chrome]")]),
        ]
        for options, stdout in cases:
            with self.subTest(options=options), tempfile.TemporaryDirectory() as scratch, AdbLab(scratch) as lab:
                lab.start_server()
                vanishing = ["--vanish-after", str(stdout.count(b"\n"))]
                phone = lab.add_phone(*options, *vanishing)
                self.assertEqual(lab.connect(phone), "connected to " + phone.serial)
                result = lab.adb("-s", phone.serial, "shell", stdin=EVERYTHING + END_MARKER)
                self.assertEqual((result.stdout, result.stderr, result.returncode), (stdout, b"", 0))
                self.assertNotEqual(lab.connect(phone), "connected to " + phone.serial)


class UnauthorizedPhone(unittest.TestCase):
    def test_adb_reports_it_unauthorized(self):
        with tempfile.TemporaryDirectory() as scratch, AdbLab(scratch) as lab:
            lab.start_server()
            phone = lab.add_phone("--unauthorized")
            self.assertEqual(lab.connect(phone), "failed to authenticate to " + phone.serial)
            self.assertRegex(lab.adb("devices", "-l").stdout.decode(),
                             r"(?m)^%s\s+unauthorized" % phone.serial)
            result = lab.adb("shell", stdin=EVERYTHING)
            self.assertEqual(result.returncode, 1)
            self.assertIn((lab.error_prefix + "device unauthorized.").encode(), result.stderr)
            self.assertEqual(phone.session_count(), 0)


class OneVocabulary(unittest.TestCase):
    """A phone the scenarios describe becomes this phone's flags, or stops the test."""

    def test_a_setting_it_lacks_or_misspelt_stops_the_description(self):
        for description in [lambda: Phone(fail_pakage=["com.android.chrome"]), lambda: Phone(form="arts"),
                            lambda: Phone(crlf=True).device_flags(), lambda: Phone(free_kib=1).device_flags()]:
            with self.subTest(description=description):
                self.assertRaises(UnknownSetting, description)

    def test_states_a_phone_cannot_have_stop_the_description(self):
        for description in [lambda: Phone(form="art", android=12), lambda: Phone(android=14),
                            lambda: Phone(android=6), lambda: Phone(android=7, low_storage=1),
                            lambda: Phone(held={"fast": 1}), lambda: Phone(held=4),
                            lambda: Phone(apps={"com.example.notes": "compiled"}), lambda: Phone(updated=-1)]:
            with self.subTest(description=description):
                self.assertRaises(UnknownSetting, description)
        for wrong in [Phone(held={"speed": 4}, updated=2), Phone(apps={"com.example.gone": "updated"})]:
            with self.subTest(phone=wrong), tempfile.TemporaryDirectory() as scratch, AdbLab(scratch) as lab:
                with self.assertRaisesRegex(RuntimeError, "status 2"):
                    lab.add_phone(*wrong.device_flags())

    def test_every_setting_it_has_starts_it_and_a_flag_it_lacks_does_not(self):
        with tempfile.TemporaryDirectory() as scratch, AdbLab(scratch) as lab:
            everything = Phone(form="art", fail=["com.android.chrome"], cut_after=2, delay_ms=100, step_dir=scratch,
                               free_kib=2500 * MIB, total_kib=32768 * MIB, battery="15,3,300", thermal=3,
                               health_hang_ms=100, health_form="android9", unauthorized=True, model="Pixel_7",
                               skip_compile=True, debuggable=["com.example.notes"],
                               uninstall_on_replug=["com.android.camera2"], vanish_again=True, app_kib=200 * MIB,
                               package_count=8, launcher=True, android=15, held={"speed": 2, "everything": 1},
                               updated=1, system_updated=1, low_storage=1, undone=1,
                               apps={"com.example.app8": "updated"})
            self.assertTrue(lab.add_phone(*everything.device_flags()).serial.startswith("127.0.0.1:"))
            with self.assertRaisesRegex(RuntimeError, "status 2"):
                lab.add_phone("--fail-pakage", "com.android.chrome")


# Each app's line of the record, as each Android prints it, for the apps of
# Phone(package_count=6, held={"speed": 1, "everything": 1}, updated=1,
# system_updated=1, low_storage=1, undone=1) in order.
RECORD_LINES = {
    7: ["[compilation_filter=speed, status=kOatUpToDate]", "[compilation_filter=everything, status=kOatUpToDate]",
        "[compilation_filter=interpret-only, status=kOatUpToDate]", "[compilation_filter=speed, status=kOatOutOfDate]",
        None, "[compilation_filter=interpret-only, status=kOatUpToDate]"],
    8: ["[status=kOatUpToDate, compilation_filter=speed]", "[status=kOatUpToDate, compilation_filter=everything]",
        "[status=kOatUpToDate, compilation_filter=quicken]", "[status=kOatBootImageOutOfDate, compilation_filter=speed]",
        "[status=kOatUpToDate, compilation_filter=quicken]", "[status=kOatUpToDate, compilation_filter=quicken]"],
    10: ["[status=speed] [reason=cmdline]", "[status=everything] [reason=cmdline]",
         "[status=speed-profile] [reason=install]", "[status=run-from-apk-fallback] [reason=cmdline]",
         "[status=verify] [reason=inactive]", "[status=speed-profile] [reason=cmdline]"],
    13: ["[status=speed] [reason=cmdline]", "[status=everything] [reason=cmdline]",
         "[status=speed-profile] [reason=install]", "[status=verify] [reason=vdex]",
         "[status=verify] [reason=inactive]", "[status=speed-profile] [reason=cmdline]"],
    14: ["[status=speed] [reason=cmdline] [primary-abi]", "[status=everything] [reason=cmdline] [primary-abi]",
         "[status=speed-profile] [reason=install-dm] [primary-abi]", "[status=verify] [reason=vdex] [primary-abi]",
         "[status=verify] [reason=inactive] [primary-abi]", "[status=speed-profile] [reason=install] [primary-abi]"],
    15: ["[status=speed] [reason=cmdline] [primary-abi]", "[status=everything] [reason=cmdline] [primary-abi]",
         "[status=speed-profile] [reason=install-dm] [primary-abi]",
         "[status=speed-profile] [reason=ab-ota] [primary-abi]",
         "[status=verify] [reason=inactive] [primary-abi]", "[status=speed-profile] [reason=install] [primary-abi]"],
    16: ["[status=speed] [reason=cmdline] [primary-abi]", "[status=everything] [reason=cmdline] [primary-abi]",
         "[status=speed-profile] [reason=install-dm] [primary-abi]",
         "[status=verify] [reason=vdex-dm] [primary-abi]",
         "[status=verify] [reason=inactive] [primary-abi]", "[status=verify] [reason=install] [primary-abi]"],
}


def record_lines(record):
    """Each app's state: the brackets of its first status line, lines cut at 120 columns joined."""
    states = []
    for line in re.sub(r"(?m)^(.{120})\n *", r"\1", record).splitlines():
        if re.fullmatch(r" *\[[\w.]+\]", line):
            states.append(None)
        elif states and states[-1] is None and "status=" in line:
            states[-1] = " ".join(re.findall(r"\[(?:status|compilation_filter)=[^\]]*\]|\[reason=[^\]]*\]|"
                                             r"\[primary-abi\]", line))
    return states


class PhoneStates(unittest.TestCase):
    """Each app's compile state, as each Android's record prints it, and as
    the phone's compiles change it."""

    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.TemporaryDirectory()
        cls.lab = AdbLab(cls.scratch.name)
        cls.lab.start_server()

    @classmethod
    def tearDownClass(cls):
        cls.lab.close()
        cls.scratch.cleanup()

    def phone(self, description):
        phone = self.lab.add_phone(*description.device_flags())
        self.assertEqual(self.lab.connect(phone), "connected to " + phone.serial)
        return phone

    def record(self, phone):
        return self.lab.adb("-s", phone.serial, "shell", "-n", "dumpsys -t 60 package dexopt").stdout.decode()

    def test_each_android_prints_each_state_in_its_own_form(self):
        for android, expected in RECORD_LINES.items():
            with self.subTest(android=android):
                events = dict(updated=1, system_updated=1, undone=1) | ({} if android == 7 else dict(low_storage=1))
                apps = Phone(package_count=6, held={"speed": 1, "everything": 1}, android=android,
                             form="art" if android >= 14 else "pm", **events)
                if android == 7:
                    apps = apps | Phone(package_count=5)
                    expected = [line for line in expected if line]
                self.assertEqual(record_lines(self.record(self.phone(apps))), expected)

    def test_a_compile_holds_and_an_undo_undoes(self):
        cases = [
            # (phone, after `-m speed -f -a`, after `--reset -a`)
            (Phone(held={"everything": 1}, updated=2), ["[status=speed] [reason=cmdline]"] * 5,
             ["[status=speed-profile] [reason=cmdline]"] * 5),
            (Phone(form="art", launcher=True, apps={"com.example.notes": "system-updated"}),
             ["[status=speed] [reason=cmdline] [primary-abi]"] * 5
             + ["[status=speed-profile] [reason=cmdline] [primary-abi]"],
             ["[status=speed-profile] [reason=install] [primary-abi]"] * 6),
            (Phone(android=8, debuggable=["com.android.chrome"]),
             ["[status=kOatUpToDate, compilation_filter=speed]"] * 3
             + ["[status=kOatUpToDate, compilation_filter=quicken]", "[status=kOatUpToDate, compilation_filter=speed]"],
             ["[status=kOatUpToDate, compilation_filter=quicken]"] * 5),
        ]
        for description, compiled, undone in cases:
            with self.subTest(phone=description):
                phone = self.phone(description)
                self.lab.adb("-s", phone.serial, "shell", stdin=b"cmd package compile -m speed -f -a" + END_MARKER)
                self.assertEqual(record_lines(self.record(phone)), compiled)
                self.lab.adb("-s", phone.serial, "shell", stdin=b"cmd package compile --reset -a" + END_MARKER)
                self.assertEqual(record_lines(self.record(phone)), undone)

    def test_one_app_compiled_alone_holds(self):
        phone = self.phone(Phone(form="art", android=15, updated=1))
        self.lab.adb("-s", phone.serial, "shell", stdin=b"cmd package compile -m everything -f com.android.settings")
        result = self.lab.adb("-s", phone.serial, "shell", "-n", "pm art dump com.android.settings")
        self.assertEqual((result.stdout.decode(), result.returncode), (
            "[com.android.settings]\n  path: /data/app/~~Kq2w==/com.android.settings-Hx1z==/base.apk\n"
            "    arm64: [status=everything] [reason=cmdline] [primary-abi]\n"
            "      [location is /data/app/~~Kq2w==/com.android.settings-Hx1z==/oat/arm64/base.odex]\n", 0))
        self.assertEqual(record_lines(self.record(phone))[:2],
                         ["[status=everything] [reason=cmdline] [primary-abi]",
                          "[status=speed-profile] [reason=bg-dexopt] [primary-abi]"])

    def test_pm_art_dump_is_android_14s(self):
        cases = [
            (Phone(), "Unknown command: art\n", 255),
            (Phone(form="art"), "", 255),  # an app it does not have: a Java exception on stderr
        ]
        for description, out, status in cases:
            with self.subTest(phone=description):
                result = self.lab.adb("-s", self.phone(description).serial, "shell", "-n",
                                      "pm art dump com.example.gone")
                self.assertEqual((result.stdout.decode(), result.returncode), (out, status))

    def test_android_7_to_12_cut_long_lines_at_120_columns(self):
        record = self.record(self.phone(Phone(android=7, apps={"com.android.settings": "updated"})))
        self.assertIn("      status: /data/app/com.android.settings-1/oat/arm64/base.odex "
                      "[compilation_filter=interpret-only, status=kOatUpToDa\n      te]\n", record)
        self.assertTrue(all(len(line) <= 120 for line in record.splitlines()))


class WirelessDebugging(unittest.TestCase):
    """Android 11's wireless debugging: `adb pair` with the code the phone
    shows, then adb over TLS to the hosts that paired. Platform-Tools 33
    pairs; Debian's 29 has no `pair`."""

    CODE = "482916"

    def setUp(self):
        if client_version(adb_client()) == "29.0.6":
            self.skipTest("Debian's adb 29.0.6 cannot pair")
        scratch = tempfile.TemporaryDirectory()
        self.addCleanup(scratch.cleanup)
        self.scratch = scratch.name
        self.lab = self.start_lab("host")
        self.phone = self.lab.add_wireless_phone(self.CODE)

    def start_lab(self, name):
        lab = AdbLab(os.path.join(self.scratch, name))
        self.addCleanup(lab.close)
        lab.start_server()
        return lab

    def paired(self, phone=None):
        """What `adb pair` prints, and its exit status, once paired with `phone`."""
        phone = phone or self.phone
        return ("Successfully paired to %s [guid=%s]" % (phone.pairing_address, phone.guid), 0)

    def test_paired_host_connects_over_tls_and_compiles(self):
        self.assertEqual(self.lab.pair(self.phone, self.CODE), self.paired())
        self.assertEqual(self.lab.connect(self.phone), "connected to " + self.phone.serial)
        self.assertRegex(self.lab.adb("devices", "-l").stdout.decode(),
                         r"(?m)^%s\s+device product:kestrova_test_phone " % self.phone.serial)
        result = self.lab.adb("-s", self.phone.serial, "shell", stdin=EVERYTHING + END_MARKER)
        self.assertEqual((result.stdout, result.stderr, result.returncode),
                         (PROGRESS + b"Success\nkestrova-end:0\n", b"", 0))
        self.assertEqual(self.phone.session_stdin(1), EVERYTHING + END_MARKER)

    def test_wrong_code_is_refused_and_the_host_not_taken(self):
        for code in ["482917", "619284", self.CODE[::-1]]:
            with self.subTest(code=code):
                self.assertEqual(self.lab.pair(self.phone, code),
                                 ("Failed: Wrong password or connection was dropped.", 0))
                self.assertEqual(self.lab.connect(self.phone), "failed to connect to " + self.phone.serial)
                self.assertNotIn(self.phone.serial, self.lab.adb("devices").stdout.decode())
        # The phone still offers pairing after wrong codes, as Android does.
        self.assertEqual(self.lab.pair(self.phone, self.CODE), self.paired())
        self.assertEqual(self.lab.connect(self.phone), "connected to " + self.phone.serial)

    def test_only_the_paired_host_is_taken(self):
        """Another host (its own adb key) that never paired is refused, even
        once this one has paired."""
        other = self.start_lab("other-host")
        self.assertEqual(self.lab.pair(self.phone, self.CODE), self.paired())
        self.assertEqual(other.connect(self.phone), "failed to connect to " + self.phone.serial)
        self.assertEqual(self.lab.connect(self.phone), "connected to " + self.phone.serial)

    def test_dropped_wifi_cuts_a_compile_short_and_the_host_comes_back(self):
        """The phone vanishes mid-compile: output stops, adb exits 0 and lists
        the phone offline; back on the network, the host reconnects by itself."""
        phone = self.lab.add_wireless_phone(self.CODE, "--vanish-after", "2")
        self.assertEqual(self.lab.pair(phone, self.CODE), self.paired(phone))
        self.assertEqual(self.lab.connect(phone), "connected to " + phone.serial)
        result = self.lab.adb("-s", phone.serial, "shell", stdin=EVERYTHING + END_MARKER)
        self.assertEqual((result.stdout, result.stderr, result.returncode),
                         (PROGRESS[:PROGRESS.index(b"3/5")], b"", 0))
        self.assertIn("%s\toffline" % phone.serial, self.lab.adb("devices").stdout.decode())
        phone.replug()
        deadline = time.monotonic() + RECONNECT_TIMEOUT
        while "%s\tdevice" % phone.serial not in self.lab.adb("devices").stdout.decode():
            self.assertLess(time.monotonic(), deadline, "the host did not reconnect")
            time.sleep(0.2)
        self.assertEqual(self.lab.adb("-s", phone.serial, "shell", stdin=b"echo back").stdout, b"back\n")

    def test_pairing_failures_the_client_reports(self):
        """What Platform-Tools 33 prints when the pairing address is wrong:
        on standard output, exit 0."""
        closed = "127.0.0.1:%d" % free_loopback_port()
        cases = [
            (closed, "Failed: Unable to start pairing client."),
            ("127.0.0.1:99999", "Failed to parse address for pairing: bad port number '99999' in '127.0.0.1:99999'"),
            ("127.0.0.1", "Invalid port while parsing address [127.0.0.1]"),
        ]
        for address, printed in cases:
            with self.subTest(address=address):
                result = self.lab.adb("pair", address, self.CODE)
                self.assertEqual((result.stdout, result.stderr, result.returncode),
                                 (printed.encode() + b"\n", b"", 0))
        result = self.lab.adb("connect", closed)
        self.assertEqual(result.stdout, b"failed to connect to '%s': Connection refused\n" % closed.encode())


class ClientWithoutPair(unittest.TestCase):
    def test_debian_adb_says_it_has_no_pair(self):
        with tempfile.TemporaryDirectory() as scratch, AdbLab(scratch) as lab:
            if lab.client_version != "29.0.6":
                self.skipTest("only Debian's adb 29.0.6 lacks `pair`")
            lab.choose_server_port()
            result = lab.adb("pair", "127.0.0.1:37123", "482916")
            self.assertEqual((result.stdout, result.stderr, result.returncode),
                             (b"", b"adb: unknown command pair\n", 1))


if __name__ == "__main__":
    unittest.main()

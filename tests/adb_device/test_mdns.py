"""The program's own DNS-SD querier (find-services) against phones'
responders in a network of the test's own: run under
tests/support/in_mdns_netns, with KESTROVA_TEST_FIND_SERVICES naming the
program and, for the Windows build, KESTROVA_TEST_WINE_RUN the wine-run
script and its folder ("SCRIPT DIR": a Wine prefix of this test's own, whose
server starts inside the namespace, since Wine makes its sockets there)."""

import os
import subprocess
import sys
import time
import unittest

from mdns_responder import CONNECT, PAIRING, Responder, hostile_responder

QR_NAME = "kestrova-7Kq2Xw9PzM"
PHONE_GUID = "adb-R58M123ABC-XyZ12a"
DIALOG_NAME = "adb-R58M123ABC-QXjCrW"


def find_services(*args):
    """What find-services printed, as lines, and its exit status."""
    command = [os.environ["KESTROVA_TEST_FIND_SERVICES"]] + [str(arg) for arg in args]
    wine = os.environ.get("KESTROVA_TEST_WINE_RUN")
    if wine:
        command = wine.split(" ", 1) + command
    result = subprocess.run(command, capture_output=True, text=True, timeout=60)
    return result.stdout.splitlines(), result.returncode


def tearDownModule():
    wine = os.environ.get("KESTROVA_TEST_WINE_RUN")
    if wine:
        subprocess.run(wine.split(" ", 1) + ["--stop"], timeout=60)


class PhonesFound(unittest.TestCase):
    def test_the_qr_codes_pairing_service_by_its_name(self):
        with Responder("nsd") as phone:
            phone.advertise(PAIRING, QR_NAME, 37123)
            self.assertEqual(find_services("pairing", QR_NAME, 5000), ([QR_NAME + " 127.0.0.1:37123"], 0))

    def test_the_code_dialogs_pairing_service_under_its_own_name(self):
        with Responder("mdnsd") as phone:
            phone.advertise(PAIRING, DIALOG_NAME, 41234)
            self.assertEqual(find_services("pairing", "", 5000), ([DIALOG_NAME + " 127.0.0.1:41234"], 0))

    def test_the_connect_service_with_each_releases_txt(self):
        for form, txt in (("mdnsd", ["v=1"]), ("nsd", ["api=36", "name=Pixel 9", "v=1"])):
            with self.subTest(form=form), Responder(form) as phone:
                phone.advertise(CONNECT, PHONE_GUID, 40001, txt=txt)
                self.assertEqual(find_services("connect", PHONE_GUID, 5000),
                                 ([" ".join([PHONE_GUID, "127.0.0.1:40001"] + txt)], 0))

    def test_an_advertiser_that_answers_to_the_group(self):
        """NsdManager's advertiser with its unicast replies off answers to
        224.0.0.251:5353 whatever the question asked: the querier takes it
        there too, where it can share the port."""
        with Responder("nsd", multicast_replies=True) as phone:
            phone.advertise(PAIRING, QR_NAME, 37123)
            self.assertEqual(find_services("pairing", QR_NAME, 5000), ([QR_NAME + " 127.0.0.1:37123"], 0))

    def test_another_name_is_not_the_one_asked_for(self):
        with Responder("nsd") as phone:
            phone.advertise(PAIRING, DIALOG_NAME, 41234)
            self.assertEqual(find_services("pairing", QR_NAME, 1000), ([], 0))
            self.assertGreaterEqual(phone.asked(), 2, "the question was not asked again")


class HostileAnswers(unittest.TestCase):
    """A responder beside the phone that answers for names with shell
    metacharacters, port 0, a public address, and gives the phone's own host
    a public address: only the phone's service comes out."""

    def hostile(self):
        return hostile_responder("Android_GA59MQ48.local", QR_NAME)

    def test_reach_nothing_on_their_own(self):
        with self.hostile():
            self.assertEqual(find_services("pairing", "", 1500), ([], 0))
            self.assertEqual(find_services("connect", "", 1500), ([], 0))

    def test_beside_the_phone_change_nothing(self):
        with self.hostile(), Responder("nsd") as phone:
            phone.advertise(PAIRING, QR_NAME, 37123)
            self.assertEqual(find_services("pairing", QR_NAME, 5000), ([QR_NAME + " 127.0.0.1:37123"], 0))
            self.assertEqual(find_services("pairing", "", 5000), ([QR_NAME + " 127.0.0.1:37123"], 0))


class ForeignSender(unittest.TestCase):
    """A second network beside loopback, on a virtual link to a machine of
    its own (a network namespace): this machine at 10.9.0.1/24, that one at
    10.9.0.2 and also at 198.51.100.9, outside every network of this one.
    Its answer from 10.9.0.2 is read; the same answer from 198.51.100.9 is
    not."""

    SERVICE = ["pairing", QR_NAME, "37123"]

    @classmethod
    def setUpClass(cls):
        # The other machine: a process in a network of its own, set up from here.
        cls.machine = subprocess.Popen(["unshare", "--net", "sleep", "600"])
        cls.addClassCleanup(cls.stop, cls.machine)
        inside = ["nsenter", "--net=/proc/%d/ns/net" % cls.machine.pid]
        deadline = time.monotonic() + 10
        while os.readlink("/proc/%d/ns/net" % cls.machine.pid) == os.readlink("/proc/self/ns/net"):
            assert time.monotonic() < deadline, "the other machine has no network of its own"
            time.sleep(0.01)
        for command in (["ip", "link", "add", "kforeign0", "type", "veth", "peer", "name", "kforeign1", "netns",
                         str(cls.machine.pid)],
                        ["ip", "addr", "add", "10.9.0.1/24", "dev", "kforeign0"],
                        ["ip", "link", "set", "kforeign0", "up"],
                        inside + ["ip", "link", "set", "lo", "up", "multicast", "on"],
                        inside + ["ip", "addr", "add", "10.9.0.2/24", "dev", "kforeign1"],
                        inside + ["ip", "addr", "add", "198.51.100.9/32", "dev", "kforeign1"],
                        inside + ["ip", "link", "set", "kforeign1", "up"]):
            subprocess.run(command, check=True, timeout=30)
        cls.inside = inside

    @staticmethod
    def stop(process):
        process.terminate()
        process.wait(30)
        if process.stdout:
            process.stdout.close()

    def answering(self, *options):
        """The other machine's responder for the QR code's service at 10.9.0.2."""
        responder = subprocess.Popen(
            self.inside + [sys.executable, "mdns_responder.py", "--interface", "10.9.0.2", "--address", "10.9.0.2"]
            + list(options) + self.SERVICE, stdout=subprocess.PIPE, text=True)
        self.addCleanup(self.stop, responder)
        self.assertEqual(responder.stdout.readline(), "ready\n")
        return responder

    def test_its_answers_from_this_network_are_read(self):
        self.answering()
        self.assertEqual(find_services("pairing", QR_NAME, 5000), ([QR_NAME + " 10.9.0.2:37123"], 0))

    def test_its_answers_from_outside_every_network_are_not(self):
        self.answering("--reply-from", "198.51.100.9")
        self.assertEqual(find_services("pairing", QR_NAME, 1500), ([], 0))


class NoPhone(unittest.TestCase):
    def test_the_search_ends_at_its_time_with_nothing(self):
        with Responder("nsd") as nobody:
            started = time.monotonic()
            self.assertEqual(find_services("pairing", QR_NAME, 1500), ([], 0))
            # Asked at the start, after 250 ms, 750 ms and 1750 ms: the
            # last one falls after the end.
            self.assertGreaterEqual(nobody.asked(), 3)
            self.assertLess(time.monotonic() - started, 30)


if __name__ == "__main__":
    unittest.main()

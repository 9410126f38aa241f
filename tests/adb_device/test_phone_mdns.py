"""The emulated phone advertises its wireless debugging by multicast DNS as
Android does, checked with the program's own querier (find-services) and a
real adb client: the pairing service under the QR code's name or the code
dialog's own, `adb pair` at the address found, then the connect service under
the guid `adb pair` printed and `adb connect` at its address. Run under
tests/support/in_mdns_netns with KESTROVA_TEST_ADB (Platform-Tools 33: Debian's
29 cannot pair), KESTROVA_TEST_WIRELESS_DEBUGGING and
KESTROVA_TEST_FIND_SERVICES set."""

import re
import tempfile
import unittest

from adb_lab import AdbLab
from test_mdns import find_services

# A QR code's name and password as a host makes them (WIFI:T:ADB;S:...;P:...;;).
QR_NAME = "kestrova-Vb81Kq3mZt"
QR_PASSWORD = "qJ7xT2pW9cLm"
DIALOG_CODE = "482916"


class PhoneAdvertises(unittest.TestCase):
    def setUp(self):
        scratch = tempfile.TemporaryDirectory()
        self.addCleanup(scratch.cleanup)
        self.lab = AdbLab(scratch.name)
        self.addCleanup(self.lab.close)
        self.lab.start_server()

    def found(self, kind, name, wait=5000):
        """The one service find-services found: (name, HOST:PORT, TXT...)."""
        lines, status = find_services(kind, name, wait)
        self.assertEqual((len(lines), status), (1, 0), lines)
        return tuple(lines[0].split(" "))

    def pair_and_connect(self, phone, pairing_name, secret, connect_txt):
        name, address = self.found("pairing", pairing_name)[:2]
        self.assertEqual((name, address), (phone.pairing_name, phone.pairing_address))
        paired = self.lab.adb("pair", address, secret).stdout.decode()
        guid = re.search(r"\[guid=([^\]]+)\]", paired)
        self.assertIsNotNone(guid, paired)
        self.assertEqual(self.found("connect", guid[1]), (phone.guid, phone.serial) + connect_txt)
        self.assertEqual(self.lab.adb("connect", phone.serial).stdout.decode().strip(), "connected to " + phone.serial)
        self.assertIn(phone.serial + "\tdevice", self.lab.adb("devices").stdout.decode())
        # Paired: the phone's pairing dialog has closed.
        self.assertEqual(find_services("pairing", name, 1000), ([], 0))

    def test_the_qr_codes_name_then_the_guid(self):
        phone = self.lab.add_wireless_phone(QR_PASSWORD)
        self.assertEqual(find_services("connect", "", 1000), ([], 0), "the connect service came before pairing")
        phone.advertise_pairing(QR_NAME)
        self.pair_and_connect(phone, QR_NAME, QR_PASSWORD, ("v=1",))

    def test_the_code_dialogs_own_name_on_each_release(self):
        for android, txt in ((13, ("v=1",)), (16, ("api=16", "name=Kestrova_Test_Phone", "v=1"))):
            with self.subTest(android=android):
                phone = self.lab.add_wireless_phone(DIALOG_CODE)
                phone.advertise_pairing(android=android)
                self.assertRegex(phone.pairing_name, r"^adb-KSTRV\d+-[0-9A-Za-z]{6}$")
                self.pair_and_connect(phone, "", DIALOG_CODE, txt)
                phone.stop()

    def test_hostile_answers_beside_the_phone_reach_nothing(self):
        phone = self.lab.add_wireless_phone(QR_PASSWORD)
        phone.advertise_pairing(QR_NAME)
        self.lab.add_hostile_responder(QR_NAME)
        self.assertEqual(self.found("pairing", ""), (QR_NAME, phone.pairing_address))
        self.pair_and_connect(phone, QR_NAME, QR_PASSWORD, ("v=1",))


if __name__ == "__main__":
    unittest.main()

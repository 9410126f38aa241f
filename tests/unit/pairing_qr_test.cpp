// The QR code's name and password, made from random bytes.

#include "device/qr/pairing_qr.h"

#include <gtest/gtest.h>

#include <array>
#include <numeric>

namespace {

// Feeds fixed bytes to PairingQrFrom and compares the text that comes out: each byte modulo 32
// picks from a to z, then 2 to 7, the first five bytes ending the name and the next ten making the
// password.
TEST(PairingQrFromTest, EachByteOneCharacterOfThirtyTwo) {
  std::array<unsigned char, kPairingQrRandomBytes> random{};
  std::iota(random.begin(), random.end(), static_cast<unsigned char>(20));  // 20, 21, ... 34
  const PairingQr qr = PairingQrFrom(random);
  EXPECT_EQ(qr.name, "kestrova-uvwxy");
  EXPECT_EQ(qr.password, "z234567abc");  // 25 to 31, then 32 is 0 again
  EXPECT_EQ(qr.Text(), "WIFI:T:ADB;S:kestrova-uvwxy;P:z234567abc;;");
}

TEST(PairingQrFromTest, HighBytesStayInTheAlphabet) {
  std::array<unsigned char, kPairingQrRandomBytes> random{};
  // 255 modulo 32 is 31, the last place in the alphabet: 7.
  random.fill(255);
  const PairingQr qr = PairingQrFrom(random);
  EXPECT_EQ(qr.name, "kestrova-77777");
  EXPECT_EQ(qr.password, "7777777777");
}

}  // namespace

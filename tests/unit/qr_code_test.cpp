// The QR code libqrencode makes: its size, its finder patterns where a
// reader looks for them, and the texts no code holds.

#include "device/qr/qr_code.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A finder pattern's 7x7 modules at (left, top): a dark ring, a light ring,
// a dark 3x3 core.
bool FinderAt(const QrModules& code, std::size_t left, std::size_t top) {
  for (std::size_t row = 0; row < 7; ++row) {
    for (std::size_t column = 0; column < 7; ++column) {
      const std::size_t ring = std::min({row, column, 6 - row, 6 - column});
      if (code.Dark(left + column, top + row) != (ring != 1)) return false;
    }
  }
  return true;
}

TEST(EncodeQrTest, APairingTextMakesAVersion3CodeWithItsFinders) {
  const auto code = EncodeQr("WIFI:T:ADB;S:kestrova-abcde;P:abcdefghij;;");
  ASSERT_TRUE(code);
  EXPECT_EQ(code->size, 29U);
  EXPECT_EQ(code->dark.size(), 29U * 29U);
  EXPECT_TRUE(FinderAt(*code, 0, 0));
  EXPECT_TRUE(FinderAt(*code, 22, 0));
  EXPECT_TRUE(FinderAt(*code, 0, 22));
  EXPECT_FALSE(FinderAt(*code, 22, 22));
  // The timing patterns between the finders alternate, dark first.
  for (std::size_t at = 8; at < 21; ++at) {
    EXPECT_EQ(code->Dark(at, 6), at % 2 == 0) << at;
    EXPECT_EQ(code->Dark(6, at), at % 2 == 0) << at;
  }
}

TEST(EncodeQrTest, TheSameTextMakesTheSameCode) {
  EXPECT_EQ(EncodeQr("WIFI:T:ADB;S:a;P:b;;")->dark, EncodeQr("WIFI:T:ADB;S:a;P:b;;")->dark);
  EXPECT_NE(EncodeQr("WIFI:T:ADB;S:a;P:b;;")->dark, EncodeQr("WIFI:T:ADB;S:a;P:c;;")->dark);
}

TEST(EncodeQrTest, NothingForTextsNoCodeHolds) {
  EXPECT_FALSE(EncodeQr(""));
  EXPECT_FALSE(EncodeQr(std::string("WIFI:\0;;", 8)));
  EXPECT_FALSE(EncodeQr(std::string(3000, 'x')));  // more than version 40 holds at level M
}

}  // namespace

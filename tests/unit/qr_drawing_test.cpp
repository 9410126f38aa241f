// A QR code drawn in text: two modules a character, the quiet zone light
// around it, and the pairing code within an 80x25 console.

#include "device/qr/qr_drawing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device/qr/qr_code.h"

namespace {

using Lines = std::vector<std::string>;

QrModules Modules(const std::vector<std::string>& rows) {
  QrModules modules{rows.size(), {}};
  for (const std::string& row : rows) {
    for (const char module : row) modules.dark.push_back(module == '#');
  }
  return modules;
}

std::size_t Characters(const std::string& utf8) {
  std::size_t count = 0;
  for (const char byte : utf8) count += (static_cast<unsigned char>(byte) & 0xC0U) != 0x80U ? 1 : 0;
  return count;
}

struct DrawingCase {
  const char* name;
  std::vector<std::string> rows;  // '#' dark, '.' light
  std::size_t quiet_zone;
  Lines lines;
};

class DrawQrTest : public ::testing::TestWithParam<DrawingCase> {};

TEST_P(DrawQrTest, TwoModulesACharacterInsideTheQuietZone) {
  EXPECT_EQ(DrawQr(Modules(GetParam().rows), GetParam().quiet_zone), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, DrawQrTest,
    ::testing::Values(
        // Each pair of upper and lower modules has its character.
        DrawingCase{"EachPair", {"#.#.", "##..", "....", "#..#"}, 0, {"█▄▀ ", "▄  ▄"}},
        // The quiet zone is light on every side; an odd count of rows ends
        // with a line whose lower half is light.
        DrawingCase{"QuietZoneOddRows", {"##", "#."}, 1, {" ▄▄ ", " ▀  "}},
        DrawingCase{"WideQuietZone", {"#"}, 2, {"     ", "  ▀  ", "     "}}),
    [](const auto& info) { return std::string(info.param.name); });

// The pairing code (version 3, 29 modules) with the whole quiet zone: 37
// columns where a block is one column wide, 74 where it is two (a Chinese
// Windows console), and 19 rows, which leaves 6 of an 80x25 console for
// the steps and the question.
TEST(DrawQrTest, ThePairingCodeFitsAnEightyByTwentyFiveConsole) {
  const Lines lines = DrawQr(*EncodeQr("WIFI:T:ADB;S:kestrova-abcde;P:abcdefghij;;"));
  EXPECT_EQ(lines.size(), 19U);
  for (const std::string& line : lines) EXPECT_EQ(Characters(line), 37U) << line;
  EXPECT_EQ(lines.front(), std::string(37, ' '));
  EXPECT_EQ(lines.back(), std::string(37, ' '));
}

}  // namespace

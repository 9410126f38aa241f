// A QR code drawn in text: two modules a character, the quiet zone light
// around it, and the pairing code within an 80x25 console.

#include "device/qr/qr_drawing.h"

#include <gtest/gtest.h>

#include <algorithm>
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

QrRun Dark(std::string text) { return {std::move(text), false}; }  // dark text on light
QrRun Light(std::string text) { return {std::move(text), true}; }  // light text on dark

struct DrawingCase {
  const char* name;
  std::vector<std::string> rows;  // '#' dark, '.' light
  std::size_t block_columns;
  std::size_t quiet_zone;
  std::vector<QrLine> lines;
};

class DrawQrTest : public ::testing::TestWithParam<DrawingCase> {};

TEST_P(DrawQrTest, TwoModulesACharacterInsideTheQuietZone) {
  EXPECT_EQ(DrawQr(Modules(GetParam().rows), GetParam().block_columns, GetParam().quiet_zone), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, DrawQrTest,
    ::testing::Values(
        // Each pair: a blank in the upper module's colour, or the lower half
        // block in the lower's over the upper's; runs of one colouring joined.
        DrawingCase{"EachPair",
                    {"#.#.", "##..", "....", "#..#"},
                    1,
                    0,
                    {{Light(" "), Dark("▄"), Light("▄"), Dark(" ")}, {Dark("▄  ▄")}}},
        // Where the half block is two columns wide, so is a blank module.
        DrawingCase{"WideBlocks",
                    {"#.#.", "##..", "....", "#..#"},
                    2,
                    0,
                    {{Light("  "), Dark("▄"), Light("▄"), Dark("  ")}, {Dark("▄    ▄")}}},
        // The quiet zone is light on every side; an odd count of rows ends
        // with a line whose lower half is light.
        DrawingCase{"QuietZoneOddRows", {"##", "#."}, 1, 1, {{Dark(" ▄▄ ")}, {Dark(" "), Light("▄"), Dark("  ")}}},
        DrawingCase{
            "WideQuietZone", {"#"}, 1, 2, {{Dark("     ")}, {Dark("  "), Light("▄"), Dark("  ")}, {Dark("     ")}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The pairing code (version 3, 29 modules) with the whole quiet zone: 37
// columns where the half block is one column wide, 74 where it is two (a
// Chinese Windows console), and 19 rows, which leaves 6 of an 80x25 console
// for the steps and the question. Only blanks and the half block, which
// code page 936 has, are drawn.
TEST(DrawQrTest, ThePairingCodeFitsAnEightyByTwentyFiveConsole) {
  const QrModules code = *EncodeQr("WIFI:T:ADB;S:kestrova-abcde;P:abcdefghij;;");
  for (const std::size_t block_columns : {std::size_t{1}, std::size_t{2}}) {
    const std::vector<QrLine> lines = DrawQr(code, block_columns);
    EXPECT_EQ(lines.size(), 19U);
    for (const QrLine& line : lines) {
      std::size_t columns = 0;
      for (const QrRun& run : line) {
        const auto blanks = static_cast<std::size_t>(std::count(run.text.begin(), run.text.end(), ' '));
        std::size_t blocks = 0;
        for (std::size_t at = run.text.find("▄"); at != std::string::npos; at = run.text.find("▄", at + 1)) ++blocks;
        EXPECT_EQ(run.text.size(), blanks + 3 * blocks) << run.text;
        columns += blanks + blocks * block_columns;
      }
      EXPECT_EQ(columns, 37U * block_columns);
    }
    EXPECT_EQ(lines.front(), (QrLine{Dark(std::string(37 * block_columns, ' '))}));
  }
}

}  // namespace

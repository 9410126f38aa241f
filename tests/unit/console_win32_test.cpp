// How the Windows console layer reads what commands write: each chunk of
// their output decoded as it comes, UTF-8 or the console's code page, a
// character cut between chunks kept whole.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/platform_win32.h"

namespace {

constexpr unsigned kGbk = 936;
constexpr unsigned kUsOem = 437;
constexpr unsigned kUtf8 = 65001;

struct DecodeCase {
  const char* name;
  unsigned code_page;
  std::vector<std::string> chunks;
  std::vector<std::wstring> decoded;  // after each chunk
  std::wstring finished;              // what was still held at the end
};

class OutputDecoderTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(OutputDecoderTest, DecodesEachChunkKeepingCutCharactersWhole) {
  platform::win32::OutputDecoder decoder;
  std::vector<std::wstring> decoded;
  for (const std::string& chunk : GetParam().chunks) decoded.push_back(decoder.Decode(chunk, GetParam().code_page));
  EXPECT_EQ(decoded, GetParam().decoded);
  EXPECT_EQ(decoder.Finish(GetParam().code_page), GetParam().finished);
}

// 无法 is E6 97 A0 E6 B3 95 in UTF-8 and CE DE B7 A8 in GBK.
INSTANTIATE_TEST_SUITE_P(
    Chunks, OutputDecoderTest,
    ::testing::Values(
        DecodeCase{"Utf8", kGbk, {"\xE6\x97\xA0\xE6\xB3\x95\r\n"}, {L"\u65E0\u6CD5\r\n"}, L""},
        DecodeCase{"GbkMessageOfCmd", kGbk, {"\xCE\xDE\xB7\xA8 adb\r\n"}, {L"\u65E0\u6CD5 adb\r\n"}, L""},
        DecodeCase{"Utf8CutBetweenChunks",
                   kGbk,
                   {"a\xE6", "\x97", "\xA0\xE6\xB3", "\x95"},
                   {L"a", L"", L"\u65E0", L"\u6CD5"},
                   L""},
        DecodeCase{"GbkCutBetweenChunks", kGbk, {"\xCE", "\xDE\xB7", "\xA8\r\n"}, {L"", L"\u65E0", L"\u6CD5\r\n"}, L""},
        DecodeCase{"GbkAfterUtf8Chunks", kGbk, {"ok\n", "\xCE\xDE\n"}, {L"ok\n", L"\u65E0\n"}, L""},
        // 应 (D3 A6) is valid UTF-8 on its own: the GBK before it decides.
        DecodeCase{
            "GbkThatLooksLikeUtf8AfterGbk", kGbk, {"\xCE\xDE", "\xD3", "\xA6"}, {L"\u65E0", L"", L"\u5E94"}, L""},
        DecodeCase{"NotUtf8InASingleByteCodePage", kUsOem, {"\xC3\x28\x82"}, {L"\u251C(\u00E9"}, L""},
        DecodeCase{"NotUtf8InTheUtf8CodePage", kUtf8, {"\xFF!\xE6\x97"}, {L"\uFFFD!"}, L"\uFFFD"},
        // Output that ends inside a character still shows that it did.
        DecodeCase{"EndsInsideAUtf8Character", kUsOem, {"cut\xE4\xBD"}, {L"cut"}, L"\u03A3\u255C"},
        DecodeCase{"EndsInsideAGbkCharacter", kGbk, {"\xB7\xA8\xCE"}, {L"\u6CD5"}, L"?"},
        DecodeCase{"NothingHeld", kGbk, {"line\n"}, {L"line\n"}, L""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

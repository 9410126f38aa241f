// Whether the adb in use can pair, read from what `adb version` printed.

#include "device/phone/adb_version.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks how ReadAdbVersion sorts the text of `adb version` into three answers: can pair, too old,
// or unknown. Each row holds one complete output and the expected answer, and a single
// parameterised test runs them all. The rows cover both sides of the release where pairing begins,
// several packagings of adb, and text that adb did not print.
struct VersionCase {
  const char* name;
  std::string output;
  // kTooOld and kUnknown are kept apart: the first needs output that opens with adb's own line,
  // even if no usable release follows, while the second means the text cannot be recognised as
  // adb's.
  PairSupport support;
};

class ReadAdbVersionTest : public ::testing::TestWithParam<VersionCase> {};

TEST_P(ReadAdbVersionTest, PairingFromPlatformToolsThirty) {
  EXPECT_EQ(ReadAdbVersion(GetParam().output), GetParam().support);
}

// The boundary lies between 29.0.6, too old, and 30.0.0, which can pair. The first line cannot
// decide it, since 1.0.41 stands above 28.0.2 and 35.0.2 alike, yet it must be there:
// VersionLineAlone names 33.0.3 and is still unknown. HugeNumber's 99999999999 does not fit a
// 32-bit int, and the expected answer is kTooOld, not a very new release. Carriage returns and
// lines after the version, such as "Running on Linux 6.1.0", must not change the result.
INSTANTIATE_TEST_SUITE_P(
    Releases, ReadAdbVersionTest,
    ::testing::Values(
        VersionCase{"PlatformTools33",
                    "Android Debug Bridge version 1.0.41\nVersion 33.0.3-8952118\nInstalled as /opt/pt/adb\n",
                    PairSupport::kCanPair},
        VersionCase{"PlatformTools33OnWindows",
                    "Android Debug Bridge version 1.0.41\r\nVersion 33.0.3-8952118\r\nInstalled as "
                    "C:\\kestrova\\adb.exe\r\n",
                    PairSupport::kCanPair},
        VersionCase{"PlatformTools30",
                    "Android Debug Bridge version 1.0.41\nVersion 30.0.0-6374843\nInstalled as /opt/pt/adb\n",
                    PairSupport::kCanPair},
        VersionCase{"PlatformTools35",
                    "Android Debug Bridge version 1.0.41\nVersion 35.0.2-12147458\nInstalled as /opt/pt/adb\n"
                    "Running on Linux 6.1.0-18-amd64 (x86_64)\n",
                    PairSupport::kCanPair},
        VersionCase{"Debian13", "Android Debug Bridge version 1.0.41\nVersion 34.0.5-debian\nInstalled as /usr/lib/android-sdk/platform-tools/adb\n",
                    PairSupport::kCanPair},
        VersionCase{"Debian12", "Android Debug Bridge version 1.0.41\nVersion 29.0.6-debian\nInstalled as /usr/lib/android-sdk/platform-tools/adb\n",
                    PairSupport::kTooOld},
        VersionCase{"PlatformTools29",
                    "Android Debug Bridge version 1.0.41\nVersion 29.0.6-6198805\nInstalled as /opt/pt/adb\n",
                    PairSupport::kTooOld},
        VersionCase{"Ubuntu2204", "Android Debug Bridge version 1.0.41\nVersion 28.0.2-debian\nInstalled as /usr/lib/android-sdk/platform-tools/adb\n",
                    PairSupport::kTooOld},
        // A bare build number (28.0.0) and Android's release after Debian's
        // epoch (Debian 11's 8.1.0) are no Platform-Tools release.
        VersionCase{"PlatformTools28BuildNumber",
                    "Android Debug Bridge version 1.0.40\nVersion 4986621\nInstalled as /opt/pt/adb\n",
                    PairSupport::kTooOld},
        VersionCase{"Debian11Epoch", "Android Debug Bridge version 1.0.39\nVersion 1:8.1.0+r23-8+deb11u2\nInstalled as /usr/lib/android-sdk/platform-tools/adb\n",
                    PairSupport::kTooOld},
        VersionCase{"RevisionOnly", "Android Debug Bridge version 1.0.39\nRevision 3db08f2c6889-android\n",
                    PairSupport::kTooOld},
        // Not adb's words: nothing to tell by.
        VersionCase{"Nothing", "", PairSupport::kUnknown},
        VersionCase{"NotFound", "sh: 1: adb: not found\n", PairSupport::kUnknown},
        VersionCase{"VersionLineAlone", "Version 33.0.3-8952118\n", PairSupport::kUnknown},
        VersionCase{"HugeNumber", "Android Debug Bridge version 1.0.41\nVersion 99999999999.0.0\n",
                    PairSupport::kTooOld}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

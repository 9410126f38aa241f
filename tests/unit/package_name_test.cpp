// What may stand in a package name, byte by byte: a wrong byte anywhere in a
// name of any length, whether the check takes it alone or with others at a
// time, makes it no package name.

#include <gtest/gtest.h>

#include <string>

#include "device/phone/package_name.h"

namespace {

bool Allowed(int byte) {
  return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') || byte == '_' ||
         byte == '.';
}

TEST(PackageNameTest, EveryByteAtEveryPlaceOfNamesShortAndLong) {
  for (std::size_t length = 1; length <= 70; ++length) {
    for (std::size_t at = 0; at < length; ++at) {
      for (int byte = 0; byte < 256; ++byte) {
        std::string name(length, 'k');
        name[at] = static_cast<char>(byte);
        ASSERT_EQ(IsPackageName(name), Allowed(byte)) << "byte " << byte << " at " << at << " of " << length;
      }
    }
  }
}

TEST(PackageNameTest, NothingIsNoName) { EXPECT_FALSE(IsPackageName("")); }

TEST(PackageNameTest, RealNames) {
  for (const char* name : {"com.android.packageinstaller",
                           "com.skt.skaf.OA00018282",
                           "a",
                           "com.kakao.talk",
                           "com.samsung.android.app_tips"}) {
    EXPECT_TRUE(IsPackageName(name)) << name;
  }
}

}  // namespace

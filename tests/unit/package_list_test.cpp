// The phone's package list (`cmd package list packages`): its package lines
// counted, whatever else the phone printed among them.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "device/phone/package_list.h"

namespace {

struct ListingCase {
  const char* name;
  std::string listing;
  // Empty when the listing holds no package line at all, so a phone that gave no usable answer is
  // never taken for one with 0 packages.
  std::optional<std::size_t> count;
};

class CountPackagesTest : public ::testing::TestWithParam<ListingCase> {};

// Runs both steps together: the names are picked out of the raw listing first, and the count is
// taken from what that leaves.
TEST_P(CountPackagesTest, CountsThePackageLines) {
  EXPECT_EQ(CountPackages(ListPackageNames(GetParam().listing)), GetParam().count);
}

// OtherLinesPassedOver counts 1 of its lines: the warning and the blank line are no package lines,
// " package:c.d" starts with a blank, and "package:" has no name after it.
INSTANTIATE_TEST_SUITE_P(
    Listings, CountPackagesTest,
    ::testing::Values(
        ListingCase{"Three", "package:com.android.settings\npackage:com.android.phone\npackage:com.example.notes\n", 3},
        ListingCase{"CrLf", "package:a.b\r\npackage:c.d\r\n", 2},
        ListingCase{"LastLineWithoutEnd", "package:a.b\npackage:c.d", 2},
        ListingCase{"OtherLinesPassedOver", "WARNING: linker: something\npackage:a.b\n\n package:c.d\npackage:\n", 1},
        ListingCase{"Nothing", "", std::nullopt},
        ListingCase{"NoService", "cmd: Can't find service: package\n", std::nullopt},
        ListingCase{"NameWithBlank", "package:a b\n", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

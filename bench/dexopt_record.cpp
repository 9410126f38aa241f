// How long confirming a compile from the phone's record takes for a phone
// of 300 apps: the record read in adb's chunks and every app judged. This
// is the work Kestrova adds after a success (the phone's own time to print
// the record is not in it). Then what reading what holds of a compile
// costs, for phones of 212 and 300 apps of which 32 in 212 were
// lost: the record read and each installed app's state told. Prints
// figures; never fails on a time.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "device/phone/compile_state.h"
#include "device/phone/dexopt_record.h"

namespace {

constexpr int kApps = 300;
constexpr int kRounds = 2000;
constexpr std::size_t kChunk = 4096;  // a pipe read

// Android 12's form, each app with two ABIs, a vendor line and a secondary
// dex block: a record of about as many bytes as a real phone's.
std::string Record(AppNames& apps) {
  std::string record = "\nDexopt state:\n";
  for (int i = 0; i < kApps; ++i) {
    const std::string app = "com.example.vendor.app" + std::to_string(i);
    apps.Add(app);
    record += "  [" + app + "]\n    path: /data/app/~~a1B2c3D4e5F6g7H8i9J0kA==/" + app +
              "-Zz9Yy8Xx7Ww6Vv5Uu4Tt3g==/base.apk\n"
              "      arm64: [status=speed] [reason=cmdline]\n"
              "      arm: [status=speed] [reason=cmdline]\n"
              "    odex file size: base.art: 1024kb base.odex: 8192kb base.vdex: 4096kb\n"
              "    known secondary dex files:\n"
              "      /data/user/0/" +
              app +
              "/app_dex/plugin.dex\n"
              "        class loader context: PCL[]\n";
  }
  return record;
}

// Android 14's form: most apps hold Speed; 32 in 212, spread out, were
// updated or set back by a system update since.
std::string HoldsRecord(int apps, std::vector<std::string>& packages) {
  std::string record = "Dexopt state:\n";
  for (int i = 0; i < apps; ++i) {
    const std::string app = "com.example.vendor.app" + std::to_string(i);
    const bool lost = i * 32 % 212 < 32;
    const char* state = !lost        ? "[status=speed] [reason=cmdline]"
                        : i % 2 == 0 ? "[status=speed-profile] [reason=install-dm]"
                                     : "[status=verify] [reason=vdex]";
    packages.push_back(app);
    record += "  [" + app + "]\n    path: /data/app/~~a1B2c3D4e5F6g7H8i9J0kA==/" + app +
              "-Zz9Yy8Xx7Ww6Vv5Uu4Tt3g==/base.apk\n"
              "      arm64: " +
              state + " [primary-abi]\n        [location is /data/app/~~a1B2c3D4e5F6g7H8i9J0kA==/" + app +
              "-Zz9Yy8Xx7Ww6Vv5Uu4Tt3g==/oat/arm64/base.odex]\n";
  }
  return record;
}

void ReportHolds(int apps) {
  std::vector<std::string> packages;
  const std::string record = HoldsRecord(apps, packages);
  std::vector<double> times;
  std::size_t lost = 0;
  for (int round = 0; round < kRounds; ++round) {
    const auto start = std::chrono::steady_clock::now();
    DexoptRecordReader reader;
    for (std::size_t at = 0; at < record.size(); at += kChunk) reader.Feed(std::string_view(record).substr(at, kChunk));
    reader.Finish();
    lost += ReadHolds(reader, packages).ToCompile(HeldMode::kSpeed).size();
    times.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  std::printf("  %d apps (%zu KiB of record, %zu lost): median %.0f us (%.2f us an app), 95th percentile %.0f us\n",
              apps,
              record.size() / 1024,
              lost / kRounds,
              times[times.size() / 2],
              times[times.size() / 2] / apps,
              times[times.size() * 95 / 100]);
}

}  // namespace

int main() {
  AppNames apps;
  const std::string record = Record(apps);
  std::vector<double> times;
  std::size_t not_compiled = 0;
  for (int round = 0; round < kRounds; ++round) {
    const auto start = std::chrono::steady_clock::now();
    DexoptRecordReader reader;
    for (std::size_t at = 0; at < record.size(); at += kChunk) reader.Feed(std::string_view(record).substr(at, kChunk));
    reader.Finish();
    not_compiled += AppsNotCompiled(reader, apps, "speed").size();
    times.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  std::printf("confirming the compile from the phone's record, %d apps (%zu KiB of record), %d rounds:\n",
              kApps,
              record.size() / 1024,
              kRounds);
  std::printf("  median %.0f us, fastest %.0f us, 95th percentile %.0f us (apps not compiled: %zu)\n",
              times[times.size() / 2],
              times.front(),
              times[times.size() * 95 / 100],
              not_compiled);
  std::printf("what holds of a compile, read from the phone's record, %d rounds:\n", kRounds);
  ReportHolds(212);
  ReportHolds(300);
  return 0;
}

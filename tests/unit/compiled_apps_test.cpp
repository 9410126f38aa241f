// The apps a compile reported as done, read from the phone's lines as they
// stream past, cut anywhere.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device/phone/compile_output.h"
#include "shown_bytes.h"

namespace {

using Apps = AppNames;

struct OutputCase {
  const char* name;
  std::string output;
  Apps done;
};

Apps Read(std::string_view output, std::size_t chunk_size) {
  CompileOutputReader reader;
  std::string shown;
  for (std::size_t at = 0; at < output.size(); at += chunk_size)
    reader.Feed(output.substr(at, chunk_size), AppendTo(shown));
  reader.Finish(AppendTo(shown));
  return reader.TakeDoneApps();
}

class CompiledAppsTest : public ::testing::TestWithParam<OutputCase> {};

TEST_P(CompiledAppsTest, ReadsTheAppsHoweverTheOutputIsCut) {
  const OutputCase& c = GetParam();
  for (std::size_t chunk_size = 1; chunk_size <= c.output.size() + 1; ++chunk_size) {
    EXPECT_EQ(Read(c.output, chunk_size), c.done) << "chunks of " << chunk_size;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Phones, CompiledAppsTest,
    ::testing::Values(
        // Android 7-13
        OutputCase{"OldForm",
                   "1/3: com.android.settings\n2/3: com.android.phone\n3/3: com.example.notes\nSuccess\n",
                   {"com.android.settings", "com.android.phone", "com.example.notes"}},
        OutputCase{"OldFormManyApps", "9/120: a.b\n10/120: c.d\n120/120: e.f\nSuccess\n", {"a.b", "c.d", "e.f"}},
        // Android 14 and later
        OutputCase{"NewForm",
                   "[com.android.settings] Success\n[com.android.chrome] Failure\n[com.example.notes] Success\n",
                   {"com.android.settings", "com.example.notes"}},
        // line ends
        OutputCase{"CrLf", "1/2: a.b\r\n2/2: c.d\r\nSuccess\r\n", {"a.b", "c.d"}},
        OutputCase{"NoLastLineEnd", "[a.b] Success\n[c.d] Success", {"a.b", "c.d"}},
        // As often as the phone names them: who reads them takes each once.
        OutputCase{"AsOftenAsNamed", "1/2: a.b\n[a.b] Success\n2/2: a.b\n", {"a.b", "a.b", "a.b"}},
        // not a line of the compile
        OutputCase{"Lookalikes",
                   "x1/2: a.b\n1/: a.b\n/2: a.b\n1/2 a.b\n1/2: a b\n1/2: \n [a.b] Success\n[a.b] Success \n"
                   "[] Success\n[a b] Success\n2021/10/01: started\n",
                   {}},
        OutputCase{"Empty", "", {}}),
    [](const ::testing::TestParamInfo<OutputCase>& info) { return info.param.name; });

// Names past the room are not kept; memory stays bounded.
TEST(CompiledAppsReaderTest, KeepsAtMostItsRoom) {
  CompileOutputReader reader;
  std::string shown;
  std::size_t count = 0;
  for (; count * 40 < 3 * CompileOutputReader::kMaxDoneBytes; ++count) {
    std::string name = "com.example." + std::to_string(count);
    name.resize(40, 'x');
    reader.Feed("[" + name + "] Success\n", AppendTo(shown));
  }
  reader.Finish(AppendTo(shown));
  EXPECT_EQ(reader.TakeDoneApps().size(), CompileOutputReader::kMaxDoneBytes / 40);
}

}  // namespace

// Loses a block, then ends the way Kestrova always ends: a build with a leak
// checker must report the block, although the end skips a normal exit.

#include "platform/platform.h"

namespace {

[[gnu::noinline]] void LoseABlock() {
  int* volatile block = new int[256];
  block = nullptr;
}

}  // namespace

int main() {
  LoseABlock();
  platform::EndProgram();
}

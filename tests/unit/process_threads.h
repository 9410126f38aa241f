#pragma once

// This process's threads as Linux lists them, for tests of threads that are
// never joined: waiting for one to end through /proc hands nothing over
// between the threads, so the sanitizers see them as the program runs them.

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <thread>

inline std::size_t CountEntries(const char* folder) {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++count;
  return count;
}

inline std::size_t ThreadCount() { return CountEntries("/proc/self/task"); }

// What a runtime starts along with the first thread of the process
// (ThreadSanitizer starts one of its own) is counted in, not as growth.
inline std::size_t ThreadCountOnceThreadsAreInUse() {
  std::thread([] {}).join();
  return ThreadCount();
}

// Notification threads outlive their compile. Waits, within a generous
// bound, until only `expected` threads are left; returns what is left.
inline std::size_t ThreadsAfterSoundsEnd(std::size_t expected) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (ThreadCount() > expected && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return ThreadCount();
}

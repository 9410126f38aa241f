#pragma once

// A reader's input cut into chunks as reads from a pipe cut it: a line end,
// the end marker or a character may fall anywhere, also between "\r" and
// "\n", and whatever the cut, a reader must read the same.

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The chunk sizes that cut an input of `size` bytes at every place: each
// size up to a few lines, then pipe-sized ones, and the whole in one chunk.
inline std::vector<std::size_t> ChunkSizes(std::size_t size) {
  constexpr std::size_t kEverySizeUpTo = 200;
  std::vector<std::size_t> sizes;
  for (std::size_t chunk = 1; chunk <= std::min(size + 1, kEverySizeUpTo); ++chunk) sizes.push_back(chunk);
  for (const std::size_t chunk : {std::size_t{4096}, std::size_t{65536}, size + 1}) {
    if (chunk > sizes.back() && chunk <= size + 1) sizes.push_back(chunk);
  }
  return sizes;
}

// Hands `input` to `feed` in chunks of `chunk_size` bytes, in order. Each
// chunk lies in the same buffer, overwritten once `feed` has returned, as a
// read buffer is: a reader that kept a view into an earlier chunk reads
// garbage.
template <typename Feed>
void FeedInChunks(std::string_view input, std::size_t chunk_size, Feed&& feed) {
  std::string buffer;
  for (std::size_t at = 0; at < input.size(); at += chunk_size) {
    buffer.assign(input.substr(at, chunk_size));
    feed(std::string_view(buffer));
    buffer.assign(buffer.size(), '\xA5');
  }
}

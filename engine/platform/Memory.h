// Memory: the heap figure game code logs around big loads. TotalAllocatedBytes() is what the process's
// allocator has handed out and not yet taken back (glibc: the in-use arena bytes plus the mmapped blocks).
// It is a snapshot for logs, not an exact account; 0 where the allocator cannot tell. Main thread only,
// like the rest of the game.
#pragma once

#include <cstdint>

namespace dl::Memory {

std::int64_t TotalAllocatedBytes();

}  // namespace dl::Memory

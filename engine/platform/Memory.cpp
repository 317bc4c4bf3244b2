/*
 * Reads the heap counters through mallinfo2 where glibc is 2.33 or newer, as its size_t fields do
 * not wrap on large heaps like mallinfo's int ones.
 */
#include "engine/platform/Memory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace dl::Memory {

std::int64_t TotalAllocatedBytes() {
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 33))
  const struct mallinfo2 info = mallinfo2();
  return static_cast<std::int64_t>(info.uordblks + info.hblkhd);
#else
  return 0;
#endif
}

}  // namespace dl::Memory

// The machine's physical memory, the bound the table operations put on what
// they allocate. Linux grants allocations it cannot back and ends the process
// later, when the pages are touched; a request above the physical memory is
// therefore treated as memory that cannot be had before anything is touched.
#pragma once

#include <unistd.h>

#include <cstdint>

namespace zev {

// Bytes of physical memory; the largest 64-bit value when it cannot be told.
inline uint64_t PhysicalMemoryBytes() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || pageSize <= 0) return UINT64_MAX;
  return static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize);
}

}  // namespace zev

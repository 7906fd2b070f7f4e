#pragma once
// Room for a large result list, its pages faulted in side by side: the first touch of a fresh block of
// hundreds of megabytes otherwise faults in every page on the one thread that sizes the list, which costs
// more than filling it. Asked to lie on huge pages where it is large (advice only, before the touch).
#include <cstddef>
#include <cstdint>
#include <vector>

#ifdef __linux__
#include <sys/mman.h>
#endif

#include <tbb/parallel_for.h>

namespace ortval::phasen {

inline void advise_huge_pages(const void* data, std::size_t bytes) {
#ifdef __linux__
  constexpr std::uintptr_t huge = std::uintptr_t{2} << 20;
  const auto begin = reinterpret_cast<std::uintptr_t>(data);
  const std::uintptr_t from = (begin + huge - 1) & ~(huge - 1), to = (begin + bytes) & ~(huge - 1);
  if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#else
  (void)data;
  (void)bytes;
#endif
}

// The list's capacity reserved for n elements and its untouched storage written once per page, before the
// elements are made; the list itself is left as it was.
template <class T>
void reserve_faulted(std::vector<T>& list, std::size_t n) {
  list.reserve(n);
  auto* bytes = reinterpret_cast<unsigned char*>(list.data());
  const std::size_t used = list.size() * sizeof(T), total = list.capacity() * sizeof(T);
  advise_huge_pages(bytes + used, total - used);
  constexpr std::size_t page = 4096;
  if (total - used < 64 * page) return;
  tbb::parallel_for(used / page + 1, (total - 1) / page + 1, [&](std::size_t p) {
    reinterpret_cast<volatile unsigned char*>(bytes)[p * page] = 0;
  });
}

}  // namespace ortval::phasen

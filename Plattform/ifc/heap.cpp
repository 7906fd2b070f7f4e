/*
 * Replaces the program's global operator new and delete. While a thread's depth is above zero its
 * requests are carved from one mapped region; otherwise, or when the region cannot serve them,
 * they go to malloc. Released blocks of the region wait in one free list per size class. Release
 * goes by a block's address and not by the thread's depth, so a block may be deleted after its
 * scope has ended.
 */
#include "Plattform/ifc/heap.hpp"

#include <sys/mman.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

namespace plattform::ifc {
namespace {

// Far from where the loader and the ordinary heap put anything; the same in every process.
constexpr std::uintptr_t kBase = 0x3f0000000000;
constexpr std::size_t kSize = std::size_t{64} << 30;
// Room for the block's class, read back on release. Class sizes are multiples of 16 like this
// header, so blocks stay aligned to 16 bytes.
constexpr std::size_t kHeader = 16;
constexpr std::size_t kSmall = 64;  // classes of 16 to 1024 bytes in steps of 16
constexpr std::size_t kClasses = kSmall + 40;

// Constant-initialised: usable before any static constructor runs. Set up and used by one model at a time
// (the geometry's lock); every thread's delete reads the base to tell the region's blocks from others.
struct Region {
  std::atomic<char*> base = nullptr;
  bool tried = false;
  std::size_t top = 0;
  std::size_t touched = 0;
  void* free[kClasses] = {};
};
constinit Region region;
constinit thread_local int depth = 0;

// 1 to 16 bytes give class 0, 17 gives class 1 and 1024 class 63. Above that sizes double: 1025
// gives class 64 (2048 bytes), 5000 class 66 (8192 bytes).
std::size_t size_class(std::size_t n) {
  if (n <= kSmall * 16) return n == 0 ? 0 : (n - 1) / 16;
  std::size_t c = kSmall, size = 2048;
  while (size < n) size <<= 1, ++c;
  return c;
}

std::size_t class_size(std::size_t c) {
  return c < kSmall ? (c + 1) * 16 : std::size_t{2048} << (c - kSmall);
}

void set_up() {
  if (region.tried) return;
  // Set before the attempt, so a failed mapping is not tried again and requests stay with malloc.
  region.tried = true;
  void* at = ::mmap(reinterpret_cast<void*>(kBase),
                    kSize,
                    PROT_READ | PROT_WRITE,
                    MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_FIXED_NOREPLACE,
                    -1,
                    0);
  if (at == MAP_FAILED) return;
  if (at != reinterpret_cast<void*>(kBase)) {  // kernels that ignore the flag treat it as a hint
    ::munmap(at, kSize);
    return;
  }
  region.base.store(static_cast<char*>(at), std::memory_order_release);
}

bool owned(const void* p) {
  const char* base = region.base.load(std::memory_order_acquire);
  return base && p >= base && p < base + kSize;
}

void* take(std::size_t n) {
  char* const base = region.base.load(std::memory_order_relaxed);
  // The bound keeps the class at 89 or below, inside the free array, and the doubling in
  // size_class from overflowing.
  if (!base || n > (std::size_t{1} << 36)) return nullptr;
  const std::size_t c = size_class(n);
  if (void* block = region.free[c]) {
    // A free block's first bytes hold the pointer to the next one. The block released last is
    // handed out first, so addresses follow from the order of requests and releases.
    std::memcpy(&region.free[c], block, sizeof(void*));
    return block;
  }
  const std::size_t need = kHeader + class_size(c);
  if (region.top + need > kSize) return nullptr;
  char* block = base + region.top + kHeader;
  region.top += need;
  region.touched = region.top > region.touched ? region.top : region.touched;
  // Written only when the block is carved: the free list's link overwrites the block's start and
  // not its header, so the class holds through every reuse.
  std::memcpy(block - kHeader, &c, sizeof c);
  return block;
}

void give_back(void* p) {
  std::size_t c;
  std::memcpy(&c, static_cast<char*>(p) - kHeader, sizeof c);
  std::memcpy(p, &region.free[c], sizeof(void*));
  region.free[c] = p;
}

void* allocate(std::size_t n) {
  if (depth > 0)
    if (void* p = take(n)) return p;
  for (;;) {
    if (void* p = std::malloc(n ? n : 1)) return p;
    std::new_handler handler = std::get_new_handler();
    if (!handler) throw std::bad_alloc();
    handler();
  }
}

void release(void* p) noexcept {
  if (!p) return;
  if (owned(p))
    give_back(p);
  else
    std::free(p);
}

void* allocate_aligned(std::size_t n, std::align_val_t align) {
  const auto a = static_cast<std::size_t>(align);
  // aligned_alloc wants a size that is a whole multiple of the alignment, and not 0.
  const std::size_t rounded = (n + a - 1) / a * a;
  if (void* p = std::aligned_alloc(a, rounded != 0 ? rounded : a)) return p;
  throw std::bad_alloc();
}

}  // namespace

void DeterministicHeap::reset() {
  char* const base = region.base.load(std::memory_order_relaxed);
  if (!base) return;
  ::madvise(base, region.touched, MADV_DONTNEED);
  region.top = 0;
  region.touched = 0;
  // The links lay in the pages just dropped, and carving starts again at the base: an old head
  // would hand out memory that a new block also covers.
  for (auto& f : region.free) f = nullptr;
}

bool DeterministicHeap::available() {
  set_up();
  return region.base.load(std::memory_order_relaxed) != nullptr;
}

HeapScope::HeapScope() {
  set_up();
  ++depth;
}
HeapScope::~HeapScope() {
  --depth;
}

OrdinaryHeap::OrdinaryHeap() : saved_(depth) {
  // A HeapScope opened inside raises the depth to 1, so its requests use the region again.
  depth = 0;
}
OrdinaryHeap::~OrdinaryHeap() {
  depth = saved_;
}

}  // namespace plattform::ifc

// The replacements route by thread and by address; everything outside a scope behaves as before.
void* operator new(std::size_t n) {
  return plattform::ifc::allocate(n);
}
void* operator new[](std::size_t n) {
  return plattform::ifc::allocate(n);
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  try {
    return plattform::ifc::allocate(n);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
  try {
    return plattform::ifc::allocate(n);
  } catch (...) {
    return nullptr;
  }
}
void operator delete(void* p) noexcept {
  plattform::ifc::release(p);
}
void operator delete[](void* p) noexcept {
  plattform::ifc::release(p);
}
void operator delete(void* p, std::size_t) noexcept {
  plattform::ifc::release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  plattform::ifc::release(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
  plattform::ifc::release(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
  plattform::ifc::release(p);
}
void* operator new(std::size_t n, std::align_val_t a) {
  return plattform::ifc::allocate_aligned(n, a);
}
void* operator new[](std::size_t n, std::align_val_t a) {
  return plattform::ifc::allocate_aligned(n, a);
}
void operator delete(void* p, std::align_val_t) noexcept {
  // Aligned blocks come from aligned_alloc and not from the region, so no address check is needed.
  std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
  std::free(p);
}

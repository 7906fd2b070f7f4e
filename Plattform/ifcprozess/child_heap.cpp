// The geometry child's own `operator new`: the libraries allocate and free millions of small blocks
// while they read and evaluate, and the general allocator's bookkeeping was a fifth of the evaluation.
// Blocks up to 512 bytes come from free lists by size, carved from large chunks of the ordinary heap;
// larger ones go to the ordinary heap. Only the evaluating thread uses the lists; another thread's small
// block comes from the ordinary heap, and a listed block freed on another thread is left, as the process
// ends soon after. The same requests give the same addresses, as the ordinary heap does.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "Plattform/ifcprozess/child_heap.hpp"

#if !defined(__SANITIZE_ADDRESS__)
namespace {

constexpr std::size_t kHeader = 16;  // keeps the block aligned as the ordinary heap aligns
constexpr std::size_t kStep = 16, kLargest = 512, kClasses = kLargest / kStep;
constexpr std::size_t kChunk = 1u << 20;
constexpr std::uint64_t kOrdinary = 0;  // the class of a block from the ordinary heap

struct FreeBlock {
  FreeBlock* next;
};

struct Lists {
  FreeBlock* free[kClasses + 1] = {};
  char* at = nullptr;
  char* end = nullptr;
};
// Constant-initialised: usable by allocations made before `main`.
constinit Lists lists;
constinit thread_local bool evaluating = false;

// A block of `size` bytes and the header before it from the ordinary heap; a size beyond any heap fails
// as running out of memory does.
void* ordinary(std::size_t size) {
  for (;;) {
    if (size <= SIZE_MAX - kHeader)
      if (void* p = std::malloc(size + kHeader)) return p;
    std::new_handler handler = std::get_new_handler();
    if (!handler) throw std::bad_alloc();
    handler();
  }
}

void* allocate(std::size_t size) {
  if (size > kLargest || !evaluating) {
    auto* block = static_cast<char*>(ordinary(size));
    *reinterpret_cast<std::uint64_t*>(block) = kOrdinary;
    return block + kHeader;
  }
  const std::size_t k = size == 0 ? 1 : (size + kStep - 1) / kStep;
  char* block;
  if (FreeBlock* f = lists.free[k]) {
    lists.free[k] = f->next;
    block = reinterpret_cast<char*>(f);
  } else {
    const std::size_t whole = kHeader + k * kStep;
    if (static_cast<std::size_t>(lists.end - lists.at) < whole) {
      lists.at = static_cast<char*>(ordinary(kChunk - kHeader));  // the rest of the last one stays unused
      lists.end = lists.at + kChunk;
    }
    block = lists.at;
    lists.at += whole;
  }
  *reinterpret_cast<std::uint64_t*>(block) = k;
  return block + kHeader;
}

void release(void* p) noexcept {
  if (!p) return;
  char* block = static_cast<char*>(p) - kHeader;
  const std::uint64_t k = *reinterpret_cast<std::uint64_t*>(block);
  if (k == kOrdinary) {
    std::free(block);
  } else if (evaluating) {
    auto* f = reinterpret_cast<FreeBlock*>(block);
    f->next = lists.free[k];
    lists.free[k] = f;
  }
}

}  // namespace

void* operator new(std::size_t size) {
  return allocate(size);
}
void* operator new[](std::size_t size) {
  return allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void operator delete(void* p) noexcept {
  release(p);
}
void operator delete[](void* p) noexcept {
  release(p);
}
void operator delete(void* p, std::size_t) noexcept {
  release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  release(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
  release(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
  release(p);
}

namespace plattform::ifc {
void use_child_heap() {
  evaluating = true;
}
}  // namespace plattform::ifc
#else
namespace plattform::ifc {
// The address sanitizer brings its own `operator new`, which checks every block: its builds keep it.
void use_child_heap() {}
}  // namespace plattform::ifc
#endif

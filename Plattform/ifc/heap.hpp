#pragma once
// A heap whose addresses depend only on the sequence of requests: the geometry evaluation orders and hashes
// its vertices and faces by address, so reading the same bytes on the ordinary heap gives different bodies
// from one reading to the next. While a scope is active on a thread, that thread's operator new takes its
// blocks from one fixed region; the region is emptied when the last scope of a use ends.
#include <cstddef>

namespace plattform::ifc {

class DeterministicHeap {
 public:
  // Empties the region: every block from it must be gone. Call only with no scope active.
  static void reset();
  // True when the region could be set up; otherwise requests go to the ordinary heap.
  static bool available();
};

// Routes this thread's requests to the region while it lives; scopes nest.
class HeapScope {
 public:
  HeapScope();
  ~HeapScope();
  HeapScope(const HeapScope&) = delete;
  HeapScope& operator=(const HeapScope&) = delete;
};

// Lets this thread's requests go to the ordinary heap again while it lives, inside a scope.
class OrdinaryHeap {
 public:
  OrdinaryHeap();
  ~OrdinaryHeap();
  OrdinaryHeap(const OrdinaryHeap&) = delete;
  OrdinaryHeap& operator=(const OrdinaryHeap&) = delete;

 private:
  int saved_;
};

}  // namespace plattform::ifc

// The heap interface for the geometry child: the ordinary heap throughout. The child evaluates one file
// single-threaded with address randomisation off, which gives the same addresses for the same bytes
// without a region of its own.
#include "Plattform/ifc/heap.hpp"

namespace plattform::ifc {

void DeterministicHeap::reset() {}
bool DeterministicHeap::available() {
  return false;
}
HeapScope::HeapScope() = default;
HeapScope::~HeapScope() = default;
OrdinaryHeap::OrdinaryHeap() : saved_(0) {}
OrdinaryHeap::~OrdinaryHeap() = default;

}  // namespace plattform::ifc

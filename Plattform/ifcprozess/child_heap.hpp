// The geometry child's own heap for the libraries' small blocks.
#pragma once

namespace plattform::ifc {
// From here on the calling thread's small blocks come from the child's own free lists.
void use_child_heap();
}  // namespace plattform::ifc

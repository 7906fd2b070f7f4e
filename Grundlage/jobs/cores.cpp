/*
 * Counts the processors in the calling thread's affinity mask, or the hardware threads if that
 * query fails.
 */
#include "Grundlage/jobs/cores.hpp"

#include <sched.h>

#include <algorithm>
#include <thread>

namespace grundlage {

std::size_t usable_cores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
  return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace grundlage

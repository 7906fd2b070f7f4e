#pragma once
// A window that sleeps until something happens learns of a worker's result through one process-wide
// function: slots and channels call it whenever a worker delivers a value or ends, from the worker's
// thread. None is installed outside a window.
#include <atomic>

namespace grundlage {

using ResultWake = void (*)();

inline std::atomic<ResultWake> result_wake{nullptr};

inline void set_result_wake(ResultWake wake) {
  result_wake.store(wake);
}

inline void wake_for_result() {
  if (ResultWake wake = result_wake.load()) wake();
}

}  // namespace grundlage

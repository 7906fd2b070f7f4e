#pragma once
// TRY(expr): returns the error of a failed result at once from a function that returns a result itself.
// For long step-by-step runs (the self-tests), where every step is a result and the first failure ends it.
#include <expected>
#include <utility>

#define TRY(expr)                                                                                        \
  do {                                                                                                   \
    if (auto try_result_ = (expr); !try_result_) return std::unexpected(std::move(try_result_.error())); \
  } while (0)

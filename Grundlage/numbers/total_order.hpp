#pragma once
// The IEEE total order of doubles (-NaN < -inf < ... < -0 < +0 < ... < +inf < +NaN), for sorts and ties
// that must not depend on how NaN compares.
#include <bit>
#include <cstdint>

namespace grundlage::numbers {

// Integers ordered as the doubles are in the total order.
inline std::int64_t total_order_key(double v) {
  const auto i = std::bit_cast<std::int64_t>(v);
  return i < 0 ? std::int64_t(std::uint64_t(i) ^ 0x7fffffffffffffffULL) : i;
}

inline bool total_less(double a, double b) {
  return total_order_key(a) < total_order_key(b);
}

}  // namespace grundlage::numbers

/*
 * Appends a number with fixed decimals, building the digits backwards from a scaled integer where
 * that is exact enough and leaving the rest to std::to_chars.
 */
#include "ortval-plan/src/modell/papier/number.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace ortval::papier {

void append_fixed(std::string& out, double v, int decimals) {
  static constexpr double scale[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
  static constexpr std::uint64_t unit[] = {
      1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};
  const double a = std::abs(v);
  if (decimals >= 0 && decimals <= 9 && std::isfinite(v)) {
    const double r = a * scale[decimals];
    const double whole = std::floor(r), frac = r - whole;
    // Away from a tie the scaled product rounds as the exact decimal expansion does; ties go the slow way.
    if (r < 1e12 && std::abs(frac - 0.5) > 1e-3) {
      // Rounding before the split lets a carry reach the whole part: 0.99996 with four decimals
      // gives 10000, hence "1.0000".
      const std::uint64_t n = static_cast<std::uint64_t>(whole) + (frac > 0.5 ? 1 : 0);
      char buffer[40];
      char* p = buffer + sizeof buffer;
      std::uint64_t low = n % unit[decimals], high = n / unit[decimals];
      for (int i = 0; i < decimals; ++i) {
        *--p = static_cast<char>('0' + low % 10);
        low /= 10;
      }
      if (decimals > 0) *--p = '.';
      do {
        *--p = static_cast<char>('0' + high % 10);
        high /= 10;
      } while (high);
      // The sign bit, unlike v < 0, also catches negative zero.
      if (std::signbit(v)) *--p = '-';
      out.append(p, buffer + sizeof buffer);
      return;
    }
  }
  // Ties, huge and non-finite values end here; the largest double needs 309 digits before the
  // point.
  char buffer[400];
  out.append(buffer,
             std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, decimals).ptr);
}

}  // namespace ortval::papier

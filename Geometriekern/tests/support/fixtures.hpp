#pragma once
// Test fixtures for the kernel: pieces that must build, and matchers that say which coordinate differs.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "Geometriekern/src/kurve/kurve.hpp"

namespace geometriekern {

inline std::ostream& operator<<(std::ostream& os, Point p) {
  return os << "(" << p.x << ", " << p.y << ")";
}

inline const char* code_name(ProfileErrorCode c) {
  static const char* const names[] = {"OutOfRange",
                                      "NoEdge",
                                      "Open",
                                      "TooShort",
                                      "BadArc",
                                      "Reversal",
                                      "Crossing",
                                      "TooClose",
                                      "Undecided",
                                      "NoArea",
                                      "HoleOutside",
                                      "NestedHole",
                                      "TooLarge"};
  const auto i = static_cast<unsigned>(c);
  return i < std::size(names) ? names[i] : "?";
}

inline std::ostream& operator<<(std::ostream& os, ProfileErrorCode c) {
  return os << code_name(c);
}

inline std::ostream& operator<<(std::ostream& os, const ProfileError& e) {
  os << code_name(e.code);
  if (e.at) os << " at (" << e.at->ring << ", " << e.at->edge << ")";
  if (e.also) os << " also (" << e.also->ring << ", " << e.also->edge << ")";
  return os;
}

inline std::ostream& operator<<(std::ostream& os, const Bounds& b) {
  return os << "[" << b.min_x << ", " << b.min_y << ", " << b.max_x << ", " << b.max_y << "]";
}

namespace testing_support {

// A piece that the test expects to be valid; a failure is reported with its code.
inline CurvePiece piece(Point start, const Edge& edge) {
  auto p = kurve::make_segment(start, edge);
  if (!p) {
    ADD_FAILURE() << "make_segment failed: " << p.error();
    return CurvePiece{std::nullopt, Line{start + Point{1, 0}}, start};
  }
  return *p;
}

inline ::testing::AssertionResult near_point(Point actual, Point expected, double tol) {
  const double dx = std::abs(actual.x - expected.x), dy = std::abs(actual.y - expected.y);
  if (dx <= tol && dy <= tol) return ::testing::AssertionSuccess();
  auto r = ::testing::AssertionFailure();
  r << actual << " differs from " << expected << ":";
  if (!(dx <= tol)) r << " x by " << dx;
  if (!(dy <= tol)) r << " y by " << dy;
  return r << " (tolerance " << tol << ")";
}

inline ::testing::AssertionResult near_bounds(const Bounds& a, const Bounds& e, double tol) {
  const double d[4] = {a.min_x - e.min_x, a.min_y - e.min_y, a.max_x - e.max_x, a.max_y - e.max_y};
  const char* names[4] = {"min x", "min y", "max x", "max y"};
  auto r = ::testing::AssertionFailure();
  bool ok = true;
  for (int i = 0; i < 4; ++i)
    if (!(std::abs(d[i]) <= tol)) {
      ok = false;
      r << " " << names[i] << " by " << d[i];
    }
  if (ok) return ::testing::AssertionSuccess();
  return r << " in " << a << " against " << e;
}

// An error with the given code and places (nullopt = no place expected).
inline ::testing::AssertionResult is_error(const ProfileError& e, ProfileErrorCode code,
                                           std::optional<EdgeRef> at = std::nullopt,
                                           std::optional<EdgeRef> also = std::nullopt) {
  const ProfileError want{at, also, code};
  if (e == want) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got " << e << ", want " << want;
}

template <class T>
::testing::AssertionResult fails_with(const ProfileResult<T>& r, ProfileErrorCode code,
                                      std::optional<EdgeRef> at = std::nullopt,
                                      std::optional<EdgeRef> also = std::nullopt) {
  if (r) return ::testing::AssertionFailure() << "succeeded, want " << ProfileError{at, also, code};
  return is_error(r.error(), code, at, also);
}

}  // namespace testing_support
}  // namespace geometriekern

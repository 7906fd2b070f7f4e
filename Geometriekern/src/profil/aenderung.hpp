#pragma once
// Plan transforms that the editing tools apply to profiles and drawings, and their check.
#include <variant>

#include "Geometriekern/src/kurve/kurve.hpp"

namespace geometriekern {

// p is turned about `center` by `angle` (positive sense).
struct Rotate {
  Point center;
  double angle{};
  friend bool operator==(const Rotate&, const Rotate&) = default;
};
// p is mirrored at the line through `through` with direction (cos bearing, sin bearing).
struct Reflect {
  Point through;
  double bearing{};
  friend bool operator==(const Reflect&, const Reflect&) = default;
};
// Points inside the frame spanned by `a` and `b` (widened by 1e-10) move by `delta`; others stay.
struct Stretch {
  Point a, b, delta;
  friend bool operator==(const Stretch&, const Stretch&) = default;
};
using Change = std::variant<Rotate, Reflect, Stretch>;

namespace profil {

inline constexpr double kMaxTurnAngle = 62'831.853071795864;  // ten thousand turns

// OutOfRange for angles beyond ten thousand turns or points beyond the drawing range; TooShort for a
// stretch frame narrower than 0.000001 or a shift shorter than that.
ProfileResult<void> validate_change(const Change& change);
Point apply_change_to_point(const Change& change, Point p);

}  // namespace profil
}  // namespace geometriekern

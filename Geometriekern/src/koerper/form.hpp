#pragma once
// Body forms: a closed profile moved through space by extrusion, revolution or sweep, the quantities a
// checked form measures, and the error codes shared by every body and solid operation of the kernel.
#include <cmath>
#include <cstdint>
#include <expected>
#include <optional>
#include <variant>

#include "Geometriekern/src/kurve/kurve.hpp"

namespace geometriekern {

// The profile lies in the plan at z = base and rises by `height`; the top is shifted in plan by `offset`.
struct Extrude {
  double height{};
  Point offset;
  friend bool operator==(const Extrude&, const Extrude&) = default;
};

// The profile is a vertical section set up radially from the vertical axis through `axis`; its smallest x
// lies at radius `inner`; it turns from `start` through `angle` (negative turns the other way).
struct Revolve {
  Point axis;
  double inner{};
  double start{};
  double angle{};
  friend bool operator==(const Revolve&, const Revolve&) = default;
};

// The profile is a vertical section carried along a guide path that the caller keeps beside the form; the
// middle of its x-extent lies at lateral distance `offset` along the guide normal.
struct Sweep {
  double offset{};
  friend bool operator==(const Sweep&, const Sweep&) = default;
};

using Motion = std::variant<Extrude, Revolve, Sweep>;

// A point or vector in space (x, y, z), metres.
struct Point3 {
  double x{}, y{}, z{};
  friend bool operator==(const Point3&, const Point3&) = default;
};

inline Point3 operator+(Point3 a, Point3 b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline Point3 operator-(Point3 a, Point3 b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Point3 operator-(Point3 a) {
  return {-a.x, -a.y, -a.z};
}
inline Point3 operator*(Point3 a, double s) {
  return {a.x * s, a.y * s, a.z * s};
}
inline double dot(Point3 a, Point3 b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline Point3 cross(Point3 a, Point3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double norm(Point3 a) {
  return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
}

struct Form {
  double base{};  // height z of the body's lowest level
  Motion motion;
  friend bool operator==(const Form&, const Form&) = default;
};

struct Quantities {
  double section_area{};       // net area of the profile
  double section_perimeter{};  // boundary length, outside and holes
  double full_area{};          // area of the outside ring alone
  double travel{};             // length of the movement
  double effective_length{};   // path length of the section's centroid
  double height{};             // vertical extent
  double z0{};
  double z1{};
  double gross{};      // volume swept by the outside ring alone
  double deduction{};  // volume swept by all holes
  double volume{};     // section_area * effective_length
  friend bool operator==(const Quantities&, const Quantities&) = default;
};

// Fixed numbers: callers index message tables by them.
enum class BodyErrorCode : std::uint8_t {
  Profile = 0,
  Dimensions = 1,
  Axis = 2,
  GuideMissing = 3,
  GuideUnused = 4,
  GuideClosed = 5,
  GuideEdge = 6,
  GuideKink = 7,
  GuideArc = 8,
  GuideOverlap = 9,
  GuideEmpty = 10,
  TooManyPieces = 11,
  Ambiguous = 12,
  NotClosed = 13,
  CurvedEdge = 14,
  NotExtrusion = 15,
  TooComplex = 16,
  Degenerate = 17,
  NotJoined = 18,
  Implausible = 19,
  SectionFailed = 20,
};

// `edge` is the zero-based guide edge for GuideEdge, GuideKink and GuideArc; `profile` the profile or band
// fault for Profile and GuideOverlap.
struct BodyError {
  BodyErrorCode code{};
  std::optional<std::uint32_t> edge;
  std::optional<ProfileError> profile;
  friend bool operator==(const BodyError&, const BodyError&) = default;
};

template <class T>
using BodyResult = std::expected<T, BodyError>;

inline std::unexpected<BodyError> body_fail(BodyErrorCode code) {
  return std::unexpected(BodyError{code, std::nullopt, std::nullopt});
}
inline std::unexpected<BodyError> body_fail_at_edge(BodyErrorCode code, std::uint32_t edge) {
  return std::unexpected(BodyError{code, edge, std::nullopt});
}
inline std::unexpected<BodyError> body_fail(BodyErrorCode code, const ProfileError& profile) {
  return std::unexpected(BodyError{code, std::nullopt, profile});
}

}  // namespace geometriekern

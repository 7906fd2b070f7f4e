#pragma once
// The summary of one point-cloud source file (laser scan or point list) as the readers of this module
// leave it: format, unit, size, counts, box, LAS quantisation and E57 stations.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "Grundlage/json/json.hpp"

namespace duzurazoruz::wolke {

// File format of a source, codes 0 to 4 in this order. las and laz are the codes above e57: the formats
// that carry a LAS scale and offset.
enum class PointFormat : std::uint8_t { xyz, ply, e57, las, laz };
constexpr auto json_enumeration(const PointFormat*) {
  return grundlage::json::names<PointFormat>("Format",
                                             {{PointFormat::xyz, "xyz"},
                                              {PointFormat::ply, "ply"},
                                              {PointFormat::e57, "e57"},
                                              {PointFormat::las, "las"},
                                              {PointFormat::laz, "laz"}});
}

// Length unit of a source's coordinates, codes 0 to 3 in this order; spelt with a capital first letter.
enum class PointUnit : std::uint8_t { metre, centimetre, millimetre, foot };
constexpr auto json_enumeration(const PointUnit*) {
  return grundlage::json::names<PointUnit>("Unit",
                                           {{PointUnit::metre, "Metre"},
                                            {PointUnit::centimetre, "Centimetre"},
                                            {PointUnit::millimetre, "Millimetre"},
                                            {PointUnit::foot, "Foot"}});
}

// One scan station of an E57 file (not the camera pose of a photo series).
struct Pose {
  std::uint64_t count{};      // point records of this station
  std::array<double, 3> t{};  // translation, metres
  std::array<double, 4> q{};  // rotation as a unit quaternion w, x, y, z
  friend bool operator==(const Pose&, const Pose&) = default;
};
constexpr auto json_record(const Pose*) {
  namespace json = grundlage::json;
  return json::fields(
      "Pose", json::field("count", &Pose::count), json::field("t", &Pose::t), json::field("q", &Pose::q));
}

// LAS and LAZ quantisation: the scale factors x, y, z, then the offsets x, y, z.
using LasScale = std::array<std::array<double, 3>, 2>;

struct Info {
  PointFormat format{};
  PointUnit unit{};
  std::uint64_t bytes{};    // size of the source file
  std::uint64_t records{};  // records met, points and records without a usable point
  std::uint64_t points{};   // points handed on
  std::array<double, 3> min{};
  std::array<double, 3> max{};
  std::uint64_t colors{};       // handed-on points with a colour
  std::optional<LasScale> las;  // las and laz only
  std::vector<Pose> poses;      // E57 stations in file order; empty for the other formats
  friend bool operator==(const Info&, const Info&) = default;
};
constexpr auto json_record(const Info*) {
  namespace json = grundlage::json;
  return json::fields("Info",
                      json::field("format", &Info::format),
                      json::field("unit", &Info::unit),
                      json::field("bytes", &Info::bytes),
                      json::field("records", &Info::records),
                      json::field("points", &Info::points),
                      json::field("min", &Info::min),
                      json::field("max", &Info::max),
                      json::field("colors", &Info::colors),
                      json::field("las", &Info::las),
                      json::field("poses", &Info::poses));
}

}  // namespace duzurazoruz::wolke

#pragma once
// Typed measures of the profile editor: one length or angle with an optional unit, the two fields of a
// point (absolute, in a local frame, or as distance and angle), and the reference height rule.
#include <cstdint>
#include <string_view>

#include "Geometriekern/src/kurve/kurve.hpp"
#include "Grundlage/messages/message.hpp"

namespace ortval::profil {

enum class MeasureMode : std::uint8_t { length, angle };

// A length in metres (millimetres without a unit) or an angle in radians (degrees without a unit).
grundlage::Result<double> parse_measure(std::string_view text, MeasureMode mode);
inline grundlage::Result<double> parse_length_text(std::string_view text) {
  return parse_measure(text, MeasureMode::length);
}
inline grundlage::Result<double> parse_angle_text(std::string_view text) {
  return parse_measure(text, MeasureMode::angle);
}

// The frame's X axis is `axis` (unit), its Y axis (-axis.y, axis.x): with (1, 0) X right and Y down.
struct PointFrame {
  geometriekern::Point origin;
  geometriekern::Point axis{1, 0};
};
enum class PointMode : std::uint8_t { absolute = 0, local = 1, polar = 2 };

grundlage::Result<geometriekern::Point> parse_point_fields(const PointFrame& frame, PointMode mode,
                                                           std::string_view first, std::string_view second);

// |z| ≤ 10,000 m.
grundlage::Result<double> check_reference_height(double z);

}  // namespace ortval::profil

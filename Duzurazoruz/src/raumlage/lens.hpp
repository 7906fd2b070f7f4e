#pragma once
// The camera intrinsics of one camera and capture mode, in pixels: the lens of a photo series and of a
// camera profile.
#include <array>
#include <cstdint>

#include "Grundlage/json/json.hpp"

namespace duzurazoruz::raumlage {

// Radial-tangential distortion with two terms each: x' = x·(1 + k1·r² + k2·r⁴) + 2·p1·x·y + p2·(r² + 2·x²),
// y' = y·(1 + k1·r² + k2·r⁴) + p1·(r² + 2·y²) + 2·p2·x·y, then u = fx·x' + cx, v = fy·y' + cy.
struct Lens {
  std::array<std::uint32_t, 2> size{};  // width, height
  double fx{}, fy{};
  double cx{}, cy{};
  double k1{}, k2{};
  double p1{}, p2{};
  friend bool operator==(const Lens&, const Lens&) = default;
};
constexpr auto json_record(const Lens*) {
  namespace json = grundlage::json;
  return json::fields("Lens",
                      json::field("size", &Lens::size),
                      json::field("fx", &Lens::fx),
                      json::field("fy", &Lens::fy),
                      json::field("cx", &Lens::cx),
                      json::field("cy", &Lens::cy),
                      json::field("k1", &Lens::k1),
                      json::field("k2", &Lens::k2),
                      json::field("p1", &Lens::p1),
                      json::field("p2", &Lens::p2));
}

}  // namespace duzurazoruz::raumlage

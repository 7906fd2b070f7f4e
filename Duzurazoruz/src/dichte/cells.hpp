#pragma once
// What the depth report of a photo series lists: its cross-check samples and the cells of a depth map. The
// report writes them only as value trees.
#include <array>
#include <cstdint>
#include <variant>

#include "Grundlage/json/json.hpp"

namespace duzurazoruz::dichte {

// The evidence of one cross map for one cell: the cross view's image (pivot), the agreeing cells around the
// point (samples), the best cell (neighbor) with its centre, depth and the differences in percent and pixels.
struct DepthProof {
  std::uint64_t pivot{};
  std::uint8_t samples{};
  float difference{};
  float distance{};
  std::uint64_t neighbor{};
  std::array<double, 2> pixel{};
  double depth{};
  friend bool operator==(const DepthProof&, const DepthProof&) = default;
};
constexpr auto json_record(const DepthProof*) {
  namespace json = grundlage::json;
  return json::fields("DepthProof",
                      json::field("pivot", &DepthProof::pivot),
                      json::field("samples", &DepthProof::samples),
                      json::field("difference", &DepthProof::difference),
                      json::field("distance", &DepthProof::distance),
                      json::field("neighbor", &DepthProof::neighbor),
                      json::field("pixel", &DepthProof::pixel),
                      json::field("depth", &DepthProof::depth));
}

// A cell that received a depth.
struct MeasuredCell {
  double z{};
  std::uint64_t views{};
  float ncc{};        // normalised cross-correlation
  float offset_px{};  // pixels
  float span_px{};
  friend bool operator==(const MeasuredCell&, const MeasuredCell&) = default;
};
constexpr auto json_record(const MeasuredCell*) {
  namespace json = grundlage::json;
  return json::fields("MeasuredCell",
                      json::field("z", &MeasuredCell::z),
                      json::field("views", &MeasuredCell::views),
                      json::field("ncc", &MeasuredCell::ncc),
                      json::field("offset_px", &MeasuredCell::offset_px),
                      json::field("span_px", &MeasuredCell::span_px));
}

// Why a cell has no depth.
enum class NoDepth : std::uint8_t {
  border,
  contrast,
  parallax,
  match,
  ambiguous,
  views,
  hidden,
  edge,
  isolated
};
constexpr auto json_enumeration(const NoDepth*) {
  return grundlage::json::names<NoDepth>("NoDepth",
                                         {{NoDepth::border, "border"},
                                          {NoDepth::contrast, "contrast"},
                                          {NoDepth::parallax, "parallax"},
                                          {NoDepth::match, "match"},
                                          {NoDepth::ambiguous, "ambiguous"},
                                          {NoDepth::views, "views"},
                                          {NoDepth::hidden, "hidden"},
                                          {NoDepth::edge, "edge"},
                                          {NoDepth::isolated, "isolated"}});
}

// A measured cell as its object, a cell without depth as the text of its reason.
struct DepthCell : std::variant<MeasuredCell, NoDepth> {
  using variant::variant;
};
constexpr auto json_enumeration(const DepthCell*) {
  return grundlage::json::untagged<DepthCell>("DepthCell");
}

}  // namespace duzurazoruz::dichte

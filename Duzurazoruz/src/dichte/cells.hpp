#pragma once
// What the depth report of a photo series lists: its cross-check samples and the cells of a depth map. The
// report writes them only as value trees.
#include <array>
#include <cstdint>
#include <variant>

#include "Grundlage/json/json.hpp"

namespace duzurazoruz::dichte {

// The evidence of one cross map for one cell: the cross view's image, the number of agreeing cells around the
// point (support), the best of them (cell) with its centre, depth and the differences in percent and pixels.
// The depth report keeps its own key names for these (pivot, samples, neighbor).
struct CrossSupport {
  std::uint64_t image{};
  std::uint8_t support{};
  float difference{};
  float distance{};
  std::uint64_t cell{};
  std::array<double, 2> pixel{};
  double depth{};
  friend bool operator==(const CrossSupport&, const CrossSupport&) = default;
};
constexpr auto json_record(const CrossSupport*) {
  namespace json = grundlage::json;
  return json::fields("CrossSupport",
                      json::field("pivot", &CrossSupport::image),
                      json::field("samples", &CrossSupport::support),
                      json::field("difference", &CrossSupport::difference),
                      json::field("distance", &CrossSupport::distance),
                      json::field("neighbor", &CrossSupport::cell),
                      json::field("pixel", &CrossSupport::pixel),
                      json::field("depth", &CrossSupport::depth));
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
enum class DepthReason : std::uint8_t {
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
constexpr auto json_enumeration(const DepthReason*) {
  return grundlage::json::names<DepthReason>("DepthReason",
                                             {{DepthReason::border, "border"},
                                              {DepthReason::contrast, "contrast"},
                                              {DepthReason::parallax, "parallax"},
                                              {DepthReason::match, "match"},
                                              {DepthReason::ambiguous, "ambiguous"},
                                              {DepthReason::views, "views"},
                                              {DepthReason::hidden, "hidden"},
                                              {DepthReason::edge, "edge"},
                                              {DepthReason::isolated, "isolated"}});
}

// A measured cell as its object, a cell without depth as the text of its reason.
struct DepthCell : std::variant<MeasuredCell, DepthReason> {
  using variant::variant;
};
constexpr auto json_enumeration(const DepthCell*) {
  return grundlage::json::untagged<DepthCell>("DepthCell");
}

}  // namespace duzurazoruz::dichte

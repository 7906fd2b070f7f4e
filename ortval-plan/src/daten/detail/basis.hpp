#pragma once
// The measured figures of the component a construction detail belongs to: the component (a wall or a
// window), its wall, their measures in millimetres and the drawing items of the wall group.
#include <cstdint>
#include <optional>
#include <vector>

#include "Grundlage/json/json.hpp"
#include "ortval-plan/src/daten/gebaeude/item.hpp"

namespace ortval::detail {

// `id` equal to `wall` describes a wall detail, else a window junction. Undeclared keys are skipped, so
// notes and orders written with further figures stay readable.
struct Basis {
  std::optional<float> ff{};  // absent in every basis measured from the drawing
  std::uint32_t id{};
  std::uint32_t wall{};
  float width{};  // the component's length between its end points
  float height{};
  float sill{};
  float wall_height{};
  float thickness{};
  float length{};  // of the wall
  float area{};    // net wall area, m²: length × height less every door and window among `members`
  std::vector<gebaeude::Item> members{};  // the wall and the items it hosts, in item-list order
  friend bool operator==(const Basis&, const Basis&) = default;
};
constexpr auto json_record(const Basis*) {
  namespace json = grundlage::json;
  return json::fields("Basis",
                      json::skip_unknown,
                      json::field("ff", &Basis::ff, json::empty_default, json::omit_if_none),
                      json::field("id", &Basis::id),
                      json::field("wall", &Basis::wall),
                      json::field("width", &Basis::width),
                      json::field("height", &Basis::height),
                      json::field("sill", &Basis::sill),
                      json::field("wall_height", &Basis::wall_height),
                      json::field("thickness", &Basis::thickness),
                      json::field("length", &Basis::length),
                      json::field("area", &Basis::area),
                      json::field("members", &Basis::members));
}

}  // namespace ortval::detail

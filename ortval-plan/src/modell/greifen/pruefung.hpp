#pragma once
// The records of an opening change check: the measures of a door or window on its wall, the wall as the
// check saw it, the computed change with the wall layers before and after, and the proposal it was taken
// from. Metres unless a key says otherwise.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Grundlage/json/json.hpp"
#include "ortval-plan/src/daten/gebaeude/item.hpp"

namespace ortval::greifen {

// The four measures of an opening along and up its wall.
struct Size {
  double left{};    // from wall end A to the opening's start edge
  double width{};   // clear structural width
  double sill{};    // bottom edge above the storey's reference plane
  double height{};  // structural height
  friend bool operator==(const Size&, const Size&) = default;
};
constexpr auto json_record(const Size*) {
  namespace json = grundlage::json;
  return json::fields("Size",
                      json::field("left", &Size::left),
                      json::field("width", &Size::width),
                      json::field("sill", &Size::sill),
                      json::field("height", &Size::height));
}

// Which point along the wall stays when the width changes; codes 0 to 2.
enum class Anchor : std::uint8_t { start, center, end };
constexpr auto json_enumeration(const Anchor*) {
  return grundlage::json::names<Anchor>(
      "Anchor", {{Anchor::start, "start"}, {Anchor::center, "center"}, {Anchor::end, "end"}});
}

// The same anchor as the opening-order records write it under `station`.
using Stationing = Anchor;

// Which vertical measure stays when the sill changes: the height, or the head (sill + height).
enum class Hold : std::uint8_t { height, head };
constexpr auto json_enumeration(const Hold*) {
  return grundlage::json::names<Hold>("Hold", {{Hold::height, "height"}, {Hold::head, "head"}});
}

// The proposal of one opening order.
struct OpeningOrder {
  std::string task;                   // the order text as written
  std::optional<std::string> source;  // the model that gave the numbers; none for the direct assignment
  Size prior;                         // the measures the order was computed from
  Anchor station{};
  Hold hold{};
  std::array<std::uint8_t, 5> numbers{};  // breite, lage, unterkante, oberkante, hoehe; 0 = not given
  Size size;                              // the new measures
  friend bool operator==(const OpeningOrder&, const OpeningOrder&) = default;
};
constexpr auto json_record(const OpeningOrder*) {
  namespace json = grundlage::json;
  return json::fields("OpeningOrder",
                      json::field("task", &OpeningOrder::task),
                      json::field("source", &OpeningOrder::source),
                      json::field("prior", &OpeningOrder::prior),
                      json::field("station", &OpeningOrder::station),
                      json::field("hold", &OpeningOrder::hold),
                      json::field("numbers", &OpeningOrder::numbers),
                      json::field("size", &OpeningOrder::size));
}

// The hosting wall as the opening tools read it (the basis of a check).
struct WallContext {
  gebaeude::Item original;                 // the opening's own item as stored
  gebaeude::Item wall;                     // the hosting wall
  std::uint64_t floor{};                   // the storey that holds the wall
  std::string label;                       // its name
  double z{};                              // its elevation
  std::string stable;                      // the opening's identity token
  Size prior;                              // the opening's measures as stored
  double length{};                         // wall axis length
  gebaeude::Pt axis;                       // unit vector from end A to end B
  gebaeude::Pt normal;                     // unit vector across the wall
  bool reverse{};                          // the opening's end points run from B towards A
  std::vector<gebaeude::Item> neighbours;  // the wall's other doors and windows
  double gap{};                            // mounting joint per side
  double recess{};                         // frame centre line from the wall axis
  double frame{};                          // half the frame depth
  std::string uid;                         // model identity text at capture
  std::uint64_t revision{};                // model state id at capture
  std::uint64_t epoch{};                   // change counter at capture
  // Walls of the storey that end against this wall between its ends. Only the fit check reads them; the
  // evidence's written form leaves them out.
  std::vector<gebaeude::Item> joining;
  friend bool operator==(const WallContext&, const WallContext&) = default;
};
constexpr auto json_record(const WallContext*) {
  namespace json = grundlage::json;
  return json::fields("WallContext",
                      json::field("original", &WallContext::original),
                      json::field("wall", &WallContext::wall),
                      json::field("floor", &WallContext::floor),
                      json::field("label", &WallContext::label),
                      json::field("z", &WallContext::z),
                      json::field("stable", &WallContext::stable),
                      json::field("prior", &WallContext::prior),
                      json::field("length", &WallContext::length),
                      json::field("axis", &WallContext::axis),
                      json::field("normal", &WallContext::normal),
                      json::field("reverse", &WallContext::reverse),
                      json::field("neighbours", &WallContext::neighbours),
                      json::field("gap", &WallContext::gap),
                      json::field("recess", &WallContext::recess),
                      json::field("frame", &WallContext::frame),
                      json::field("uid", &WallContext::uid),
                      json::field("revision", &WallContext::revision),
                      json::field("epoch", &WallContext::epoch));
}

// One layer of the host wall around its openings.
struct LayerRow {
  std::string material;
  double thickness_mm{};
  double volume{};  // m³
  bool confirmed{};
  bool edge_band{};
  friend bool operator==(const LayerRow&, const LayerRow&) = default;
};
constexpr auto json_record(const LayerRow*) {
  namespace json = grundlage::json;
  return json::fields("LayerRow",
                      json::field("material", &LayerRow::material),
                      json::field("thickness_mm", &LayerRow::thickness_mm),
                      json::field("volume", &LayerRow::volume),
                      json::field("confirmed", &LayerRow::confirmed),
                      json::field("edge_band", &LayerRow::edge_band));
}

// What a check computed.
struct OpeningChange {
  gebaeude::Item item;  // the opening with its new end points, sill and height
  Size size;
  double area{};        // width × height, m²
  double difference{};  // area less the starting area, m²
  std::vector<LayerRow> before;
  std::vector<LayerRow> after;
  double delta{};  // wall volume after less before, m³
  friend bool operator==(const OpeningChange&, const OpeningChange&) = default;
};
constexpr auto json_record(const OpeningChange*) {
  namespace json = grundlage::json;
  return json::fields("OpeningChange",
                      json::field("item", &OpeningChange::item),
                      json::field("size", &OpeningChange::size),
                      json::field("area", &OpeningChange::area),
                      json::field("difference", &OpeningChange::difference),
                      json::field("before", &OpeningChange::before),
                      json::field("after", &OpeningChange::after),
                      json::field("delta", &OpeningChange::delta));
}

// The evidence of an opening change: context, computed change, type label, anchor, hold and the proposal
// that was taken, if any. Reports take it as a value tree.
struct OpeningCheck {
  WallContext basis;
  OpeningChange change;
  std::optional<std::string> label;
  Anchor station{};
  Hold hold{};
  std::optional<OpeningOrder> order;
  friend bool operator==(const OpeningCheck&, const OpeningCheck&) = default;
};
constexpr auto json_record(const OpeningCheck*) {
  namespace json = grundlage::json;
  return json::fields("OpeningCheck",
                      json::field("basis", &OpeningCheck::basis),
                      json::field("change", &OpeningCheck::change),
                      json::field("label", &OpeningCheck::label),
                      json::field("station", &OpeningCheck::station),
                      json::field("hold", &OpeningCheck::hold),
                      json::field("order", &OpeningCheck::order));
}
inline grundlage::json::Value opening_check_to_json_value(const OpeningCheck& check) {
  return grundlage::json::to_value(check);
}
inline grundlage::json::Value size_to_json_value(const Size& size) {
  return grundlage::json::to_value(size);
}
inline grundlage::json::Value opening_order_to_json_value(const OpeningOrder& order) {
  return grundlage::json::to_value(order);
}
// An absent order is written as null.
inline grundlage::json::Value optional_opening_order_to_json_value(const std::optional<OpeningOrder>& order) {
  return grundlage::json::to_value(order);
}

}  // namespace ortval::greifen

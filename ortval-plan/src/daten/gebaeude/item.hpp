#pragma once
// The drawing item of a storey's item list: written as `Item`, read through `InputItem`, whose keys are all
// optional and whose missing measures are filled in by kind.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Grundlage/json/json.hpp"
#include "ortval-plan/src/daten/grund/kind.hpp"
#include "ortval-plan/src/daten/grund/point.hpp"

namespace ortval::gebaeude {

// The stored form as read: every key may be absent; thick, height and sill tell "not given" (absent or
// null) apart from every number, 0 included.
struct InputItem {
  std::uint32_t id{};
  Kind kind{Kind::wall};
  Pt a, b;
  std::optional<double> thick, height, sill;
  std::uint32_t host{};
  bool back_swing{};
  friend bool operator==(const InputItem&, const InputItem&) = default;
};
constexpr auto json_record(const InputItem*) {
  namespace json = grundlage::json;
  return json::fields("InputItem",
                      json::record_default,
                      json::field("id", &InputItem::id),
                      json::field("kind", &InputItem::kind),
                      json::field("a", &InputItem::a),
                      json::field("b", &InputItem::b),
                      json::field("thick", &InputItem::thick),
                      json::field("height", &InputItem::height),
                      json::field("sill", &InputItem::sill),
                      json::field("host", &InputItem::host),
                      json::field("back_swing", &InputItem::back_swing));
}

// The drawing item in memory. host: the wall hosting a door or window, 0 when found automatically.
struct Item {
  Pt a, b;
  double thick{}, height{}, sill{};
  std::uint32_t id{}, host{};
  Kind kind{Kind::wall};
  bool back_swing{};
  friend bool operator==(const Item&, const Item&) = default;
};
using DrawingItem = Item;

// The item an `InputItem` stands for: given measures unchanged, missing ones by kind.
Item item_from_input(const InputItem& in);

// The written form: measures always as numbers, back_swing only when true. Read as an `InputItem`.
constexpr auto json_record(const Item*) {
  namespace json = grundlage::json;
  return json::fields("Item",
                      json::read_through<InputItem>(item_from_input),
                      json::field("id", &Item::id),
                      json::field("kind", &Item::kind),
                      json::field("a", &Item::a),
                      json::field("b", &Item::b),
                      json::field("thick", &Item::thick),
                      json::field("height", &Item::height),
                      json::field("sill", &Item::sill),
                      json::field("host", &Item::host),
                      json::field("back_swing", &Item::back_swing, json::omit_if_empty));
}

// Measures a kind gives an item that does not state them.
double default_thick(Kind kind);
double default_height(Kind kind);
double default_sill(Kind kind);

// The drawing of one storey, in drawing order.
struct Doc {
  std::vector<Item> items;
  friend bool operator==(const Doc&, const Doc&) = default;
};
constexpr auto json_record(const Doc*) {
  namespace json = grundlage::json;
  return json::fields("Doc", json::field("items", &Doc::items));
}

// Entry points of the item's JSON form. Readers take the whole text, or a value already parsed (texts
// without a place); writers put back_swing last and only when true, and a non-finite measure as null.
grundlage::Result<Item> read_input_item(std::string_view text);
grundlage::Result<Item> read_buffered_input_item(const grundlage::json::Value& v);
grundlage::Result<Kind> read_buffered_kind(const grundlage::json::Value& v);
grundlage::Result<Pt> read_buffered_pt(const grundlage::json::Value& v);
void write_input_item(const Item& item, std::string& out);
void write_input_item_indented(const Item& item, std::string& out);
grundlage::json::Value input_item_to_value(const Item& item);
// A kind's name as a JSON string, the same in compact and indented text.
void write_kind(Kind kind, std::string& out);
void write_doc_compact(const Doc& doc, std::string& out);
grundlage::json::Value doc_to_value(const Doc& doc);

}  // namespace ortval::gebaeude

/*
 * Describes a document as plain records, from storeys down to items and points, and pairs each
 * type with a constexpr function that gives the JSON layer its field names and members. These
 * functions are overloads told apart by an unnamed pointer parameter, whose value is never used.
 * Our reader and the simdjson readers fill the same types, so the defaulted equality or
 * json::equal can compare results. fixture() hands out one shared document together with its text.
 */
#pragma once
// The items document both on-demand peers read: 25 storeys of 20,000 drawing items (one storey of 2,000
// with ORTVAL_BENCH_SMOKE=1), as records and as the compact text our writer makes of them.
#include <cstdint>
#include <string>
#include <vector>

#include "Grundlage/json/json.hpp"

namespace bench_items {

namespace json = grundlage::json;

// The order counts: the fixture casts i % 8 to this type and gives positions 3 and 4, door and
// window, a host. A new kind needs an entry in the name table below as well.
enum class ItemKind { wall, line, circle, door, window, dim, light, air };
constexpr auto json_enumeration(const ItemKind*) {
  return json::names<ItemKind>("Kind",
                               {{ItemKind::wall, "wall"},
                                {ItemKind::line, "line"},
                                {ItemKind::circle, "circle"},
                                {ItemKind::door, "door"},
                                {ItemKind::window, "window"},
                                {ItemKind::dim, "dim"},
                                {ItemKind::light, "light"},
                                {ItemKind::air, "air"}});
}

struct P2 {
  double x{}, y{};
  friend bool operator==(const P2&, const P2&) = default;
};
constexpr auto json_record(const P2*) {
  return json::fields("Pt", json::field("x", &P2::x), json::field("y", &P2::y));
}

struct Item {
  std::uint32_t id{};
  ItemKind kind{};
  P2 a, b;
  double thick{}, height{}, sill{};
  std::uint32_t host{};
  bool back_swing{};
  double width{}, depth{}, angle{}, offset{}, rise{}, z{};
  std::string label;
  friend bool operator==(const Item&, const Item&) = default;
};
// A member not listed here is left out of the text. The reader in json_bench.cpp accepts a missing
// label and leaves it empty, while it requires the other fields.
constexpr auto json_record(const Item*) {
  return json::fields("Item",
                      json::field("id", &Item::id),
                      json::field("kind", &Item::kind),
                      json::field("a", &Item::a),
                      json::field("b", &Item::b),
                      json::field("thick", &Item::thick),
                      json::field("height", &Item::height),
                      json::field("sill", &Item::sill),
                      json::field("host", &Item::host),
                      json::field("back_swing", &Item::back_swing),
                      json::field("width", &Item::width),
                      json::field("depth", &Item::depth),
                      json::field("angle", &Item::angle),
                      json::field("offset", &Item::offset),
                      json::field("rise", &Item::rise),
                      json::field("z", &Item::z),
                      json::field("label", &Item::label, json::empty_default));
}

struct Storey {
  std::string name;
  double level{};
  std::vector<Item> items;
  friend bool operator==(const Storey&, const Storey&) = default;
};
constexpr auto json_record(const Storey*) {
  return json::fields("Storey",
                      json::field("name", &Storey::name),
                      json::field("level", &Storey::level),
                      json::field("items", &Storey::items));
}

struct Doc {
  std::vector<Storey> storeys;
  friend bool operator==(const Doc&, const Doc&) = default;
};
constexpr auto json_record(const Doc*) {
  return json::fields("Doc", json::field("storeys", &Doc::storeys));
}

// text is written from doc, so the two must stay in step.
struct Fixture {
  Doc doc;
  std::string text;
};

// Made on first use, in json_bench.cpp.
const Fixture& fixture();

}  // namespace bench_items

#pragma once
// The landing stair of two flights that runs up to a slab body, and its railing. Bodies and the opening are
// named by their ids; the readers check forms only, the landing-stair checks the values.
#include <cstdint>
#include <optional>
#include <string>

#include "Grundlage/json/json.hpp"
#include "ortval-plan/src/daten/grund/point.hpp"

namespace ortval::baukoerper {

using gebaeude::Pt;

// Held as one byte in this order.
enum class TurnForm : std::uint8_t {
  L,  // two flights at a right angle
  U,  // two parallel flights that turn back
};
constexpr auto json_enumeration(const TurnForm*) {
  return grundlage::json::names<TurnForm>("TurnForm", {{TurnForm::L, "L"}, {TurnForm::U, "U"}});
}

struct Guard {
  std::string id;
  double height{};  // metres
  bool enabled{};
  friend bool operator==(const Guard&, const Guard&) = default;
};
constexpr auto json_record(const Guard*) {
  namespace json = grundlage::json;
  return json::fields("Guard",
                      json::field("id", &Guard::id),
                      json::field("height", &Guard::height),
                      json::field("enabled", &Guard::enabled));
}

// Lengths in metres. host: the slab body the stair arrives at, holding the opening `cut`; base: the body it
// starts on, none for the free elevation start_z. direction: quarter turns in the plan.
struct Turn {
  std::string id;
  TurnForm form{};
  std::string host;
  std::optional<std::string> base;
  std::string cut;
  double start_z{};
  Pt pivot;  // middle of the landing entry
  grundlage::json::usize direction{};
  bool right{};
  double width{};
  grundlage::json::usize count{};  // risers of both flights
  grundlage::json::usize first{};  // risers up to the landing
  double going{};
  double landing{};
  double gap{};  // between the flights of a "U" stair; stored for both forms
  double head{};
  Guard guard;
  friend bool operator==(const Turn&, const Turn&) = default;
};
constexpr auto json_record(const Turn*) {
  namespace json = grundlage::json;
  return json::fields("Turn",
                      json::field("id", &Turn::id),
                      json::field("form", &Turn::form),
                      json::field("host", &Turn::host),
                      json::field("base", &Turn::base),
                      json::field("cut", &Turn::cut),
                      json::field("start_z", &Turn::start_z),
                      json::field("pivot", &Turn::pivot),
                      json::field("direction", &Turn::direction),
                      json::field("right", &Turn::right),
                      json::field("width", &Turn::width),
                      json::field("count", &Turn::count),
                      json::field("first", &Turn::first),
                      json::field("going", &Turn::going),
                      json::field("landing", &Turn::landing),
                      json::field("gap", &Turn::gap),
                      json::field("head", &Turn::head),
                      json::field("guard", &Turn::guard));
}

}  // namespace ortval::baukoerper

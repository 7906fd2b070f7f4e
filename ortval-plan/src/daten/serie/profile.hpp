#pragma once
// A named door or window template of the series, kept in order in the document section "profiles". The
// reader checks forms only; the series decides units and what `hold` keeps.
#include <cstdint>
#include <string>

#include "Grundlage/json/json.hpp"
#include "ortval-plan/src/daten/grund/kind.hpp"

namespace ortval::serie {

// The point of an opening that stays fixed when a template is applied; held as one byte in this order.
enum class AnchorPoint : std::uint8_t {
  a,       // start of the opening, shown as "A"
  center,  // its middle, shown as "Achse"
  b,       // its end, shown as "B"
};
constexpr auto json_enumeration(const AnchorPoint*) {
  return grundlage::json::names<AnchorPoint>(
      "AnchorPoint", {{AnchorPoint::a, "a"}, {AnchorPoint::center, "center"}, {AnchorPoint::b, "b"}});
}
using OpeningAnchor = AnchorPoint;

struct Profile {
  std::string name;
  gebaeude::Kind kind{};  // the series use door and window
  double width{};
  double height{};
  double sill{};
  AnchorPoint anchor{};
  bool hold{};
  friend bool operator==(const Profile&, const Profile&) = default;
};
constexpr auto json_record(const Profile*) {
  namespace json = grundlage::json;
  return json::fields("Profile",
                      json::field("name", &Profile::name),
                      json::field("kind", &Profile::kind),
                      json::field("width", &Profile::width),
                      json::field("height", &Profile::height),
                      json::field("sill", &Profile::sill),
                      json::field("anchor", &Profile::anchor),
                      json::field("hold", &Profile::hold));
}

}  // namespace ortval::serie

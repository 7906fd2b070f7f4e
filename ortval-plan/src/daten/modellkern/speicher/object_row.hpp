#pragma once
// The body of one row of the project store's table objects: a drawing item with the parameters the store
// derives from it. Written compact; an item read here takes its missing measures by kind.
#include <string_view>

#include "Grundlage/json/json.hpp"
#include "ortval-plan/src/daten/gebaeude/item.hpp"
#include "ortval-plan/src/daten/oeffnung/opening.hpp"

namespace ortval::modellkern::speicher {

struct Object {
  gebaeude::Item item;
  gebaeude::Parameters parameters;  // a wall's frame, an opening's placement, or "drawing"
  friend bool operator==(const Object&, const Object&) = default;
};
constexpr auto json_record(const Object*) {
  namespace json = grundlage::json;
  return json::fields(
      "Object", json::field("item", &Object::item), json::field("parameters", &Object::parameters));
}

// The drawing item alone from an object body, every other key skipped; for the background open's preview.
grundlage::Result<gebaeude::Item> read_body_item(std::string_view body);

}  // namespace ortval::modellkern::speicher

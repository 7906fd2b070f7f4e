/*
 * Proposes a room book for a plan that has none. Each listed room is named by fixed zones of the
 * plan, turned into a linked record and added to a list that is validated as a whole. The model is
 * written only after that succeeds, so a refused proposal leaves it as it was.
 */
#include "ortval-plan/src/modell/raeume/raumbuch/room_book.hpp"

#include <cstdio>

#include "ortval-plan/src/modell/raeume/abgleich/room_sync.hpp"
#include "ortval-plan/src/modell/raeume/raumdaten/room_data.hpp"

namespace ortval::kontrolle {
namespace {

struct Naming {
  int category;
  const char *name, *usage;
  double target;
  const char* finish;
};

// By the stamp point (metres), the area (m²) and the storey; NaN fails every comparison and falls through.
Naming naming_of(double x, double y, double area, std::size_t storey) {
  // The zones are tested in order and the first match wins. A stamp at (2, 6) is a "Schlafzimmer"
  // with 18 m², but a "Gästezimmer" with 12 m²; at (5, 6) the smaller room becomes a
  // "Kinderzimmer".
  if (y < 3.25 && x < 5.6)
    return storey != 0 ? Naming{1, "Atelier", "Arbeiten", 16, "Linoleum"}
                       : Naming{1, "Arbeitszimmer", "Arbeiten", 16, "Eichenparkett"};
  if (y < 3.25 && 5.6 <= x && x < 8) return {2, "Bad", "Sanitär", 6, "Feinsteinzeug"};
  if (x < 7.2 && y > 4.75) {
    if (area > 17) return {4, "Schlafzimmer", "Schlafen", 20, "Eichenparkett"};
    if (x < 3.6) return {4, "Gästezimmer", "Schlafen", 10, "Eichenparkett"};
    return {5, "Kinderzimmer", "Wohnen", 11, "Kork"};
  }
  return storey == 0 ? Naming{3, "Wohnen und Essen", "Wohnen", 32, "Eichenparkett"}
                     : Naming{3, "Galerie", "Aufenthalt", 30, "Eichenparkett"};
}

}  // namespace

grundlage::Result<std::vector<raeume::Record>> default_room_book(const gebaeude::Items& working,
                                                                 const projekt::Book& model) {
  std::vector<raeume::Record> out;
  for (const raeume::RoomEntry& e : raeume::storey_room_list(working, model)) {
    const Naming n = naming_of(e.room.label.x, e.room.label.y, e.room.area, e.storey);
    char category[8];
    std::snprintf(category, sizeof category, "%02d", n.category);
    // Two rooms of one category on the same storey get the same number, such as "0.04", and
    // validation then refuses the whole book.
    raeume::Info info{std::to_string(e.storey) + "." + category, n.name, n.usage, n.target, 0, n.finish};
    out.push_back({e.key, e.slot, e.storey, std::move(info), raeume::RecordState::linked, e.room.area});
  }
  if (auto ok = raeume::validate_room_book(out, working, model); !ok) return std::unexpected(ok.error());
  return out;
}

bool fill_default_room_book(projekt::Book& model, const gebaeude::Items& working) {
  // Any record blocks the filling, even an archived one, so existing entries are not overwritten.
  if (!model.rooms.records.empty()) return false;
  auto book = default_room_book(working, model);
  if (!book) return false;
  model.rooms.records = std::move(*book);
  return true;
}

}  // namespace ortval::kontrolle

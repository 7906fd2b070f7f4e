/*
 * Turns a project into one IFC4 STEP text, or into the message of the first check that fails. The
 * checks run before anything is written; then one writer collects the entities in a fixed order:
 * frame, basement storeys, regular storeys, wall types, service systems and the link from building
 * to storeys. The writer's state ties these steps together, so the later ones rely on what the
 * earlier ones left in it. The header is put in front only at the end, once no identifier has
 * turned out double.
 */
#include "ortval-plan/src/modell/ifc/export/export.hpp"

#include <chrono>

#include "ortval-plan/src/daten/ausgabe/output.hpp"
#include "ortval-plan/src/daten/buero/buero.hpp"
#include "ortval-plan/src/daten/gebaeude/names.hpp"
#include "ortval-plan/src/daten/identitaet/identity.hpp"
#include "ortval-plan/src/daten/ifc/guid.hpp"
#include "ortval-plan/src/daten/raeume/rooms.hpp"
#include "ortval-plan/src/daten/vermessung/fit.hpp"
#include "ortval-plan/src/modell/aufbau/check/check.hpp"
#include "ortval-plan/src/modell/aufbau/wall_build_up.hpp"
#include "ortval-plan/src/modell/baukoerper/mehrlauf/checks.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/stair.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/house_rules.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/queries.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/types.hpp"
#include "ortval-plan/src/modell/kern/items.hpp"
#include "ortval-plan/src/modell/netze/fachmodell/entities.hpp"
#include "ortval-plan/src/modell/platte/plate.hpp"

namespace ortval::ifc {
namespace {

using grundlage::fail;

// Fills with zeros on the left up to the width: 7 at width 2 gives "07". A longer number keeps all
// its digits. A minus sign would end up behind the zeros, so callers pass only values from 0 up.
std::string pad(long value, int width) {
  std::string s = std::to_string(value);
  while (static_cast<int>(s.size()) < width) s.insert(s.begin(), '0');
  return s;
}

}  // namespace

// Dereferences the house without a test, so call it only when the model has one. A stair starting
// on storey 0 is held against the rooms of storey 1, whose slab its opening cuts; a storey without
// an item list is skipped.
grundlage::Result<void> check_stair_openings(const gebaeude::Items& items, const projekt::Book& model) {
  const gebaeude::House& house = *model.house;
  for (const auto& stair : house.stairs) {
    const std::size_t upper = stair.lower + 1;
    const gebaeude::Items* list = gebaeude::model_storey_items(model, items, upper);
    if (!list) continue;
    const bezug::Box b = bezug::stair_opening_rect(stair);
    for (const raeume::DetectedRoom& room : raeume::detect_rooms(*list)) {
      if (!room.inner) continue;
      // Rooms the opening misses or merely touches leave no area above 1e-7 and pass. The negated
      // comparison also skips an area that is not a number. Only rooms really overlapped reach the
      // cutout check.
      if (!(raeume::clipped_polygon_area(room.outline, b.min_x, b.min_y, b.max_x, b.max_y) > 1e-7)) continue;
      if (!platte::check_slab_cutout(room.outline, b.min_x, b.min_y, b.max_x, b.max_y))
        return fail("Die Treppenöffnung berührt eine Raumkante im " +
                    gebaeude::datum_storey_name(house.datum, upper) +
                    ". Der IFC-Export kann diesen Raum noch nicht korrekt ausschneiden.");
    }
  }
  return {};
}

// Passes over walls with a local exception and types that are missing or hold no assembly. A
// linked wall without an entry in the wall map counts as deviating, since nothing shows that it
// matches.
std::optional<std::string> find_wall_type_deviation(const typen::TypeBook& types,
                                                    const std::map<std::uint32_t, detail::Spec>& walls) {
  for (const auto& [wall_id, link] : types.links) {
    if (link.local != 0) continue;
    auto def = types.definitions.find(link.source);
    if (def == types.definitions.end() || !def->second.assembly) continue;
    auto spec = walls.find(wall_id);
    // The wall's build-up as a type holds it: a library wall its layers no longer match is none of it.
    if (spec == walls.end() || detail::assembly_from_spec(spec->second) != *def->second.assembly)
      return "Wand W-" + two_digits(wall_id) + " weicht ohne lokale Ausnahme vom Aufbau „" +
             def->second.name + "“ ab.";
  }
  return std::nullopt;
}

std::string ifc_global_id(const projekt::Book& model, std::uint32_t item_id, std::string_view class_word) {
  // The token is looked up under a key such as "item/7". The uid here comes from the model's own
  // meta, while the export hands the writer the uid of its meta argument; a caller must pass the
  // same one for both identifiers to agree.
  const std::string token =
      identitaet::lookup_identity_key(model.identities, "item/" + std::to_string(item_id));
  return derive_ifc_global_id(model.meta.uid, class_word, token);
}

std::string step_time_stamp(std::int64_t unix_seconds) {
  // The divisions below truncate towards zero and would give wrong days for negative input, so the
  // time is clamped first.
  if (unix_seconds < 0) unix_seconds = 0;
  std::int64_t days = unix_seconds / 86400, rest = unix_seconds % 86400;
  // Civil date from days since 1970-01-01 (proleptic Gregorian).
  std::int64_t z = days + 719468;
  // Counts in 400-year blocks of 146097 days, with years starting on 1 March so that a leap day
  // falls at the end. Day 0 gives z = 719468, era 4, doe 135080 and yoe 369, hence y = 1969.
  std::int64_t era = z / 146097;
  std::int64_t doe = z - era * 146097;
  std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  std::int64_t y = yoe + era * 400;
  std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Months count from March as 0. For day 0, doy is 306, so mp = 1532 / 153 = 10, d = 306 - 306 +
  // 1 = 1 and m = 1.
  std::int64_t mp = (5 * doy + 2) / 153;
  std::int64_t d = doy - (153 * mp + 2) / 5 + 1;
  std::int64_t m = mp < 10 ? mp + 3 : mp - 9;
  // January and February belong to the March-based year before, so the calendar year is one
  // higher: 1969 becomes 1970 for day 0.
  if (m <= 2) ++y;
  return pad(y, 4) + "-" + pad(m, 2) + "-" + pad(d, 2) + "T" + pad(rest / 3600, 2) + ":" +
         pad(rest / 60 % 60, 2) + ":" + pad(rest % 60, 2);
}

grundlage::Result<std::string> export_ifc4_step(const gebaeude::Items& items, const projekt::Book& model,
                                                const ausgabe::Meta& meta, std::int64_t now) {
  if (auto ok = buero::validate_project_meta(meta); !ok) return std::unexpected(ok.error());
  if (auto ok = gebaeude::check_type_book(model.types, items, model.house); !ok)
    return std::unexpected(ok.error());
  // Here a returned value means failure, the reverse of the results tested around it.
  if (auto deviation = find_wall_type_deviation(model.types, model.walls)) return fail(*deviation);
  if (auto ok = baukoerper::check_volumes(model.volumes); !ok) return std::unexpected(ok.error());
  // Only success or failure counts here; the resolved result is not kept.
  if (auto ok = baukoerper::resolve_building_bodies(model.volumes, model); !ok)
    return std::unexpected(ok.error());
  // Walls and windows share the same dimension check. Iterating over pointers avoids copying
  // either map.
  for (const auto* section : {&model.walls, &model.windows})
    for (const auto& [id, spec] : *section)
      if (auto ok = detail::check_detail_dimensions(spec); !ok) return std::unexpected(ok.error());
  if (!model.house) {
    if (auto ok = kern::check_storey_items(items); !ok) return std::unexpected(ok.error());
    // Without a house the export needs at least one body, profile solid, landing stair, wall,
    // light or air outlet. Other item kinds alone do not count.
    bool element = !model.volumes.bodies.empty() || !model.solids.empty() || !model.volumes.turns.empty();
    for (const auto& it : items)
      element = element || it.kind == gebaeude::Kind::wall || it.kind == gebaeude::Kind::light ||
                it.kind == gebaeude::Kind::air;
    if (!element) return fail("Für den IFC-Export fehlt ein Bauteil.");
  } else {
    // The house is validated before the stair check, which reads its stairs and storeys.
    if (auto ok = gebaeude::validate_house(*model.house, items); !ok) return std::unexpected(ok.error());
    if (auto ok = check_stair_openings(items, model); !ok) return std::unexpected(ok.error());
  }

  IfcWriter w;
  w.project_id = meta.uid;
  w.identities = model.identities;
  // Points into the model, or is null without survey data; the normalisation below serves as a
  // check, and the frame receives the system as stored.
  const vermessung::System* system = model.coordinates ? &*model.coordinates : nullptr;
  if (system)
    if (auto ok = vermessung::normalize_survey_system(*system); !ok) return std::unexpected(ok.error());
  BuildingFrame frame = write_ifc_context_and_site(w, meta, system);

  // Each basement body in a storey of its own at its height, ahead of the regular storeys.
  std::vector<Id> storeys;
  for (const baukoerper::Body& body : model.volumes.bodies) {
    if (body.kind != baukoerper::BodyKind::basement) continue;
    // The storey placement already carries the body's height, so the body is written with base 0.
    // Passing body.z there as well would raise it twice.
    Id placement = write_local_placement(w, frame.placement, 0, 0, body.z, std::nullopt);
    const std::string key = "basement/" + body.id;
    Id storey = write_rooted_entity(
        w, "BUILDINGSTOREY", key, body.label, "$," + ref(placement) + ",$,$,.ELEMENT.," + step_real(body.z));
    std::vector<Id> contained;
    write_building_body(w, body, placement, 0, contained);
    write_rooted_entity(
        w, "RELCONTAINEDINSPATIALSTRUCTURE", key, "", "(" + step_id_list(contained) + ")," + ref(storey));
    storeys.push_back(storey);
  }
  // Network entities and profile bodies are prepared once for the whole model; each storey then
  // picks its own by its index n.
  auto network = netze::write_network_ifc_entities(model.network, items, model);
  if (!network) return std::unexpected(network.error());
  auto profile_bodies = prepare_profile_bodies(model);
  if (!profile_bodies) return std::unexpected(profile_bodies.error());
  std::size_t count = gebaeude::storey_count(model);
  for (std::size_t n = 0; n < count; ++n) {
    const gebaeude::Items* list = gebaeude::storey_items_for_export(model.house, items, items, n);
    // A storey without a list is still written, with no items, so the building keeps all its
    // storeys.
    static const gebaeude::Items empty;
    storeys.push_back(write_ifc_storeys_and_elements(
        w, list ? *list : empty, model, meta, frame.placement, n, *network, *profile_bodies));
  }
  // Takes nothing but the writer, so it can only draw on what the storeys recorded there and has
  // to follow them. The same goes for the service systems.
  write_wall_types(w);
  write_services_systems(w);
  write_aggregation(w, "building", frame.building, storeys);
  // Tested after the last entity, so a double identifier from any step above stops the export
  // before a text is returned.
  if (w.duplicate) return fail("Eine IFC-Kennung wäre doppelt. Modellbezüge prüfen.");

  std::string out;
  // The extra 512 characters leave room for header and trailer, which saves most regrowth; longer
  // names still fit, as the string grows.
  out.reserve(w.text.size() + 512);
  out += "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('ORTVAL CAD Vela IFC4'),'2;1');\n";
  out += "FILE_NAME(" + step_string(ausgabe::plan_base_name(meta) + ".ifc") + ",'" + step_time_stamp(now) +
         "',(" + step_string(meta.author) + "),('ORTVAL'),'ORTVAL CAD Vela','ORTVAL CAD Vela','');\n";
  out += "FILE_SCHEMA(('IFC4'));\nENDSEC;\nDATA;\n";
  out += w.text;
  out += "ENDSEC;\nEND-ISO-10303-21;\n";
  return out;
}

grundlage::Result<std::string> export_ifc4_step(const gebaeude::Items& items, const projekt::Book& model,
                                                const ausgabe::Meta& meta) {
  // Takes the header time from the system clock, so two runs on the same model may differ in that
  // stamp. Pass `now` to the other overload for repeatable output.
  auto now =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch());
  return export_ifc4_step(items, model, meta, now.count());
}

}  // namespace ortval::ifc

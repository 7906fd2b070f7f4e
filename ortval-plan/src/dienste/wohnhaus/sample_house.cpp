/*
 * Builds a three-storey sample project by copying the example plan to two more storeys and then
 * adding an extension. build_sample_house drives the steps and their order matters: the phases
 * record the plan without the extension, identity tokens are renewed after the plan changes, rooms
 * are named from the changed plan, and the structure refers to rooms, items and bodies that exist
 * by then. Item ids, the order of the bodies and room names are shared between steps, so a change
 * to one has to be followed through the others. The first failing step ends the build with its
 * error.
 */
#include "ortval-plan/src/dienste/wohnhaus/sample_house.hpp"

#include <algorithm>
#include <cmath>

#include "ortval-plan/src/daten/aufmass/field_book.hpp"
#include "ortval-plan/src/daten/gliederung/rules.hpp"
#include "ortval-plan/src/daten/identitaet/identity.hpp"
#include "ortval-plan/src/daten/phasen/compare.hpp"
#include "ortval-plan/src/dienste/modellkern/abbild/image.hpp"
#include "ortval-plan/src/modell/baukoerper/geometrie/bodies.hpp"
#include "ortval-plan/src/modell/baukoerper/mehrlauf/checks.hpp"
#include "ortval-plan/src/modell/beispiel/example_plan.hpp"
#include "ortval-plan/src/modell/ebenen/inputs.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/elevation.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/derived.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/house_rules.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/queries.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/services.hpp"
#include "ortval-plan/src/modell/identitaet/erneuerung/renewal.hpp"
#include "ortval-plan/src/modell/netze/beispiel/examples.hpp"
#include "ortval-plan/src/modell/raeume/abgleich/room_sync.hpp"
#include "ortval-plan/src/modell/raeume/raumdaten/room_data.hpp"

namespace ortval::wohnhaus {
namespace {

using gebaeude::Item;
using gebaeude::Items;
using gebaeude::Kind;

// Compares exactly, without tolerance: both ends must carry the very same value.
bool both_y(const Item& i, double y) {
  return i.a.y == y && i.b.y == y;
}
bool both_x(const Item& i, double x) {
  return i.a.x == x && i.b.x == x;
}

// Walls, windows and the door on y = 2 of a storey of clear height `clear`.
void change_storey(gebaeude::Floor& floor, double clear, double sill, double height, bool drop_east_window) {
  floor.clear = clear;
  Items items = floor.plan->items;
  for (Item& it : items) {
    if (it.kind == Kind::wall) it.height = clear;
    // The kind changes before the window test below, so the former door gets the new sill and
    // height in the same pass.
    if (it.kind == Kind::door && both_y(it, 2)) it.kind = Kind::window;
    if (it.kind == Kind::window) {
      it.sill = sill;
      it.height = height;
    }
  }
  if (drop_east_window)
    std::erase_if(items, [](const Item& i) { return i.kind == Kind::window && both_x(i, 12); });
  gebaeude::store_plan(floor, std::move(items));
}

// For an opening, host is the id of the wall it sits in; the other items here pass 0. Fields not
// set keep the defaults of Item.
Item make(std::uint32_t id, Kind kind, gebaeude::Pt a, gebaeude::Pt b, double thick, double height,
          double sill, std::uint32_t host) {
  Item i;
  i.id = id;
  i.kind = kind;
  i.a = a;
  i.b = b;
  i.thick = thick;
  i.height = height;
  i.sill = sill;
  i.host = host;
  return i;
}

// Works by fixed item ids of the example plan; an id that is not there is passed over without an
// error.
void change_ground_floor(Items& items) {
  std::erase_if(items, [](const Item& i) { return i.id == 24; });
  for (Item& it : items) {
    if (it.id == 34 || it.id == 36) it.a.x = it.b.x = 11.24;
    if (it.id == 27 || it.id == 28) it.a.x = it.b.x = 16.75;
    if (it.id == 21) {
      it.sill = 0.82;
      it.height = 1.58;
    }
  }
  // Three walls form a U from (12, 2) round to (12, 8); the open side is x = 12, where item 4
  // hosts door 127. Openings lie on their host's line: window 124 runs from x = 12.8 to 14.55 on
  // wall 121. Window heads reach 0.72 + 1.58 = 2.30, level with door 126. The measures and the
  // structure look these ids up, so they cannot be renumbered here alone.
  const Item extension[] = {
      make(121, Kind::wall, {12, 2}, {16, 2}, 0.32, 3, 0, 0),
      make(122, Kind::wall, {16, 2}, {16, 8}, 0.32, 3, 0, 0),
      make(123, Kind::wall, {16, 8}, {12, 8}, 0.32, 3, 0, 0),
      make(124, Kind::window, {12.8, 2}, {14.55, 2}, 0.32, 1.58, 0.72, 121),
      make(125, Kind::window, {16, 2.8}, {16, 5.6}, 0.32, 1.58, 0.72, 122),
      make(126, Kind::door, {15.45, 8}, {12.85, 8}, 0.32, 2.3, 0, 123),
      make(127, Kind::door, {12, 5}, {12, 3.4}, 0.36, 2.25, 0, 4),
      make(128, Kind::light, {14, 5}, {14, 5}, 0.24, 3, 0, 0),
      make(129, Kind::air, {15.12, 4.12}, {15.12, 4.12}, 0.24, 3, 0, 0),
      make(130, Kind::dim, {12, 8.75}, {16, 8.75}, 0.24, 3, 0, 0),
  };
  items.insert(items.end(), std::begin(extension), std::end(extension));
}

// The extension's floor slab and flat roof on the ground floor, and the main house's gable roof measured
// from the upper floor.
grundlage::Result<void> add_sample_bodies(projekt::Book& model) {
  using baukoerper::BodyKind;
  baukoerper::Body floor = baukoerper::new_body(BodyKind::slab, {{12, 2}, {16, 2}, {16, 8}, {12, 8}}, model);
  floor.label = "Bodenplatte Anbau";
  baukoerper::Body flat =
      baukoerper::new_body(BodyKind::slab, {{12, 2}, {16.24, 2}, {16.24, 8.24}, {12, 8.24}}, model);
  flat.label = "Flachdach Anbau";
  // The 3 repeats the height of the extension's walls and has to follow it.
  flat.z = flat.depth + 3;
  baukoerper::Body roof = baukoerper::new_body(
      BodyKind::roof, {{-0.3, -0.3}, {8.3, -0.3}, {8.3, 1.7}, {12.3, 1.7}, {12.3, 8.3}, {-0.3, 8.3}}, model);
  roof.label = "Satteldach Haupthaus";
  // Binds the roof to the upper floor by its identity token, so the storeys need their tokens
  // before this runs.
  roof.level = identitaet::identity_token_u64(model.identities, "storey", 2);
  roof.pitch = 27;
  roof.angle = 90;
  const gebaeude::House& h = *model.house;
  roof.z = h.roof.slab + h.roof.finish + h.levels[2].clear + 0.32;
  // The position in this list matters: build_sample_structure gives index 2, the roof, to the main
  // house and the other two to the extension. Bodies already in the model are replaced.
  model.volumes.bodies = {std::move(floor), std::move(flat), std::move(roof)};
  return baukoerper::check_volumes(model.volumes);
}

}  // namespace

void create_sample_project(projekt::Book& document, std::string name) {
  // The whole header is replaced first, so name and code have to be written after it.
  document.meta = ausgabe::sample_project_header();  // its project id included
  document.meta.project = std::move(name);
  document.meta.code = "WH-01";
}

grundlage::Result<SampleHouse> build_sample_house() {
  SampleHouse out;
  out.working = beispiel::build_example_plan();
  auto house = ebenen::build_house_from_items(out.working);
  if (!house) return std::unexpected(house.error());
  for (int i = 0; i < 2; ++i)
    if (auto ok = gebaeude::add_storey(*house, out.working, true); !ok) return std::unexpected(ok.error());
  // Basement, ground floor, upper floor: the last copy moves to the front.
  std::rotate(house->levels.begin(), house->levels.end() - 1, house->levels.end());
  // The rotation has turned [ground, copy 1, copy 2] into [copy 2, ground, copy 1], so index 1 is
  // the example plan and serves as both active storey and datum.
  house->active = 1;
  house->datum.ground = 1;
  // Two heights agree with numbers set elsewhere: 2.28 is the head of the basement windows, 1.6 +
  // 0.68, and 0.72 is the sill of the extension's windows 124 and 125.
  house->datum.planes = {{"Gelände am Eingang", std::nullopt, -0.18},
                         {"Installationszone", 0, 2.28},
                         {"Fensterbank Anbau", 1, 0.72}};
  // Indices follow the rotated order. The upper floor's window heads come to 0.9 + 1.35 = 2.25
  // under a clear height of 2.75; the ground floor, index 1, is left alone.
  change_storey(house->levels[0], 2.55, 1.6, 0.68, true);
  change_storey(house->levels[2], 2.75, 0.9, 1.35, false);
  house->stairs = {stufen::Stair{0, {8.76, 3.1}, {8.76, 6.83}, 1.04, 16, 4, 0.04},
                   stufen::Stair{1, {10.16, 6.83}, {10.16, 3.02}, 1.04, 18, 4, 0.04}};
  if (auto ok = gebaeude::validate_house(*house, out.working); !ok) return std::unexpected(ok.error());

  create_sample_project(out.model, "Wohnhaus mit Anbau");
  // The house is moved, so from here on it is reached through out.model and no longer through the
  // local.
  out.model.house = std::move(*house);
  // Every element is new to the project and gets its token.
  identitaet::update_identity_tokens({}, projekt::Book{}, out.working, out.model);
  // The house before the extension is the existing state its renovation phases are measured against.
  out.model.phases =
      gebaeude::build_phase_floors(out.model, out.working, 0, gebaeude::storey_count(out.model));
  if (auto ok = phasen::check_phase_section(out.model.phases); !ok) return std::unexpected(ok.error());
  // The second token update takes the state before and after the change, so both copies must be
  // made before change_ground_floor runs.
  const Items existing_items = out.working;
  const projekt::Book existing = out.model;
  // Runs after the phases are built, so the extension is no part of the existing state they
  // record.
  change_ground_floor(out.working);
  identitaet::update_identity_tokens(existing_items, existing, out.working, out.model);
  if (auto ok = gebaeude::validate_house(*out.model.house, out.working); !ok)
    return std::unexpected(ok.error());
  if (auto ok = add_sample_bodies(out.model); !ok) return std::unexpected(ok.error());
  if (auto ok = gebaeude::validate_house(*out.model.house, out.working); !ok)
    return std::unexpected(ok.error());
  if (auto ok = baukoerper::resolve_building_bodies(out.model.volumes, out.model); !ok)
    return std::unexpected(ok.error());
  // The network's terminals take their groups and loads from these nodes.
  out.model.tech.nodes = gebaeude::default_service_nodes(out.model, out.working);
  gebaeude::recompute_derived_parts(out.model, out.working);
  // Needs the extension in the plan: the table's row for x > 12 names the room behind x = 12.
  auto book = build_sample_room_book(out.working, out.model);
  if (!book) return std::unexpected(book.error());
  out.model.rooms.records = std::move(*book);
  auto network = netze::build_example_network(out.working, out.model);
  if (!network) return std::unexpected(network.error());
  out.model.network = std::move(*network);
  // The structure assigns the rooms of the room book, so it comes after it.
  if (auto ok = build_sample_structure(out.model); !ok) return std::unexpected(ok.error());
  if (auto ok = add_sample_measures(out.model, out.working); !ok) return std::unexpected(ok.error());
  // The house the program shows is the one the store gives back, so it opens exactly as saved.
  auto image = modellkern::abbild::roundtrip_model_image(out.working, out.model);
  if (!image) return std::unexpected(image.error());
  // Model and items are replaced together, so the ids the model refers to and the items carrying
  // them come from one stored state.
  out.model = std::move(image->model);
  out.working = std::move(image->working);
  return out;
}

grundlage::Result<void> add_sample_measures(projekt::Book& model, const gebaeude::Items& ground_floor) {
  struct Row {
    const char* code;
    const char* name;
    std::uint32_t item;
    double mm;
    aufmass::ObservationRole role;
  };
  using R = aufmass::ObservationRole;
  static constexpr Row rows[] = {{"M-01", "Anbau · Nordwand", 121, 4009, R::building},
                                 {"M-02", "Anbau · Ostwand", 122, 5973, R::building},
                                 {"M-03", "Anbau · Ostfenster", 125, 2803, R::detail},
                                 {"M-04", "Übergang zum Haupthaus", 127, 1600, R::fabrication}};
  const double elevation =
      model.house ? bezug::storey_elevation(*model.house, std::size_t(model.house->active)) : 0.0;
  // The copy replaces the model's survey only after the last row, so a failure half-way leaves the
  // model as it was.
  aufmass::Survey survey = model.survey;
  for (const Row& row : rows) {
    // The rows name items of the extension, so the plan passed in must already contain it.
    const auto item = std::find_if(
        ground_floor.begin(), ground_floor.end(), [&](const gebaeude::Item& i) { return i.id == row.item; });
    if (item == ground_floor.end()) return grundlage::fail("Das Beispielmaß hat keinen Planbezug.");
    aufmass::SurveyObservation o;
    o.id = "WH-" + std::to_string(row.item);
    o.role = row.role;
    o.source = aufmass::Source::tape;
    o.evidence = std::string("Übung · ") + row.code;
    o.location = row.name;
    o.frame = "Projekt";
    // The planned length is scaled by 1000 to compare with the millimetres measured. Wall 121 runs
    // from x = 12 to 16 and gives 4000 against 4009; window 125 gives 2800 against 2803.
    o.segment =
        aufmass::Segment(aufmass::Element{item->id,
                                          aufmass::item_token(model.identities, item->id),
                                          std::hypot(item->a.x - item->b.x, item->a.y - item->b.y) * 1000,
                                          aufmass::element_position(*item, elevation)});
    o.measured_mm = row.mm;
    o.sigma_mm = 2;
    if (auto ok = aufmass::push_observation(survey, std::move(o)); !ok) return ok;
  }
  model.survey = std::move(survey);
  return {};
}

grundlage::Result<std::vector<raeume::Record>> build_sample_room_book(const gebaeude::Items& items,
                                                                      const projekt::Book& model) {
  struct Row {
    // 1 is the basement, 2 the ground floor, 4 the upper floor, and 6 covers the latter two.
    int storeys;  // bit per storey
    bool (*when)(double x, double y);
    const char *name, *usage, *finish;
    double target;
  };
  // The first match wins, so narrow rows stand before wide ones. On the ground floor a label at
  // (3, 2) gives Arbeitszimmer, while (7, 2) fails x < 5.6 and falls to Bad. The last row of each
  // storey accepts any point, so a room of these three storeys always finds a row.
  static constexpr Row rows[] = {
      {1, [](double x, double y) { return y < 3.25 && x < 5.6; }, "Werkstatt", "Nebenfläche", "Beton", 0},
      {1, [](double, double y) { return y < 3.25; }, "Technik", "Nebenfläche", "Beton", 0},
      {1, [](double x, double) { return x < 3.6; }, "Vorrat", "Nebenfläche", "Beton", 0},
      {1, [](double x, double) { return x < 7.2; }, "Hauswirtschaft", "Nebenfläche", "Beton", 0},
      {1, [](double, double) { return true; }, "Kellerflur", "Nebenfläche", "Beton", 0},
      {6, [](double x, double) { return x > 12; }, "Wintergarten", "Aufenthalt", "Naturstein", 22},
      {2, [](double x, double y) { return y < 3.25 && x < 5.6; }, "Arbeitszimmer", "Wohnen", "Parkett", 16},
      {4, [](double x, double y) { return y < 3.25 && x < 5.6; }, "Eltern", "Wohnen", "Parkett", 16},
      {6, [](double x, double y) { return y < 3.25 && x < 8; }, "Bad", "Sanitär", "Feinsteinzeug", 6},
      {2, [](double x, double y) { return x < 7.2 && y > 4.75 && x < 3.6; }, "Gäste", "Wohnen", "Kork", 10},
      {2, [](double x, double y) { return x < 7.2 && y > 4.75; }, "Bibliothek", "Wohnen", "Kork", 10},
      {4,
       [](double x, double y) { return x < 7.2 && y > 4.75 && x < 3.6; },
       "Kind West",
       "Wohnen",
       "Kork",
       10},
      {4, [](double x, double y) { return x < 7.2 && y > 4.75; }, "Kind Ost", "Wohnen", "Kork", 10},
      {2, [](double, double) { return true; }, "Wohnen und Essen", "Wohnen", "Parkett", 32},
      {4, [](double, double) { return true; }, "Galerie", "Aufenthalt", "Parkett", 29},
  };
  static constexpr char letters[] = {'U', 'E', 'O'};
  std::size_t counters[3] = {0, 0, 0};
  std::vector<raeume::Record> out;
  for (const raeume::RoomEntry& e : raeume::storey_room_list(items, model)) {
    // Letters, counters and table rows exist for three storeys, so a higher one is left out before
    // it can index past them.
    if (e.storey > 2) continue;
    const double x = e.room.label.x, y = e.room.label.y;
    const Row* row = nullptr;
    // The shift brings the storey's bit to the lowest place: 6 >> 1 is 3, whose last bit admits
    // the row on storey 1, while 6 >> 0 ends in 0 and keeps it out of the basement.
    for (const Row& r : rows)
      if ((r.storeys >> e.storey & 1) && r.when(x, y)) {
        row = &r;
        break;
      }
    // Each storey counts from 1 in the order of the room list: the third room of the ground floor
    // becomes E.03, a tenth E.10.
    std::string n = std::to_string(++counters[e.storey]);
    if (n.size() < 2) n = "0" + n;
    raeume::Info info{
        std::string(1, letters[e.storey]) + "." + n, row->name, row->usage, row->target, 0, row->finish};
    out.push_back({e.key, e.slot, e.storey, std::move(info), raeume::RecordState::linked, e.room.area});
  }
  if (auto ok = raeume::validate_room_book(out, items, model); !ok) return std::unexpected(ok.error());
  return out;
}

// Builds the tree from the top down because each child needs its parent's result, then assigns
// storeys, rooms, items and bodies. It edits the model's structure directly, so an error leaves
// the nodes and assignments made so far.
grundlage::Result<void> build_sample_structure(projekt::Book& model) {
  using gliederung::add_structure_node;
  gliederung::Structure& s = model.structure;
  auto site = add_structure_node(s, std::nullopt, "Parzelle 01");
  if (!site) return std::unexpected(site.error());
  auto building = add_structure_node(s, *site, "Wohnhaus");
  if (!building) return std::unexpected(building.error());
  auto main_part = add_structure_node(s, *building, "Haupthaus");
  if (!main_part) return std::unexpected(main_part.error());
  auto annex = add_structure_node(s, *building, "Anbau");
  if (!annex) return std::unexpected(annex.error());
  auto sanitary = add_structure_node(s, *main_part, "Sanitär");
  if (!sanitary) return std::unexpected(sanitary.error());
  auto living = add_structure_node(s, *main_part, "Wohnen");
  if (!living) return std::unexpected(living.error());
  auto cellar = add_structure_node(s, *main_part, "Keller");
  if (!cellar) return std::unexpected(cellar.error());
  auto winter_garden = add_structure_node(s, *annex, "Wintergarten");
  if (!winter_garden) return std::unexpected(winter_garden.error());

  const identitaet::Identities& ids = model.identities;
  std::vector<std::pair<std::string, std::string>> assigned;
  for (std::uint64_t storey = 0; storey < 3; ++storey)
    assigned.emplace_back(identitaet::storey_ref(ids, storey), *main_part);
  for (const raeume::Record& room : model.rooms.records) {
    if (room.key.empty()) continue;
    // The tests run in order: ix 0 goes to the cellar whatever the name. The two names must match
    // the room table letter for letter, otherwise the room drops to living without an error.
    const std::string& area = room.ix == 0                       ? *cellar
                              : room.info.name == "Wintergarten" ? *winter_garden
                              : room.info.name == "Bad"          ? *sanitary
                                                                 : *living;
    assigned.emplace_back(room.key, area);
  }
  // Walls, openings, light and air item of the extension; the dim item 130 is left out.
  for (std::uint32_t id = 121; id <= 129; ++id)
    assigned.emplace_back(identitaet::item_element_ref(ids, id), *annex);
  const auto& bodies = model.volumes.bodies;
  for (std::size_t i = 0; i < bodies.size(); ++i)
    assigned.emplace_back("body/" + bodies[i].id, i == 2 ? *main_part : *annex);
  for (const auto& [reference, area] : assigned)
    if (auto ok = gliederung::assign_to_structure_node(s, reference, area); !ok) return ok;
  return gliederung::validate_project_structure(s);
}

}  // namespace ortval::wohnhaus

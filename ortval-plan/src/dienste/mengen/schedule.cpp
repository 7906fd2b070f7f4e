/*
 * Builds the room, element and opening tables in four languages, and the three summary lines that
 * go with a table. `build_area_schedule` makes the tables with headings and notes, lets parallel
 * jobs fill rows per storey into local tables, and then moves these over in storey order before it
 * appends the roof slab and the free bodies. Cells are stored as finished text, so the order of
 * the cells in the row functions has to match the headings. `schedule_summary` doesn't read the
 * tables but reckons again from the model with the same formulas; a changed formula for an area or
 * deduction has to be changed in both places. The jobs share just constants and the model, which
 * they read.
 */
#include "ortval-plan/src/dienste/mengen/schedule.hpp"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <iterator>
#include <limits>
#include <numbers>

#include "Grundlage/numbers/total_order.hpp"
#include "ortval-plan/src/daten/gebaeude/names.hpp"
#include "ortval-plan/src/daten/identitaet/identity.hpp"
#include "ortval-plan/src/daten/raeume/rooms.hpp"
#include "ortval-plan/src/dienste/mengen/storeys.hpp"
#include "ortval-plan/src/modell/baukoerper/geometrie/geometry.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/elevation.hpp"
#include "ortval-plan/src/modell/platte/plate.hpp"
#include "ortval-plan/src/modell/raeume/raumdaten/room_data.hpp"

namespace ortval::mengen {

namespace {

using gebaeude::Kind;

double distance(Pt p, Pt q) {
  return std::hypot(q.x - p.x, q.y - p.y);
}

// The texts stand in the order German, Italian, English, French, which `in_language` picks from.
const Words w_plan{"Plan", "Pianta", "Plan", "Plan"};
const Words w_project{"Projekt", "Progetto", "Project", "Projet"};
const Words w_basement{"UG", "Interrato", "Basement", "Sous-sol"};
const Words w_roof{"Dach", "Tetto", "Roof", "Toit"};
const Words w_slab{"Platte", "Soletta", "Slab", "Dalle"};
const Words w_wall{"Wand", "Parete", "Wall", "Mur"};
const Words w_walls{"Wände", "Pareti", "Walls", "Murs"};
const Words w_door{"Tür", "Porta", "Door", "Porte"};
const Words w_window{"Fenster", "Finestra", "Window", "Fenêtre"};
const Words w_void{"Loch", "Foro", "Void", "Trémie"};
const Words w_perimeter{"U", "P", "P", "P"};
const Words w_inside_face{"Innenkante", "Interno", "Inside face", "Nu intérieur"};
const Words w_wall_axis{"Wandachse", "Asse muro", "Wall axis", "Axe du mur"};

// Returns a `std::string` so that a text can begin a chain of `+`; two plain character pointers
// could not be added.
std::string word(const ausgabe::Meta& meta, const Words& w) {
  return in_language(meta, w);
}

// Makes the table without rows. It has eight columns, or thirteen once the room book holds a
// record; `add_room_rows` tests the same condition, and both must agree or cells would stand under
// the wrong heading.
ScheduleTable rooms_table(const ausgabe::Meta& m, const raeume::RoomBook& book) {
  std::vector<Words> columns = {
      {"Ebene", "Piano", "Level", "Niveau"},
      {"Raum", "Vano", "Room", "Local"},
      {"Bezug", "Riferimento", "Basis", "Référence"},
      {"Umfang m", "Perimetro m", "Perimeter m", "Périmètre m"},
      {"Brutto m²", "Lordo m²", "Gross m²", "Brut m²"},
      {"Loch m²", "Foro m²", "Void m²", "Trémie m²"},
      {"Netto m²", "Netto m²", "Net m²", "Net m²"},
      {"Wand-IDs", "ID pareti", "Wall IDs", "ID murs"},
  };
  if (!book.records.empty()) {
    columns.push_back({"Name", "Nome", "Name", "Nom"});
    columns.push_back({"Nutzung", "Uso", "Usage", "Usage"});
    columns.push_back({"Soll m²", "Prevista m²", "Target m²", "Objectif m²"});
    columns.push_back({"Ab FFB m", "Da pavimento m", "From FFL m", "Du sol fini m"});
    columns.push_back({"Bodenbelag", "Pavimento", "Floor finish", "Revêtement"});
  }
  std::string note = in_language(
      m,
      {"Raumnummern wie im Plan. Netto nach Abzug der Treppenöffnung. Umfang ohne Lochrand. Geometrische "
       "Entwurfswerte.",
       "Numeri come in pianta. Superficie netta detratto il foro scala. Perimetro senza bordo del foro. "
       "Valori "
       "geometrici di progetto.",
       "Room numbers follow the plan. Net area excludes the stair void. Perimeter excludes the void edge. "
       "Geometric design values.",
       "Numéros du plan. Surface nette après déduction de la trémie. Périmètre hors trémie. Valeurs "
       "géométriques "
       "du projet."});
  // Records still in review are counted over the whole book and named at the end of the note, for
  // instance "2 Zuordnungen prüfen."; with none the note stays as it is.
  const auto review = std::count_if(book.records.begin(), book.records.end(), [](const raeume::Record& r) {
    return r.state == raeume::RecordState::review;
  });
  if (review > 0)
    note += " " + std::to_string(review) + " " +
            in_language(m,
                        {"Zuordnungen prüfen.",
                         "assegnazioni da verificare.",
                         "assignments to review.",
                         "affectations à vérifier."});
  std::vector<std::string> headings;
  for (const Words& c : columns) headings.push_back(in_language(m, c));
  return new_schedule_table(in_language(m, {"Räume", "Vani", "Rooms", "Locaux"}), std::move(headings), note);
}

// The note gains its sentence on pitched roofs just when a roof body exists, since `add_body_rows`
// gives those rows slope areas instead of plan areas. The eight headings follow the cells of
// `add_quantity_row`.
ScheduleTable quantities_table(const ausgabe::Meta& m, const baukoerper::Volumes& volumes) {
  std::string note = in_language(m,
                                 {"Wandachse × Höhe abzüglich Öffnungen, ohne Stoßkorrektur. Rohplatten "
                                  "abzüglich Treppenloch. U = Umfang.",
                                  "Asse × altezza meno aperture, senza correzione dei nodi. Solette al netto "
                                  "del foro scala. P = perimetro.",
                                  "Wall axis × height less openings, without junction corrections. "
                                  "Structural slabs exclude stair voids. P "
                                  "= perimeter.",
                                  "Axe × hauteur moins les baies, sans correction aux jonctions. Dalles "
                                  "brutes hors trémie. P = périmètre."});
  if (std::any_of(volumes.bodies.begin(), volumes.bodies.end(), [](const baukoerper::Body& b) {
        return b.kind == baukoerper::BodyKind::roof;
      }))
    note += in_language(m,
                        {" Freie Dächer mit geneigter Fläche und senkrechter Dicke.",
                         " Tetti con area inclinata e spessore normale.",
                         " Pitched roofs use slope area and normal thickness.",
                         " Toits avec surface inclinée et épaisseur normale."});
  return new_schedule_table(
      in_language(m,
                  {"Bauteilmengen", "Quantità per elemento", "Element quantities", "Quantités par élément"}),
      {in_language(m, {"Ebene", "Piano", "Level", "Niveau"}),
       in_language(m, {"Bauteil", "Elemento", "Element", "Élément"}),
       in_language(m, {"Geometrie m", "Geometria m", "Geometry m", "Géométrie m"}),
       in_language(m, {"Dicke mm", "Spessore mm", "Depth mm", "Ép. mm"}),
       in_language(m, {"Brutto m²", "Lordo m²", "Gross m²", "Brut m²"}),
       in_language(m, {"Abzug m²", "Deduz. m²", "Deduct m²", "Déduit m²"}),
       in_language(m, {"Netto m²", "Netto m²", "Net m²", "Net m²"}),
       in_language(m, {"Netto m³", "Netto m³", "Net m³", "Net m³"})},
      note);
}

// The eight headings follow the cells that `add_wall_and_opening_rows` writes for an opening; the
// last column is the area taken off the wall.
ScheduleTable openings_table(const ausgabe::Meta& m) {
  return new_schedule_table(
      in_language(m, {"Öffnungen", "Aperture", "Openings", "Baies"}),
      {in_language(m, {"Ebene", "Piano", "Level", "Niveau"}),
       in_language(m, {"Öffnung", "Apertura", "Opening", "Baie"}),
       in_language(m, {"Wand", "Parete", "Wall", "Mur"}),
       in_language(m, {"Abstand m", "Distanza m", "Offset m", "Distance m"}),
       in_language(m, {"Breite m", "Larghezza m", "Width m", "Largeur m"}),
       in_language(m, {"Höhe m", "Altezza m", "Height m", "Hauteur m"}),
       in_language(m, {"Unterkante m", "Soglia m", "Bottom m", "Seuil m"}),
       in_language(m, {"Abzug m²", "Deduz. m²", "Deduct m²", "Déduit m²"})},
      in_language(
          m,
          {"Abstand vom Wandanfang bis zur ersten Laibung. Unterkante ab Fertigboden. Breite × Höhe "
           "ergibt den Wandabzug.",
           "Distanza dall’inizio della parete alla prima spalletta. Soglia dal pavimento finito. "
           "Deduzione pari a larghezza × altezza.",
           "Offset from wall start to the first jamb. Bottom above finished floor. Width × height gives "
           "the wall deduction.",
           "Distance du début du mur au premier tableau. Seuil depuis le sol fini. Déduction égale à la "
           "largeur × la hauteur."}));
}

// Adds one row per free body and a second one for the walls of a basement. The number in "B-01" is
// the body's place in the list, counted over all kinds, so removing a body renumbers those behind
// it.
void add_body_rows(ScheduleTable& quantities, const projekt::Book& model, const ausgabe::Meta& m) {
  const std::size_t storeys = gebaeude::storey_count(model);
  std::size_t k = 0;
  for (const baukoerper::Body& body : model.volumes.bodies) {
    ++k;
    // The body names its storey by a token, which is looked up among the current identities. If
    // none matches, the row is filed under the project and `z` stays as stored.
    const auto storey = identitaet::storey_index_for_token(body.level, model.identities, storeys);
    std::string text = storey ? storey_abbreviation(model, m, *storey) : word(m, w_project);
    const bool basement = body.kind == baukoerper::BodyKind::basement;
    const bool roof = body.kind == baukoerper::BodyKind::roof;
    // This replaces just the printed storey; the elevation below still uses the storey that was
    // found.
    if (basement) text = word(m, w_basement);
    const std::string name = id_label("B-", std::uint32_t(k)) + " " + body.label;
    double z = body.z;
    // `body.z` is relative to its storey, so the storey's elevation is added: 0.2 on a storey at
    // 3.0 is printed as 3.200.
    if (model.house && storey) z += bezug::storey_elevation(*model.house, *storey);
    double area = platte::polygon_area(body.ring);
    double cut = 0;
    for (const auto& c : body.cuts) cut += (c.hi.x - c.lo.x) * (c.hi.y - c.lo.y);
    if (roof) {
      // Plan areas become slope areas by dividing by the cosine of the pitch: at 60° the cosine is
      // 0.5, and 50 m² in plan are 100 m² of roof. The cuts are divided too, so that gross and
      // deduction are measured in the same plane. A flat roof divides by 1.
      const double slope = std::cos(body.pitch * std::numbers::pi / 180);
      area /= slope;
      cut /= slope;
    }
    const std::string geometry =
        roof ? format_schedule_number(m, body.pitch, 1) + "°  ·  z " + format_schedule_number(m, z, 3)
             : "z " + format_schedule_number(m, z, 3) + "  ·  " + word(m, w_perimeter) + " " +
                   format_schedule_number(m, ring_perimeter(body.ring), 3);
    add_quantity_row(quantities, m, text, name, geometry, body.depth, area, cut);
    if (basement) {
      // A wall thickness of 0 has no wall area; the row says 0 rather than divide by it.
      const double gross = body.wall > 0 ? baukoerper::basement_wall_volume(body) / body.wall : 0.0;
      add_quantity_row(quantities,
                       m,
                       text,
                       name + " · " + word(m, w_walls),
                       "h " + format_schedule_number(m, body.clear, 3),
                       body.wall,
                       gross,
                       0);
    }
  }
}

}  // namespace

// Values other than 1, 2 and 3 fall back to German, so a text is found for any setting.
const char* in_language(const ausgabe::Meta& meta, const Words& w) {
  switch (meta.lang.value) {
    case 1:
      return w.it;
    case 2:
      return w.en;
    case 3:
      return w.fr;
    default:
      return w.de;
  }
}

// Pads to at least two digits and leaves longer numbers alone: 7 with "W-" gives "W-07", 123 gives
// "W-123".
std::string id_label(const char* prefix, std::uint32_t id) {
  std::string digits = std::to_string(id);
  if (digits.size() < 2) digits.insert(0, 1, '0');
  return prefix + digits;
}

// The table starts without rows; its headings fix which cells a row must bring.
ScheduleTable new_schedule_table(std::string title, std::vector<std::string> headings, std::string note) {
  return ScheduleTable{std::move(title), std::move(headings), {}, std::move(note)};
}

namespace {

// Indexed by the number of decimals, 0 to 6. `scaled_digits` refuses other counts before it reads
// the table.
constexpr std::uint64_t kPowersOfTen[] = {1, 10, 100, 1000, 10000, 100000, 1000000};

// |v| × 10^decimals rounded to an integer exactly as the fixed decimal text rounds it (to nearest, an exact
// tie to even), from the binary value m × 2^e itself; none where the result leaves 64 bits, for very large
// values, not-finite ones and more than six decimals. The schedules write hundreds of thousands of numbers,
// and the general conversion costs several times this.
std::optional<std::uint64_t> scaled_digits(double v, int decimals) {
  if (decimals < 0 || decimals > 6 || !std::isfinite(v)) return std::nullopt;
  // Splits the double into 11 exponent bits and 52 fraction bits. The masks leave out the sign
  // bit, so the result belongs to |v| and the caller has to write the minus.
  const auto bits = std::bit_cast<std::uint64_t>(v);
  const auto biased = int((bits >> 52) & 0x7ff);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  // Normal numbers carry a leading 1 that isn't stored and is put back here; numbers with exponent
  // field 0 have none and share the fixed exponent -1074. For 1.0 the field is 1023, so m = 2^52
  // and e = -52, and m × 2^e is 1 again.
  const std::uint64_t m = biased == 0 ? fraction : fraction | (std::uint64_t{1} << 52);
  const int e = biased == 0 ? -1074 : biased - 1075;
  const unsigned __int128 n = static_cast<unsigned __int128>(m) * kPowersOfTen[decimals];  // below 2^73
  unsigned __int128 q = 0;
  if (e >= 0) {
    // n is below 2^73, so a shift by up to 40 stays below 2^113 and loses no bits in the 128.
    if (e > 40) return std::nullopt;
    q = n << e;
  } else if (-e < 76) {
    // The shift lies between 1 and 75 here, so `shift - 1` below is not negative and no shift
    // reaches the width of 128 bits.
    const int shift = -e;
    q = n >> shift;
    // The bits shifted out, compared with half a unit, decide the rounding exactly. With two
    // decimals 0.125 becomes 12.5, a tie whose 12 is even and stays, giving 0.12; 0.375 becomes
    // 37.5, whose 37 is odd and goes up, giving 0.38.
    const unsigned __int128 rest = n & ((static_cast<unsigned __int128>(1) << shift) - 1);
    const unsigned __int128 half = static_cast<unsigned __int128>(1) << (shift - 1);
    if (rest > half || (rest == half && (q & 1))) ++q;
  }  // else n / 2^shift < 1/4: zero
  // Checked after rounding, so that a carry past 64 bits is caught as well.
  if (q > std::numeric_limits<std::uint64_t>::max()) return std::nullopt;
  return std::uint64_t(q);
}

}  // namespace

// Takes the integer path where `scaled_digits` has an answer and the library conversion otherwise.
// Both round alike, so a reader can't tell which one made a cell.
std::string format_schedule_number(const ausgabe::Meta& meta, double value, int decimals) {
  if (value == 0) value = 0;  // no "-0"
  // English alone writes a point; the other languages, and the fallback to German, write a comma.
  const char point = meta.lang.value != 2 ? ',' : '.';
  // The largest double has 309 digits before the point, so there is room for them with a sign, the
  // point and the few decimals that the schedules use.
  char buf[400];
  if (const auto digits = scaled_digits(value, decimals)) {
    const std::uint64_t p = kPowersOfTen[decimals];
    char* at = buf;
    // The sign is read from the value, since the digits were made without it.
    if (std::signbit(value)) *at++ = '-';
    at = std::to_chars(at, buf + sizeof buf, *digits / p).ptr;
    if (decimals > 0) {
      *at++ = point;
      // The decimals are filled from the last place to the first, so zeros in front survive: 3.05
      // with three decimals is 3050, split into 3 and 50, and the loop writes "050".
      std::uint64_t rest = *digits % p;
      for (int k = decimals - 1; k >= 0; --k) {
        at[k] = char('0' + rest % 10);
        rest /= 10;
      }
      at += decimals;
    }
    return std::string(buf, at);
  }
  // Reached for very large or non-finite values and for more than six decimals. `std::to_chars`
  // writes a point whatever the locale, so it is exchanged afterwards.
  auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
  std::string out(buf, r.ptr);
  if (point != '.') std::replace(out.begin(), out.end(), '.', point);
  return out;
}

std::string format_dimensions(const ausgabe::Meta& meta, double a, double b) {
  return format_schedule_number(meta, a, 3) + " × " + format_schedule_number(meta, b, 3);
}

// The modulo joins the last point to the first, so the ring need not repeat its start; if it does,
// that edge adds 0. An empty ring gives 0.
double ring_perimeter(const std::vector<Pt>& ring) {
  double sum = 0;
  for (std::size_t i = 0; i < ring.size(); ++i) sum += distance(ring[i], ring[(i + 1) % ring.size()]);
  return sum;
}

// A name stored for the storey wins over the derived ones. Otherwise the storey is counted from
// the ground storey: with ground 1, storey 1 is "EG", storey 3 is "2. OG", "P2", "L2" or "R+2",
// and storey 0 gets its default name. Without a house storey 0 is the ground.
std::string storey_abbreviation(const projekt::Book& model, const ausgabe::Meta& meta, std::size_t n) {
  std::size_t g = 0;
  if (model.house) {
    if (auto it = model.house->datum.names.find(n); it != model.house->datum.names.end()) return it->second;
    g = model.house->datum.ground;
  }
  if (n == g) return in_language(meta, {"EG", "PT", "GF", "RDC"});
  if (n > g) {
    // The indexes are unsigned, so the subtraction is made just after `n > g` is known.
    const std::string k = std::to_string(n - g);
    switch (meta.lang.value) {
      case 1:
        return "P" + k;
      case 2:
        return "L" + k;
      case 3:
        return "R+" + k;
      default:
        return k + ". OG";
    }
  }
  // A language beyond the four is read as 0, the same fallback to German as in `in_language`.
  const int language = meta.lang.value <= 3 ? int(meta.lang.value) : 0;
  return gebaeude::default_storey_name(n, g, language, false);
}

// Takes metres and square metres and prints the thickness in millimetres. Net area and volume come
// from the unrounded values, so multiplying the printed cells can give a slightly different last
// place.
void add_quantity_row(ScheduleTable& q, const ausgabe::Meta& m, const std::string& storey,
                      const std::string& element, const std::string& geometry, double thickness, double gross,
                      double deduction) {
  const double t_mm = 1000 * thickness;
  // Whole millimetres are printed without decimals. The tolerance absorbs the tiny error that 1000
  // × thickness can carry: 0.365 prints as 365, while 0.0125 prints as "12,50".
  const int t_places = std::abs(t_mm - std::nearbyint(t_mm)) < 1e-8 ? 0 : 2;
  const double net = gross - deduction;
  add_schedule_row(q,
                   storey,
                   element,
                   geometry,
                   format_schedule_number(m, t_mm, t_places),
                   format_schedule_number(m, gross, 4),
                   format_schedule_number(m, deduction, 4),
                   format_schedule_number(m, net, 4),
                   format_schedule_number(m, thickness * net, 4));
}

// With a stair opening the geometry cell shows the size of the void and the whole rectangle is
// deducted; without one the cell shows the perimeter and nothing is deducted.
void add_slab_row(ScheduleTable& q, const ausgabe::Meta& m, const std::string& storey,
                  const std::string& element, const Plate& plate, const std::optional<Box>& box) {
  std::string geometry;
  double deduction = 0;
  if (box) {
    const double bw = box->max_x - box->min_x, bd = box->max_y - box->min_y;
    geometry = word(m, w_void) + " " + format_dimensions(m, bw, bd);
    deduction = bw * bd;
  } else {
    geometry = word(m, w_perimeter) + " " + format_schedule_number(m, ring_perimeter(plate.outline), 3);
  }
  add_quantity_row(q,
                   m,
                   storey,
                   element,
                   geometry,
                   plate.slab,
                   std::abs(platte::polygon_signed_area(plate.outline)),
                   deduction);
}

// The items are copied, so the result doesn't depend on the list staying alive. Openings of one
// host keep their list order.
std::map<std::uint32_t, Items> openings_by_host(const Items& items) {
  std::map<std::uint32_t, Items> out;
  for (const Item& it : items)
    if (it.kind == Kind::door || it.kind == Kind::window) out[it.host].push_back(it);
  return out;
}

// Writes the openings of each wall into `o` and then the wall itself into `q`, in order of wall
// id. Openings are reached through their wall, so one whose host is no wall of this storey gets no
// row and no deduction.
void add_wall_and_opening_rows(ScheduleTable& q, ScheduleTable& o, const ausgabe::Meta& m,
                               const std::string& storey, const Items& items) {
  // These are pointers into `items`, which must not change or move while the function runs.
  std::vector<const Item*> walls;
  // Doors and windows by host, each host's in list order (as `openings_by_host` files them, without copies).
  std::vector<std::pair<std::uint32_t, const Item*>> hosted;
  for (const Item& it : items) {
    if (it.kind == Kind::wall) walls.push_back(&it);
    if (it.kind == Kind::door || it.kind == Kind::window) hosted.emplace_back(it.host, &it);
  }
  auto by_id = [](const Item* a, const Item* b) { return a->id < b->id; };
  // A list already in order is left as it is; the stable sort keeps items with equal ids in list
  // order.
  if (!std::is_sorted(walls.begin(), walls.end(), by_id)) std::stable_sort(walls.begin(), walls.end(), by_id);
  auto by_host = [](const auto& a, const auto& b) { return a.first < b.first; };
  if (!std::is_sorted(hosted.begin(), hosted.end(), by_host))
    std::stable_sort(hosted.begin(), hosted.end(), by_host);
  struct Placed {
    double from_start;
    const Item* opening;
  };
  std::vector<Placed> placed;
  for (const Item* w : walls) {
    const std::string name = id_label("W-", w->id);
    double deduction = 0;
    // The search needs `hosted` sorted by the same comparison. That comparison looks at the host
    // id alone, so the null pointer in the search pair is not touched.
    const auto h = std::equal_range(
        hosted.begin(), hosted.end(), std::pair<std::uint32_t, const Item*>(w->id, nullptr), by_host);
    if (h.first != h.second) {
      placed.clear();
      for (auto o = h.first; o != h.second; ++o) {
        const Item& op = *o->second;
        // The nearer end counts, so the direction in which an opening was drawn doesn't matter:
        // with the wall starting at 0 and ends at 2.0 and 1.1 along it, the offset is 1.1.
        placed.push_back({std::min(distance(w->a, op.a), distance(w->a, op.b)), &op});
      }
      // Along the wall from its start, equal distances by id. A plain `<` would not give
      // `std::stable_sort` a valid order if a distance were NaN, hence the separate comparison
      // tried both ways.
      std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
        if (grundlage::numbers::total_less(a.from_start, b.from_start)) return true;
        if (grundlage::numbers::total_less(b.from_start, a.from_start)) return false;
        return a.opening->id < b.opening->id;
      });
      for (const auto& [from_start, op] : placed) {
        const double width = distance(op->a, op->b);
        // The same product stands in the opening's last cell and goes into the wall's deduction,
        // so the two tables agree.
        const double d = op->height * width;
        const bool door = op->kind == Kind::door;
        add_schedule_row(o,
                         storey,
                         id_label(door ? "T-" : "F-", op->id) + " " + word(m, door ? w_door : w_window),
                         name,
                         format_schedule_number(m, from_start, 3),
                         format_schedule_number(m, width, 3),
                         format_schedule_number(m, op->height, 3),
                         format_schedule_number(m, op->sill, 3),
                         format_schedule_number(m, d, 4));
        deduction += d;
      }
    }
    const double len = distance(w->a, w->b);
    add_quantity_row(q,
                     m,
                     storey,
                     name + " " + word(m, w_wall),
                     format_dimensions(m, len, w->height),
                     w->thick,
                     len * w->height,
                     deduction);
  }
}

// Detects the rooms of the storey and writes one row for each. A storey without rooms leaves the
// table unchanged.
void add_room_rows(ScheduleTable& rooms, const ausgabe::Meta& meta, const std::string& storey,
                   const Items& items, const std::optional<Box>& box, const projekt::Book& model,
                   std::size_t n) {
  std::vector<raeume::DetectedRoom> found = raeume::detect_rooms(items);
  if (found.empty()) return;
  // The entries carry the rooms on, in the same order; the room number is the one the plan's stamps print.
  const std::vector<raeume::RoomEntry> entries = raeume::room_entries_of_storey(std::move(found), model, n);
  // The same test as in `rooms_table`; it decides whether the five cells of the room book follow.
  const bool book = !model.rooms.records.empty();
  for (const raeume::RoomEntry& e : entries) {
    const raeume::DetectedRoom& r = e.room;
    // The room is handed over alone, so the first result is this room's share of the stair
    // opening. Without a box the call is still made, with an empty optional.
    const double gap = bezug::room_cutout_deductions({r}, box).front().deduction;
    std::string walls;
    for (std::uint32_t w : r.walls) {
      if (!walls.empty()) walls += ' ';
      walls += id_label("W-", w);
    }
    // The row is filled in place, because its length varies between 8 and 13 cells. The reserve
    // holds for both, so the strings aren't moved while it grows.
    auto& row = rooms.rows.emplace_back();
    row.reserve(book ? 13 : 8);
    row.push_back(storey);
    // The number is taken from the entry even if no record is linked, unlike the name, usage and
    // finish below.
    row.push_back(e.info.number);
    row.push_back(word(meta, r.inner ? w_inside_face : w_wall_axis));
    row.push_back(format_schedule_number(meta, ring_perimeter(r.outline), 3));
    row.push_back(format_schedule_number(meta, r.area, 4));
    row.push_back(format_schedule_number(meta, gap, 4));
    row.push_back(format_schedule_number(meta, r.area - gap, 4));
    row.push_back(std::move(walls));
    if (!book) continue;
    // A room without a linked record has only its proposed number; its other cells stay empty.
    const raeume::Info none;
    const raeume::Info& info = e.linked ? e.info : none;
    row.push_back(info.name);
    row.push_back(info.usage);
    // A target of 0 means that none was set and leaves the cell empty, whereas a linked record's
    // offset of 0 is printed as a value.
    row.push_back(info.target > 0 ? format_schedule_number(meta, info.target, 4) : std::string());
    row.push_back(e.linked ? format_schedule_number(meta, info.offset, 3) : std::string());
    row.push_back(info.finish);
  }
}

// Returns the tables in the order rooms, element quantities, openings, which is also the numbering
// 1, 2, 3 of `list` in `schedule_summary`.
std::vector<ScheduleTable> build_area_schedule(const projekt::Book& model, const Items& working,
                                               const ausgabe::Meta& meta) {
  ScheduleTable rooms = rooms_table(meta, model.rooms);
  ScheduleTable quantities = quantities_table(meta, model.volumes);
  ScheduleTable openings = openings_table(meta);
  // Each storey's rooms, and its wall, opening and slab rows, are made by themselves (the room detection
  // takes the longer part, so the two halves spread better over the threads than whole storeys), then
  // moved in storey by storey.
  struct StoreyRows {
    std::vector<std::vector<std::string>> rooms, quantities, openings;
  };
  const std::size_t count = list_storeys(model);
  std::vector<StoreyRows> parts(count);
  // Jobs below `count` make rooms, the others walls, openings and slab. With three storeys, job 1
  // makes the rooms of storey 1 and job 4 its walls. With no storeys the loop doesn't run, so the
  // modulo never sees a 0.
  tbb::parallel_for(std::size_t{0}, 2 * count, [&](std::size_t k) {
    const std::size_t n = k % count;
    const Items& items = storey_list(model, working, n);
    // Two jobs share this element, but one writes `rooms` and the other `quantities` and
    // `openings`, so they don't get in each other's way.
    StoreyRows& part = parts[n];
    // Local tables without headings: they serve the row functions as a place to write, and just
    // their rows are kept.
    ScheduleTable t, o;
    const std::string s = model.house ? storey_abbreviation(model, meta, n) : word(meta, w_plan);
    const std::optional<Box> box = model.house ? stair_opening_rect(*model.house, n) : std::nullopt;
    if (k < count) {
      add_room_rows(t, meta, s, items, box, model, n);
      part.rooms = std::move(t.rows);
      return;
    }
    add_wall_and_opening_rows(t, o, meta, s, items);
    // The slab comes after the storey's walls and is numbered from 1, so storey 0 has "P-01".
    // Without a house there are no levels and hence no slab row.
    if (model.house)
      add_slab_row(
          t, meta, s, id_label("P-", std::uint32_t(n + 1)) + " " + s, model.house->levels[n].plate, box);
    part.quantities = std::move(t.rows);
    part.openings = std::move(o.rows);
  });
  // The 1 stands for the roof slab. A basement brings a second row that isn't counted here, so
  // this is an estimate for `reserve`, not a limit.
  std::size_t room_rows = 0, quantity_rows = 1 + model.volumes.bodies.size(), opening_rows = 0;
  for (const StoreyRows& p : parts) {
    room_rows += p.rooms.size();
    quantity_rows += p.quantities.size();
    opening_rows += p.openings.size();
  }
  rooms.rows.reserve(room_rows);
  quantities.rows.reserve(quantities.rows.size() + quantity_rows);
  openings.rows.reserve(openings.rows.size() + opening_rows);
  // Runs on one thread and in storey order, which settles the row order whatever the order in
  // which the jobs ended.
  for (StoreyRows& p : parts) {
    std::move(p.rooms.begin(), p.rooms.end(), std::back_inserter(rooms.rows));
    std::move(p.quantities.begin(), p.quantities.end(), std::back_inserter(quantities.rows));
    std::move(p.openings.begin(), p.openings.end(), std::back_inserter(openings.rows));
  }
  // The roof slab follows after all storeys and is given no stair opening, so its full outline
  // counts.
  if (model.house)
    add_slab_row(
        quantities, meta, word(meta, w_roof), "D-01 " + word(meta, w_slab), model.house->roof, std::nullopt);
  add_body_rows(quantities, model, meta);
  // Moved in one by one: an initializer list would copy every row.
  std::vector<ScheduleTable> out;
  out.reserve(3);
  out.push_back(std::move(rooms));
  out.push_back(std::move(quantities));
  out.push_back(std::move(openings));
  return out;
}

}  // namespace ortval::mengen

namespace ortval::mengen {

namespace {

// Every storey with its item list, as the lists walk them; without a house the working list alone.
template <class F>
void for_each_storey(const projekt::Book& model, const Items& working, F&& f) {
  // The storeys are visited one after another on the calling thread, so the callbacks may add to
  // captured sums without a lock.
  if (!model.house) return f(std::size_t{0}, working);
  for (std::size_t n = 0; n < model.house->levels.size(); ++n)
    f(n, *gebaeude::storey_items_of(*model.house, working, n));
}

// Sums over one storey in `hosted_openings`; in the opening summary the same type gathers the
// whole building, and there `wall_volume` stays 0.
struct Hosted {
  std::size_t doors = 0, windows = 0;
  double deduction = 0;    // width × height of every hosted opening
  double wall_volume = 0;  // net wall volume of the storey's walls
};

// Starts from the walls, as the table rows do, so an opening without its wall in the list is
// neither counted nor deducted.
Hosted hosted_openings(const Items& items) {
  Hosted h;
  const auto by_host = openings_by_host(items);
  for (const Item& w : items) {
    if (w.kind != gebaeude::Kind::wall) continue;
    double d = 0;
    if (auto it = by_host.find(w.id); it != by_host.end())
      for (const Item& o : it->second) {
        d += std::hypot(o.b.x - o.a.x, o.b.y - o.a.y) * o.height;
        (o.kind == gebaeude::Kind::door ? h.doors : h.windows)++;
      }
    h.deduction += d;
    // The same result as the volume cell of the wall's row: a wall of 5 × 2.5 m, 0.3 m thick, with
    // a door of 2 m² gives (12.5 - 2) × 0.3 = 3.15 m³.
    h.wall_volume += (std::hypot(w.b.x - w.a.x, w.b.y - w.a.y) * w.height - d) * w.thick;
  }
  return h;
}

}  // namespace

SummaryLine summary_line(const ausgabe::Meta& meta, const std::string& label, double value,
                         const std::string& unit) {
  return {label, format_schedule_number(meta, value, 4) + " " + unit};
}

// Each path returns three lines. The values are summed unrounded and rounded once when printed, so
// they can differ slightly from the sum of a column.
std::vector<SummaryLine> schedule_summary(const Items& working, const projekt::Book& model,
                                          const ausgabe::Meta& meta, int list) {
  if (list == 2) {
    double walls = 0, slab_area = 0, slab_volume = 0;
    for_each_storey(model, working, [&](std::size_t, const Items& items) {
      walls += hosted_openings(items).wall_volume;
    });
    if (model.house) {
      const gebaeude::House& h = *model.house;
      for (std::size_t n = 0; n < h.levels.size(); ++n) {
        // Area and stair opening are taken as in `add_slab_row`; the sign of the area is dropped,
        // so the direction of the outline doesn't matter.
        double area = std::abs(platte::polygon_signed_area(h.levels[n].plate.outline));
        if (auto box = stair_opening_rect(h, n))
          area -= (box->max_x - box->min_x) * (box->max_y - box->min_y);
        slab_area += area;
        slab_volume += area * h.levels[n].plate.slab;
      }
      // Added once outside the loop, because the roof slab belongs to no level and has no stair
      // opening.
      const double roof = std::abs(platte::polygon_signed_area(h.roof.outline));
      slab_area += roof;
      slab_volume += roof * h.roof.slab;
    }
    for (const baukoerper::Body& b : model.volumes.bodies) {
      double area = std::abs(platte::polygon_signed_area(b.ring)), cut = 0;
      for (const auto& c : b.cuts) cut += (c.hi.x - c.lo.x) * (c.hi.y - c.lo.y);
      // Pitched bodies are measured along the slope, as in `add_body_rows`, before the net area is
      // multiplied by the depth.
      if (b.kind == baukoerper::BodyKind::roof) {
        const double slope = std::cos(b.pitch * std::numbers::pi / 180);
        area /= slope;
        cut /= slope;
      }
      slab_area += area - cut;
      slab_volume += (area - cut) * b.depth;
      walls += baukoerper::basement_wall_volume(b);
    }
    return {summary_line(meta, "Wandvolumen netto", walls, "m³"),
            summary_line(meta, "Plattenvolumen netto", slab_volume, "m³"),
            summary_line(meta, "Plattenfläche netto", slab_area, "m²")};
  }
  if (list == 3) {
    // Counts and deductions are added up; the wall volume is worked out too but isn't needed here.
    Hosted all;
    for_each_storey(model, working, [&](std::size_t, const Items& items) {
      const Hosted h = hosted_openings(items);
      all.doors += h.doors;
      all.windows += h.windows;
      all.deduction += h.deduction;
    });
    return {{"Türen", std::to_string(all.doors)},
            {"Fenster", std::to_string(all.windows)},
            summary_line(meta, "Wandabzug", all.deduction, "m²")};
  }
  if (list == 1) {
    struct RoomSums {
      std::size_t count = 0;
      double net = 0, gap = 0;
    };
    // Each storey returns sums of its own instead of adding to a common one, so the callback has
    // no shared state to protect.
    const auto parts = per_storey<RoomSums>(model, working, [&](std::size_t n, const Items& items) {
      RoomSums sums;
      const std::optional<Box> box = model.house ? stair_opening_rect(*model.house, n) : std::nullopt;
      // All rooms of the storey go in together, and each result carries its room with the part of
      // the stair opening that falls to it.
      for (const auto& [r, gap] : bezug::room_cutout_deductions(raeume::detect_rooms(items), box)) {
        ++sums.count;
        sums.net += r.area - gap;
        sums.gap += gap;
      }
      return sums;
    });
    RoomSums all;
    // Added in storey order, so the floating-point result stays the same from run to run.
    for (const RoomSums& p : parts) {
      all.count += p.count;
      all.net += p.net;
      all.gap += p.gap;
    }
    return {{"Räume", std::to_string(all.count)},
            summary_line(meta, "Raumfläche netto", all.net, "m²"),
            summary_line(meta, "Treppenöffnung", all.gap, "m²")};
  }
  // Any other list number gives three empty lines, so a caller can still count on three.
  return {{}, {}, {}};
}

}  // namespace ortval::mengen

/*
 * Turns the layered pieces of the walls into two results: the printed layer list with its three
 * volume totals, and the records that costs are reckoned from. Both walk the storeys with
 * `per_storey` and call `schichten::wall_layer_pieces` with the same arguments, so list and costs
 * start from the same rows. A storey fills lists of its own, which are joined afterwards in storey
 * order, so sums and positions don't depend on which storey was finished first. The cost side adds
 * doors and windows, and the demolition rows found by comparing the frozen existing state with the
 * planned one. The model and the working items are read, not changed.
 */
#include "ortval-plan/src/dienste/mengen/layers.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <optional>
#include <tuple>

#include "ortval-plan/src/daten/gebaeude/names.hpp"
#include "ortval-plan/src/daten/phasen/storage.hpp"
#include "ortval-plan/src/dienste/mengen/storeys.hpp"

namespace ortval::mengen {
namespace {

// `name` is the key a piece's name is compared with, `cell` the text printed for it in the four
// languages, and `insulation` decides whether its volume enters the second total of the list.
struct Material {
  const char* name;
  Words cell;
  bool insulation;
};

// The whole name has to match, so an edge strip such as "Rand · Holzfaser" needs an entry of its
// own beside "Holzfaser"; both count as insulation. The key must stay equal to the name the pieces
// carry, while the cell texts can be reworded freely.
const Material materials[] = {
    {"Holzfaser", {"Holzfaser", "Fibra di legno", "Wood fibre", "Fibre de bois"}, true},
    {"Innenputz", {"Innenputz", "Intonaco interno", "Plaster", "Enduit intérieur"}, false},
    {"Mauerwerk", {"Mauerwerk", "Muratura", "Masonry", "Maçonnerie"}, false},
    {"Außenputz", {"Außenputz", "Intonaco esterno", "Render", "Enduit extérieur"}, false},
    {"Stahlbeton", {"Stahlbeton", "Cemento armato", "Reinforced concrete", "Béton armé"}, false},
    {"Sockelputz", {"Sockelputz", "Intonaco zoccolo", "Plinth render", "Enduit de soubassement"}, false},
    {"Plattenrand", {"Plattenrand", "Bordo solaio", "Slab edge", "Rive de dalle"}, false},
    {"Mineralwolle", {"Mineralwolle", "Lana minerale", "Mineral wool", "Laine minérale"}, true},
    {"Stahlständer",
     {"Stahlständer · Systemvolumen",
      "Montanti in acciaio · volume del sistema",
      "Steel studs · assembly volume",
      "Ossature acier · volume du système"},
     false},
    {"Brettsperrholz",
     {"Brettsperrholz", "Legno a strati incrociati", "Cross-laminated timber", "Bois lamellé-croisé"},
     false},
    {"Deckenrandputz", {"Deckenrandputz", "Intonaco sul bordo", "Slab edge render", "Enduit de rive"}, false},
    {"Perimeterdämmung",
     {"Perimeterdämmung", "Isolante perimetrale", "Perimeter insulation", "Isolation périphérique"},
     true},
    {"Rand · Holzfaser",
     {"Rand · Holzfaser", "Bordo · Fibra di legno", "Edge · Wood fibre", "Rive · Fibre de bois"},
     true},
    {"Holz-Beton-Verbund",
     {"Holz-Beton-Verbund · Systemvolumen",
      "Legno-calcestruzzo · volume del sistema",
      "Timber–concrete · assembly volume",
      "Bois-béton · volume du système"},
     false},
    {"Rand · Mineralwolle",
     {"Rand · Mineralwolle", "Bordo · Lana minerale", "Edge · Mineral wool", "Rive · Laine minérale"},
     true},
};
// Stands in for a name that has no entry in the table. It is not insulation, so a new insulating
// material must be entered above before its volume shows up in the insulation total.
const Material unlayered{
    "Ungeschichtet", {"Ungeschichtet", "Senza strati", "Unlayered", "Sans couches"}, false};

// The reference goes to a constant of this file, so callers may keep it as long as they like.
// There is no failure result: an unmatched name gives `unlayered`.
const Material& material_of(std::string_view name) {
  for (const Material& m : materials)
    if (name == m.name) return m;
  return unlayered;
}

}  // namespace

// The label is printed as handed in; the language in `meta` affects just the decimal point of the
// figure.
SummaryLine volume_summary_line(const ausgabe::Meta& meta, const std::string& label, double volume) {
  return {label, format_schedule_number(meta, volume, 4) + " m³"};
}

// Makes the rows storey by storey, then joins them and sums the totals in one pass on the calling
// thread. The totals use the unrounded volumes of the pieces, not the four decimals printed, so
// they can differ in the last place from a sum of the printed cells.
LayerSchedule build_layer_schedule(const projekt::Book& model, const Items& working,
                                   const ausgabe::Meta& meta) {
  // The order here is the order of the cells handed to `add_schedule_row` below: eight headings,
  // eight cells. A column added or moved in one place has to follow in the other.
  const Words columns[] = {
      {"Ebene", "Piano", "Level", "Niveau"},
      {"Wand", "Parete", "Wall", "Mur"},
      {"Nr.", "N.", "No.", "N°"},
      {"Material", "Materiale", "Material", "Matériau"},
      {"Dicke mm", "Sp. mm", "Depth mm", "Ép. mm"},
      {"Bezug m²", "Rif. m²", "Basis m²", "Réf. m²"},
      {"Volumen m³", "Volume m³", "Volume m³", "Volume m³"},
      {"Aufbau", "Origine", "Source", "Source"},
  };
  std::vector<std::string> headings;
  for (const Words& c : columns) headings.push_back(in_language(meta, c));
  LayerSchedule out{
      new_schedule_table(
          in_language(meta, {"Schichten", "Strati", "Layers", "Couches"}),
          std::move(headings),
          in_language(
              meta,
              {"Von außen nach innen. Mit L-/T-Stößen, Öffnungsabzug, Fensterlaibungen und deckungsgleichen "
               "Plattenrändern bis OK Fertigboden. Bezug = Volumen ÷ Nenndicke. Vorlagen sind unbestätigt. "
               "Ohne "
               "Verschnitt.",
               "Dall’esterno all’interno. Nodi a L/T, aperture detratte, imbotti e bordi coincidenti fino al "
               "pavimento finito. Rif. = volume ÷ spessore nominale. Modelli da confermare. Sfridi esclusi.",
               "Outside to inside. Includes L/T joints, opening deductions, reveals and aligned slab edges "
               "up to "
               "finished floor. Basis = volume ÷ nominal thickness. Templates are unconfirmed. Excludes "
               "waste.",
               "De l’extérieur vers l’intérieur. Joints L/T, baies déduites, tableaux et rives alignées "
               "jusqu’au "
               "sol fini. Réf. = volume ÷ épaisseur nominale. Modèles à confirmer. Hors chutes."})),
      {}};
  const Words w_detail{"Detail", "Dettaglio", "Detail", "Détail"};
  const Words w_geometry{"Geometrie", "Geometria", "Geometry", "Géométrie"};
  const Words w_template{"Vorlage", "Modello", "Template", "Modèle"};
  const Words w_open{"Rand offen", "Bordo aperto", "Open edge", "Rive ouverte"};
  // A storey's rows with what the totals need of each; the totals are summed afterwards in row order.
  struct Counted {
    // Holds what the printed row no longer gives back: the volume before rounding and the two
    // flags that choose the totals it enters.
    double volume;
    bool is_explicit, insulation;
  };
  // `rows` and `counted` get one entry per piece, in the same order.
  struct StoreyRows {
    std::vector<std::vector<std::string>> rows;
    std::vector<Counted> counted;
  };
  auto parts = per_storey<StoreyRows>(model, working, [&](std::size_t n, const Items& items) {
    const std::string storey = model.house
                                   ? storey_abbreviation(model, meta, n)
                                   : std::string(in_language(meta, {"Plan", "Pianta", "Plan", "Plan"}));
    ScheduleTable table;
    StoreyRows part;
    const auto pieces = schichten::wall_layer_pieces(items, model, false);
    table.rows.reserve(pieces.size());
    part.counted.reserve(pieces.size());
    // The running number starts again at 1 whenever the wall changes, so pieces of walls 7, 7, 9
    // are numbered 1, 2, 1. This relies on a wall's pieces standing next to each other. `first` is
    // needed because a wall with id 0 would otherwise look like a continuation of the initial
    // `previous`.
    std::uint32_t previous = 0;
    std::size_t number = 0;
    bool first = true;
    for (const schichten::LayerRow& p : pieces) {
      number = first || p.wall != previous ? 1 : number + 1;
      first = false;
      previous = p.wall;
      const Material& m = material_of(p.name);
      part.counted.push_back({p.volume, p.is_explicit, m.insulation});
      // A stored detail comes first, whatever the material is called; then the name decides
      // between plain geometry and a template.
      std::string origin = in_language(meta,
                                       p.is_explicit               ? w_detail
                                       : p.name == "Ungeschichtet" ? w_geometry
                                                                   : w_template);
      // An edge that is not closed is marked behind the origin, as in "Vorlage · Rand offen",
      // since the list has no column for it.
      if (!schichten::layer_row_closed(p)) origin += std::string(" · ") + in_language(meta, w_open);
      add_schedule_row(table,
                       storey,
                       id_label("W-", p.wall),
                       std::to_string(number),
                       in_language(meta, m.cell),
                       format_schedule_number(meta, p.mm, 1),
                       format_schedule_number(meta, p.area, 4),
                       format_schedule_number(meta, p.volume, 4),
                       std::move(origin));
    }
    part.rows = std::move(table.rows);
    return part;
  });
  // The insulation and detail totals are parts of the whole and may overlap: an insulating piece
  // of 2 m³ with a stored detail adds 2 to all three.
  double all = 0, insulation = 0, detailed = 0;
  std::size_t count = 0;
  for (const StoreyRows& p : parts) count += p.rows.size();
  out.table.rows.reserve(count);
  for (StoreyRows& p : parts) {
    for (const Counted& c : p.counted) {
      all += c.volume;
      if (c.is_explicit) detailed += c.volume;
      if (c.insulation) insulation += c.volume;
    }
    // The strings are moved, not copied, which leaves the storey's rows empty of content; the row
    // count for `reserve` is therefore taken before this loop.
    std::move(p.rows.begin(), p.rows.end(), std::back_inserter(out.table.rows));
  }
  out.totals = {volume_summary_line(meta, "Alle Wände", all),
                volume_summary_line(meta, "Davon Dämmung", insulation),
                volume_summary_line(meta, "Mit gespeichertem Detail", detailed)};
  return out;
}

// The storey index is entered here, because the call that makes the record is not given it. `area`
// comes from the caller, so that the wall's deduction and the opening's own record use one and the
// same figure.
CostQuantityItem opening_cost_item(const Item& opening, const projekt::Book& model, std::size_t storey,
                                   double area) {
  CostQuantityItem item = schichten::opening_cost_part(model, opening, area);
  item.storey = storey;
  return item;
}

// `counters` is handed on by reference and has to be the same object for a whole storey, with the
// pieces given in their walk order; otherwise repeated rows of a wall would be numbered
// differently.
CostQuantityItem layer_cost_item(const schichten::LayerRow& piece, const projekt::Book& model,
                                 std::size_t storey, schichten::RowNumbers& counters,
                                 const std::vector<raeume::kosten::OpeningArea>& deductions) {
  CostQuantityItem item = schichten::layer_cost_part(model, piece, deductions, counters);
  item.storey = storey;
  return item;
}

// Copies the frozen floors into the shape that the phase comparison takes, in the order of
// `model.phases`. Items are filtered to walls, doors, windows, `light` and `air`; other kinds of
// the frozen plan stay out of the comparison.
phasen::State frozen_existing_state(const projekt::Book& model) {
  phasen::State state;
  state.reserve(model.phases.size());
  for (const phasen::Floor& f : model.phases) {
    gebaeude::StoreySnapshot s{f.uid, {}, f.keys, f.z};
    for (const Item& i : f.doc.items)
      if (i.kind == gebaeude::Kind::wall || i.kind == gebaeude::Kind::door ||
          i.kind == gebaeude::Kind::window || i.kind == gebaeude::Kind::light ||
          i.kind == gebaeude::Kind::air)
        s.items.push_back(i);
    state.push_back(std::move(s));
  }
  return state;
}

// Compares the frozen state with all planned storeys and keeps the rows of phase 1. Without a
// frozen state there is nothing to compare with, so it returns early.
std::vector<RemovalRow> removal_cost_rows(const Items& working, const projekt::Book& model) {
  std::vector<RemovalRow> out;
  if (model.phases.empty()) return out;
  const auto planned = gebaeude::storey_snapshots(model, working, 0, gebaeude::storey_count(model));
  for (const phasen::PhaseRow& r : phasen::compare_phases(frozen_existing_state(model), planned).rows) {
    // Written as "not greater than 0", so that a NaN volume is dropped together with zero and
    // negative ones.
    if (r.phase != 1 || !(r.volume > 0)) continue;
    // Work on a part of a wall is entered under the wall's id, any other row under the id of its
    // own item. The description is left empty here and set on the next line.
    RemovalRow row{r.token, {}, r.storey, r.wall_work ? r.wall : r.item.id, r.volume};
    row.description = phasen::phase_row_title(r);
    out.push_back(std::move(row));
  }
  return out;
}

namespace {

// Moves the records to `out` ordered by a key, equal keys in their order; returns the end. A record is
// several strings and a list: only the keys are sorted, and each record is moved once; a list already in
// order (the usual case) is moved as it is.
template <class Key>
std::vector<CostQuantityItem>::iterator move_in_order(std::vector<CostQuantityItem>& records,
                                                      std::vector<CostQuantityItem>::iterator out, Key key) {
  // Neighbours are compared until one pair stands the wrong way round. Equal keys count as
  // ordered, and a list with no or one record is sorted without a comparison.
  bool sorted = true;
  for (std::size_t k = 1; k < records.size() && sorted; ++k)
    sorted = !(key(records[k]) < key(records[k - 1]));
  if (sorted) return std::move(records.begin(), records.end(), out);
  // The position is the second half of the pair and breaks ties, so a plain `std::sort` keeps
  // equal keys in their order. Keys 5, 2, 5 become (2,1), (5,0), (5,2), and the records are moved
  // from places 1, 0, 2.
  std::vector<std::pair<decltype(key(records[0])), std::size_t>> order;
  order.reserve(records.size());
  for (std::size_t k = 0; k < records.size(); ++k) order.emplace_back(key(records[k]), k);
  std::sort(order.begin(), order.end());
  // `out` is written through, not appended to: the caller must already have made as many elements
  // there as there are records.
  for (const auto& o : order) *out++ = std::move(records[o.second]);
  return out;
}

}  // namespace

// Collects the records per storey, works out where each list begins in the result, and then moves
// them there in parallel.
std::vector<CostQuantityItem> cost_quantity_items(const Items& working, const projekt::Book& model) {
  // Each storey's wall layers and openings by themselves; the result runs group by group, within a group
  // storey by storey, within a storey by number, equal numbers in the order of the storey's walk.
  struct StoreyRows {
    std::vector<CostQuantityItem> layers, openings;
  };
  auto parts = per_storey<StoreyRows>(model, working, [&](std::size_t n, const Items& items) {
    StoreyRows part;
    // Opening areas by wall id. It must be complete before the pieces are walked, because every
    // layer of a wall gets the full list of that wall's openings.
    std::map<std::uint32_t, std::vector<raeume::kosten::OpeningArea>> hosts;
    part.openings.reserve(std::size_t(std::count_if(items.begin(), items.end(), [](const Item& i) {
      return i.kind == gebaeude::Kind::door || i.kind == gebaeude::Kind::window;
    })));
    for (const Item& i : items) {
      if (i.kind != gebaeude::Kind::door && i.kind != gebaeude::Kind::window) continue;
      // Width along the plan times height: an opening from (1, 0) to (2, 0) with height 2.1 gives
      // 2.1 m².
      const double area = std::hypot(i.b.x - i.a.x, i.b.y - i.a.y) * i.height;
      hosts[i.host].emplace_back(static_cast<std::int32_t>(i.id), area);
      part.openings.push_back(opening_cost_item(i, model, n, area));
    }
    const auto pieces = schichten::wall_layer_pieces(items, model, false);
    part.layers.reserve(pieces.size());
    schichten::RowNumbers counters;
    counters.reserve(pieces.size());
    static const std::vector<raeume::kosten::OpeningArea> none;
    // A wall's rows come together: its openings are looked up once for all of them.
    std::optional<std::uint32_t> wall;
    // Points to `none` or into `hosts`. The map is no longer changed at this stage, so the pointer
    // stays valid through the loop.
    const std::vector<raeume::kosten::OpeningArea>* deductions = &none;
    for (const schichten::LayerRow& p : pieces) {
      // `wall` is empty at first and so differs from any id, 0 included; the first piece therefore
      // leads to a lookup.
      if (wall != p.wall) {
        wall = p.wall;
        auto it = hosts.find(p.wall);
        deductions = it == hosts.end() ? &none : &it->second;
      }
      part.layers.push_back(layer_cost_item(p, model, n, counters, *deductions));
    }
    return part;
  });
  std::vector<CostQuantityItem> removals;
  // The key joins token and id, as in "remove/" + token + "/12". The token is copied into the key,
  // while the description, not needed again, is moved into the label.
  for (RemovalRow& r : removal_cost_rows(working, model))
    removals.push_back({.key = "remove/" + r.token + "/" + std::to_string(r.id),
                        .label = std::move(r.description),
                        .basis = "Rückbau auf Wandachse",
                        .unit = "m³",
                        .storey = r.storey,
                        .quantity = r.volume,
                        .thickness = 0,
                        .group = raeume::kosten::QuantityGroup::Demolition,
                        .nr = r.id});
  // Each storey's rows moved into their places side by side: the layers of all storeys, then their
  // openings, then the demolition rows.
  const std::size_t storeys = parts.size();
  // Start positions as running sums, layers first and openings after them. Two storeys with 3 and
  // 2 layers and 1 and 4 openings give 0, 3, 5, 6, 10: the openings begin at 5 and the demolition
  // rows at 10, the last entry.
  std::vector<std::size_t> at(2 * storeys + 1, 0);
  for (std::size_t n = 0; n < storeys; ++n) at[n + 1] = at[n] + parts[n].layers.size();
  for (std::size_t n = 0; n < storeys; ++n) at[storeys + n + 1] = at[storeys + n] + parts[n].openings.size();
  std::vector<CostQuantityItem> out;
  phasen::reserve_faulted(out, at.back() + removals.size());
  // All elements must exist before the parallel part, since the jobs assign through iterators and
  // the vector may not grow meanwhile.
  out.resize(at.back() + removals.size());
  auto nr = [](const CostQuantityItem& q) { return q.nr; };
  // Two jobs per storey, one for layers and one for openings. Their target ranges don't overlap,
  // so no lock is needed.
  tbb::parallel_for(std::size_t{0}, 2 * storeys, [&](std::size_t k) {
    auto& records = k < storeys ? parts[k].layers : parts[k - storeys].openings;
    move_in_order(records, out.begin() + std::ptrdiff_t(at[k]), nr);
  });
  // The demolition rows form one list for the whole building, so their key needs the storey in
  // front of the number; the lists above hold a single storey each.
  move_in_order(removals, out.begin() + std::ptrdiff_t(at.back()), [](const CostQuantityItem& q) {
    return std::pair(q.storey, q.nr);
  });
  return out;
}

}  // namespace ortval::mengen

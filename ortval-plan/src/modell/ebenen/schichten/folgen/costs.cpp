/*
 * Turns the layer solids and openings of walls into measured rows and priced cost positions.
 * Solids are first summed into one row per layer; each row or opening then becomes a keyed
 * quantity, and pricing that against the model's cost table gives a position. One path does this
 * for a single wall whose rows the caller already has, the other walks a whole storey and stops at
 * the unpriced rows. The running numbers in the layer keys are kept in a map handed along from row
 * to row, so the order of the rows decides the keys.
 */
#include "ortval-plan/src/modell/ebenen/schichten/folgen/costs.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <initializer_list>
#include <string_view>

#include "Grundlage/text/decimal.hpp"
#include "ortval-plan/src/daten/gebaeude/names.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/modell/ebenen/schichten/evaluation.hpp"

namespace ortval::schichten {
namespace {

// Three decimals with a decimal point, as cost keys keep them.
std::string three(double v) {
  char buf[400];  // %.3f of the largest double
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 3);
  return std::string(buf, r.ptr);
}

}  // namespace

// Pieces are matched to a layer by kind, and the area is derived from their summed volume, so
// whatever the pieces leave out also lowers the area. With 3 m³ of pieces and a thickness of 0.2 m
// the row gets 200 mm and 15 m². The division needs a thickness other than zero.
std::vector<LayerRow> layer_rows(const WallLayerSolids& solids, std::uint32_t wall_id) {
  std::vector<LayerRow> rows;
  rows.reserve(solids.layers.size());
  for (const WallLayer& l : solids.layers) {
    double volume = 0;
    for (const LayerPiece& p : solids.pieces)
      if (p.kind == l.kind) volume += piece_volume(p);
    rows.push_back({l.name,
                    l.thickness * 1000,
                    volume / l.thickness,
                    volume,
                    wall_id,
                    solids.slab_edge,
                    solids.is_explicit,
                    l.kind > LayerKind::unlayered});
  }
  return rows;
}

// Rows come out by ascending wall id, whatever the order of the list. With confirmed_only set,
// rows whose slab edge is open are left out.
std::vector<LayerRow> wall_layer_pieces(const Items& items, const projekt::Book& model, bool confirmed_only) {
  std::vector<LayerRow> out;
  const auto walls = wall_build_ups(items, model);
  if (walls.empty()) return out;
  // Walls by id, the last of equal ids, as the layer map keeps them. Each wall's pieces are summed into its
  // rows and dropped before the next one is built, so a storey never holds all its pieces at once.
  std::vector<std::size_t> order(walls.size());
  for (std::size_t i = 0; i < walls.size(); ++i) order[i] = i;
  // The sort must be stable: walls with equal ids keep their list order, which lets the loop below
  // pick the last one. Ids 7, 3, 7 give the order 1, 0, 2; the first 7 is skipped and the walls at
  // 1 and 2 are measured.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t l, std::size_t r) {
    return walls[l].item->id < walls[r].item->id;
  });
  const auto openings = openings_by_host(items);
  const auto junctions = find_wall_junctions(walls);
  const LayerStorey storey = layer_storey_of(model, walls);
  for (std::size_t k = 0; k < order.size(); ++k) {
    const std::size_t i = order[k];
    const std::uint32_t id = walls[i].item->id;
    if (k + 1 < order.size() && walls[order[k + 1]].item->id == id) continue;
    // The index i is the wall's place in the unsorted list, the same list the junctions were found
    // on. Sorting the walls themselves after that step would break the match.
    SolidsContext ctx{walls, junctions, i, {}, model, storey};
    if (auto o = openings.find(id); o != openings.end()) ctx.openings = o->second;
    for (LayerRow& row : layer_rows(wall_layer_solids(ctx), id))
      if (!confirmed_only || layer_row_closed(row)) out.push_back(std::move(row));
  }
  return out;
}

std::string lookup_identity_i32(const projekt::Book& model, std::uint32_t id) {
  return identitaet::lookup_identity_key(model.identities, "item/" + std::to_string(id));
}

// The area only appears in the basis text here; the quantity stays one piece whatever the size.
Quantity opening_cost_part(const projekt::Book& model, const Item& opening, double area) {
  return {.key = "open/" + lookup_identity_i32(model, opening.id),
          .label = std::string(gebaeude::kind_word(opening.kind)),
          .basis = "Wand " + std::to_string(opening.host) + " · " + grundlage::text::decimal_comma(area, 3) +
                   " m²",
          .unit = "Stk.",
          .quantity = 1,
          .thickness = 0,
          .group = raeume::kosten::QuantityGroup::Openings,
          .nr = opening.id};
}

Quantity layer_cost_part(const projekt::Book& model, const LayerRow& row,
                         const std::vector<OpeningArea>& openings, RowNumbers& numbers) {
  return layer_cost_part(lookup_identity_i32(model, row.wall), row, openings, numbers);
}

Quantity layer_cost_part(std::string_view token, const LayerRow& row,
                         const std::vector<OpeningArea>& openings, RowNumbers& numbers) {
  const std::string_view name = row.name;
  const std::string mm = three(row.mm);
  // As people write a thickness ("175", "12,5"): rounded to the key's three decimals, so that
  // metre-to-millimetre noise never shows, then without trailing zeros.
  const std::string shown_mm = grundlage::text::decimal_comma(row.mm, 3, grundlage::text::Zeros::trim);
  // Each text is sized once and filled: a building has hundreds of thousands of these rows.
  auto join = [](std::initializer_list<std::string_view> parts) {
    std::size_t size = 0;
    for (std::string_view p : parts) size += p.size();
    std::string out;
    out.reserve(size);
    for (std::string_view p : parts) out += p;
    return out;
  };
  // The count is taken under the key without its number and starts at 1. Two equal 12.5 mm layers
  // of one wall therefore end in "/12.500/1" and "/12.500/2", which keeps their keys apart.
  std::string key = join({"layer/", token, "/", name, "/", mm, "/"});
  key += std::to_string(++numbers[key]);
  // These two names only change the label; the key keeps the plain layer name.
  const bool system = name == "Stahlständer" || name == "Holz-Beton-Verbund";
  Quantity part{.key = std::move(key),
                .label = system ? join({name, " · Systemvolumen"}) : std::string(name),
                .basis = join({shown_mm,
                               " mm · ",
                               grundlage::text::decimal_comma(row.area, 3),
                               " m² · ",
                               row.is_explicit ? "Detail" : "Entwurf"}),
                .unit = "m³",
                .quantity = row.volume,
                .thickness = row.mm / 1000,
                .group = raeume::kosten::QuantityGroup::WallLayers,
                .nr = row.wall};
  if (!row.edge) part.openings = openings;
  return part;
}

// Width is measured in plan between the end points: from (2, 1) to (3.2, 1) with height 2 gives
// 2.4. The result keeps the order of the input, which the pairing by index in
// build_wall_cost_positions relies on.
std::vector<OpeningArea> opening_areas(const std::vector<const Item*>& openings) {
  std::vector<OpeningArea> out;
  out.reserve(openings.size());
  for (const Item* o : openings)
    out.emplace_back(static_cast<std::int32_t>(o->id),
                     std::hypot(o->a.x - o->b.x, o->a.y - o->b.y) * o->height);
  return out;
}

std::vector<Position> build_wall_cost_positions(const projekt::Book& model,
                                                const std::vector<const Item*>& openings,
                                                const std::vector<LayerRow>& rows) {
  std::vector<Position> out;
  const auto areas = opening_areas(openings);
  for (std::size_t k = 0; k < openings.size(); ++k)
    out.push_back(raeume::kosten::to_position_record(
        opening_cost_part(model, *openings[k], areas[k].second), model.costs, areas[k].second));
  // One map serves all rows of this call, so repeated layers count on; a new map per row would
  // number each of them 1.
  RowNumbers numbers;
  for (const LayerRow& row : rows) {
    Position p = raeume::kosten::to_position_record(
        layer_cost_part(model, row, areas, numbers), model.costs, row.area);
    p.edge = row.edge;
    out.push_back(std::move(p));
  }
  return out;
}

}  // namespace ortval::schichten

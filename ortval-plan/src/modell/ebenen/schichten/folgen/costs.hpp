#pragma once
// The priced quantities of one wall: a position per door and window counted per piece, then one per layer
// row measured by volume against the wall's openings. Rates come from the document's rate table.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ortval-plan/src/daten/raeume/kosten/billing.hpp"
#include "ortval-plan/src/modell/ebenen/schichten/solids.hpp"

namespace ortval::schichten {

using raeume::kosten::OpeningArea;
using raeume::kosten::Position;
using raeume::kosten::Quantity;

// One layer of a wall's solids with its quantities.
struct LayerRow {
  std::string_view name;
  double mm{};
  double area{};    // reference area: volume ÷ thickness
  double volume{};  // over the wall's pieces of the same kind
  std::uint32_t wall{};
  SlabEdgeState slab_edge{};
  bool is_explicit{};
  bool edge{};  // a slab-edge layer
};

// One row per layer of the solids, in their order.
std::vector<LayerRow> layer_rows(const WallLayerSolids& solids, std::uint32_t wall_id);

// Whether the piece's slab edge is closed (or the wall stands on none).
inline bool layer_row_closed(const LayerRow& row) {
  return row.slab_edge != SlabEdgeState::open;
}

// The layer rows of every wall of one storey's list, wall by wall in list order, each wall's layers from
// the outside in. The flag is reserved for callers that want unconfirmed edges left out; false keeps all.
std::vector<LayerRow> wall_layer_pieces(const Items& items, const projekt::Book& model, bool confirmed_only);

// The stored-form token of item/<id>.
std::string lookup_identity_i32(const projekt::Book& model, std::uint32_t id);

// "open/<token>", the kind's name, one piece.
Quantity opening_cost_part(const projekt::Book& model, const Item& opening, double area);

// Rows counted by token, name and thickness text — the key without its running number,
// "layer/<token>/<name>/<mm>/" — for the running number of the key.
using RowNumbers = std::unordered_map<std::string, std::size_t>;

// "layer/<token>/<name>/<mm with three decimals>/<n>" by volume; slab-edge rows take no openings.
Quantity layer_cost_part(const projekt::Book& model, const LayerRow& row,
                         const std::vector<OpeningArea>& openings, RowNumbers& numbers);
// The same with the wall's token already looked up (`lookup_identity_i32` of the row's wall).
Quantity layer_cost_part(std::string_view token, const LayerRow& row,
                         const std::vector<OpeningArea>& openings, RowNumbers& numbers);

// Openings first, then the layer rows; never fails.
std::vector<Position> build_wall_cost_positions(const projekt::Book& model,
                                                const std::vector<const Item*>& openings,
                                                const std::vector<LayerRow>& rows);

// Distance between the end points × height per opening.
std::vector<OpeningArea> opening_areas(const std::vector<const Item*>& openings);

}  // namespace ortval::schichten

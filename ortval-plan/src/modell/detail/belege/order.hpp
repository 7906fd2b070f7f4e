#pragma once
// A detail order as the model holds it when it is made: a snapshot of what the detail of one wall or window
// depends on, so that a later answer can be compared with the model of that moment.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "ortval-plan/src/daten/detail/basis.hpp"
#include "ortval-plan/src/daten/detail/spec.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/figures.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"

namespace ortval::gebaeude {

// The slab-edge variant: impact-sound insulation and screed in millimetres, and its kind mark.
struct SlabEdgeVariant {
  float impact{}, screed{};
  std::uint8_t kind{};
  friend bool operator==(const SlabEdgeVariant&, const SlabEdgeVariant&) = default;
};

struct DetailOrder {
  // An otherwise empty model with the identity entries of the wall and its members and their stored
  // detail records.
  projekt::Book extract;
  detail::Basis basis;                  // ff set to 0
  std::array<std::string, 4> texts;     // empty when made; the first becomes the order text
  std::optional<StoreyContext> floor;   // none without a house
  std::optional<detail::Spec> detail;   // the wall's stored record, when the model has one
  detail::Spec values;                  // the looked-up detail values
  detail::Spec start;                   // the same, kept unchanged for comparison
  std::optional<detail::Spec> further;  // the window's own stored values, for a window junction
  std::optional<SlabEdgeVariant> variant;
  std::array<std::uint32_t, 2> counters{};
};

// The model reduced to one wall: an empty model with the identity entries of the wall and its members, the
// wall's stored detail record and those of its members, each copied.
projekt::Book extract_wall_model(const projekt::Book& model, const detail::Basis& basis);

DetailOrder new_detail_order(const projekt::Book& model, detail::Basis basis);

}  // namespace ortval::gebaeude

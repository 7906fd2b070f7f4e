#pragma once
// The lines the transform form panel shows about a preview or a stored proposal: the change summary, the
// assignment of an order's measures, the update notes and the before/after lines of every changed item.
// Pure over the records given, so the panel only draws them.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ortval-plan/src/daten/baukoerper/volumes.hpp"
#include "ortval-plan/src/zustand/umformen/auftrag.hpp"
#include "ortval-plan/src/zustand/umformen/ergebnis.hpp"
#include "ortval-plan/src/zustand/umformen/vorschlag.hpp"

namespace ortval::umformen {

// `lead`: the described operation above a review, in the accent colour and a size above the other lines.
enum class LineTone : std::uint8_t { heading, title, plain, accent, secondary, error, lead };
struct PanelLine {
  std::string text;
  LineTone tone{LineTone::plain};
  friend bool operator==(const PanelLine&, const PanelLine&) = default;
};
using PanelLines = std::vector<PanelLine>;

// The hover hint of form field `index`: angle units for field 0, length units for the others.
const char* form_unit_hint(std::size_t index);

// "{n} Änderungen", junctions left behind, copies other than openings, and where each opening goes.
PanelLines change_summary_lines(const TransformResult& result);

// The model (or "Maßauftrag"), the order text and "{caption} · Angabe {n} → {label}" per assigned slot.
PanelLines order_assignment_lines(const TransformOrder& order);

// The project keeps free slab or roof bodies, whose outlines a transform leaves where they are.
bool holds_free_contours(const projekt::Book& model);

// The review face after its heading: the proposal's description and the taken order's, when it differs.
PanelLines review_head_lines(const TransformOperation& operation,
                             const std::optional<TransformOrder>& taken_order);
// Below the order's section: the update notes, the contour note, the change summary, then a block per
// changed item in id order (a title line, then secondary lines). `storey`: the current list, where a
// copy's source is looked up when `before` lacks it.
PanelLines review_body_lines(const TransformProposal& proposal, const Items& storey, bool free_contours);

// Where the open leaf of a door with hinge at A ends.
Pt door_open_point(const Item& door);

}  // namespace ortval::umformen

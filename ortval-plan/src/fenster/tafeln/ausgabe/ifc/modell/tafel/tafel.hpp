#pragma once
// The element panel beside the reference model view: the list of read bodies, the detail of the selected
// one, and the adoption of a simple outside wall into the active storey after a second confirming click.
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ortval-plan/src/daten/ifc/modell/bodies.hpp"
#include "ortval-plan/src/fenster/tafeln/ausgabe/ifc/modell/ansicht/view.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

namespace ortval::ausgabe {

// (body index, body) of each listed body.
using ElementEntry = std::pair<std::size_t, const ifc::IfcBody*>;

// The bodies the element list shows: those the view's filter draws, in model order.
std::vector<ElementEntry> listed_ifc_elements(const ifc::IfcModel& model, unsigned filter);

// Paints the rows [first, last) of the list, 22 points each; a click selects the row's body.
void draw_ifc_element_rows(std::size_t first, std::size_t last, const std::vector<ElementEntry>& entries,
                           ReferenceViewState& state);

// "#<STEP number>   <class>".
void draw_element_detail_header(const ifc::IfcBody& body);

// True when a wall of the list already stands where the candidate would: parallel within 0.5 mm, its axis
// closer than half the two thicknesses, and overlapping the candidate by more than 0.5 mm along its axis.
bool find_parallel_wall(const gebaeude::Items& items, const gebaeude::Item& candidate);

// What the adoption section shows for a body, computed anew each frame.
struct WallAdoption {
  enum class Stage {
    not_a_wall,    // no adoption section
    unit_warning,  // the model's length unit is doubtful
    not_simple,    // no straight rectangular solid
    guarded,       // `text` says why not now
    offer,         // "Übernahme prüfen …"
    refused,       // the add or the plan-wide check failed with `text`
    confirm,       // the new wall, ready for "Wand übernehmen"
  };
  Stage stage{Stage::not_a_wall};
  std::string text;
  std::string measures;   // "L …   ·   B …   ·   H … m"
  std::string storey;     // label of the active storey
  std::string axis;       // "Achse (…) bis (…) m. …"
  gebaeude::Items items;  // the storey with the wall added (confirm)
};

// The section for `body` of `model` against the editor's active storey; `confirming` is the view's
// `adoption_confirm`.
WallAdoption plan_wall_adoption(const app::EditorState& state, const ifc::IfcModel& model,
                                const ifc::IfcBody& body, bool confirming);

// The checked change of the active storey; a refusal is posted as an error notice.
bool apply_adopted_items(app::EditorState& state, gebaeude::Items items);

// "Wand übernehmen": the change applied, the new wall selected and the notice posted.
bool adopt_planned_wall(app::EditorState& state, const WallAdoption& adoption);

// The detail of the selected body with its adoption section; nothing when no body is selected.
void show_ifc_element_detail(app::EditorState& state, ReferenceViewState& view, float width);

}  // namespace ortval::ausgabe

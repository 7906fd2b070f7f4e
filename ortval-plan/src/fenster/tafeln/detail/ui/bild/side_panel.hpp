#pragma once
// The detail editor's side column: the "Aufbau" tab hands every hand edit to the component's order,
// "Prüfung" reviews that order (provenance, changes, wall thickness, summary, reason, open question) and
// "Verlauf" lists the adopted states of the wall and its windows; the bottom row discards, reviews or
// adopts the order as one undoable change.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "ortval-plan/src/daten/detail/basis.hpp"
#include "ortval-plan/src/daten/detail/spec.hpp"
#include "ortval-plan/src/modell/detail/ui/work.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

namespace ortval::detail {

// The content of the current tab, one frame.
void show_detail_side_panel(detail_ui::DetailWork& work, app::EditorState& editor,
                            const detail::Basis& target, const detail::Spec& shown,
                            const detail::Spec& reference);

// The component's order has come back (or was edited by hand): neither prepared nor running.
bool detail_has_proposal(const detail_ui::DetailWork& work, std::uint32_t component);

// "Verwerfen", "Änderung prüfen" / "Übernehmen"; without a proposal "Detailserie als SVG ausgeben".
void detail_action_row(bool has_proposal, detail_ui::DetailWork& work, app::EditorState& editor,
                       const detail::Basis& target);

// The side column in the current window: the title line (when `title` is set), the element row with the small
// plan picker, the tab selector, the tab's scroll area (the available height less 58 points, at least 40)
// and the bottom row. A pick of another element becomes the work's focus request.
void show_detail_side_column(detail_ui::DetailWork& work, app::EditorState& editor,
                             const detail::Basis& target, const detail::Spec& reference, bool title);

// A hand edit takes the component out of the order queue and files the detail panel's pending correction:
// the user's draft comes first.
void take_hand_edited_out_of_queue(const detail_ui::DetailWork& work, app::ProjectView& editor,
                                   std::uint32_t component);

// The construction detail drawing in the current panel, of the build-up as it stands this frame (the
// order's when the component has one, else the model's record); `reference_mm` gives the level the drawing
// is measured from for that build-up, none without it.
void show_detail_editor(
    detail_ui::DetailWork& work, app::EditorState& editor, const detail::Basis& target,
    const std::function<std::optional<float>(const detail::Spec& shown)>& reference_mm = {});

// Another junction of the same component: the typing popup closes and the pane's view starts afresh.
void choose_detail_junction(detail_ui::DetailWork& work, std::uint8_t junction);

// The kind selector on the editor's detail view: the kind is shown with no correction under way and no
// pending text, at zoom 1 and scroll 0, with the kind's preset view value. Choosing the shown kind again
// resets the view all the same.
void show_detail_kind(app::DetailFocus& view, std::uint8_t junction);

}  // namespace ortval::detail

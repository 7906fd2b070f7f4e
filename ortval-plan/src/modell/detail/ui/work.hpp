#pragma once
// The construction detail editor's own state: the junction and tab shown, the read-only mark, one order
// per component with its provenance, the view of the drawing pane with its value drag and typing popup,
// and the texts the side panel derives from a build-up.
#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "ortval-plan/src/daten/detail/auftraege.hpp"
#include "ortval-plan/src/daten/detail/basis.hpp"
#include "ortval-plan/src/daten/detail/spec.hpp"
#include "ortval-plan/src/daten/projekt/book_fwd.hpp"
#include "ortval-plan/src/modell/detail/ablage/draft.hpp"
#include "ortval-plan/src/modell/detail/ui/pane.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"

namespace ortval::detail_ui {

using DetailOrder = detail::auftraege::Entry;  // `source.was` is the build-up the order started from

// The drawing pane's view with the live value drag and the typing popup.
struct DetailPaneState {
  DetailView view;
  struct Drag {
    std::uint8_t field{};
    float start{};
  };
  std::optional<Drag> drag;
  struct Popup {
    std::string text;
    std::uint8_t field{};
    CanvasPt at;
    bool focus = false;
    bool opened_now = false;  // Escape and a pane click do not close it in its first frame
  };
  std::optional<Popup> popup;
  PaneRect last_pane;  // the pane's screen rectangle in the last frame
};

// The junctions the detail panel works on (element ids of the storey), one of them focused; rebuilt
// against the model and the order bookkeeping.
struct JunctionSelection {
  std::set<std::uint32_t> selected;
  std::optional<std::uint32_t> focused;
  bool stale = false, valid = false;
  bool has_order = false;  // a selected junction has a draft, is queued or is being worked on
};

struct DetailWork {
  std::uint8_t junction{};  // 0 "Fensterbank" … 4 "Deckenrand"
  std::uint8_t tab{};       // 0 "Aufbau", 1 "Prüfung", 2 "Verlauf"
  bool read_only = false;
  bool review = false;  // "Änderung prüfen" was given: the bottom row offers "Übernehmen"
  std::map<std::uint32_t, DetailOrder> orders;
  std::optional<std::uint32_t> running;  // the component the local assistant works on
  bool stale = false;  // the running order's component was edited by hand: its answer is dropped
  std::map<std::uint32_t, std::uint32_t> attempts;  // order starts per component, stopping at the maximum
  // Ordered again by its renewal: starts at the head in the next frame, without the spacing of the queue.
  std::optional<std::uint32_t> start_without_spacing;
  std::optional<std::string> status;
  std::chrono::system_clock::time_point status_at{};
  DetailPaneState pane;
  // Another wall or window picked in the element row; the editor focuses it after the frame.
  std::optional<std::uint32_t> focus_request;
  // "Detailserie als SVG ausgeben" was clicked: the frame writes the series of the component.
  bool series_request = false;
  // Wall orders handed to the wall-type review, by wall: saving the type change checks against them.
  std::map<std::uint32_t, detail::DetailDraft> prepared_drafts;
  JunctionSelection junctions;
};

// A value is being dragged or typed in the drawing pane.
inline bool detail_edit_in_progress(const DetailWork& work) {
  return work.pane.drag.has_value() || work.pane.popup.has_value();
}

// After the storeys changed: drops the orders, prepared drafts and start counts of elements that no storey
// of the model holds any more. True when no order is left open.
bool prune_open_details(DetailWork& work, const projekt::Book& model, const gebaeude::Items& items);

// At least two digits: 3 → "03".
std::string two_digits(std::uint64_t n);
// A number in its shortest round-trip form with a decimal comma: 120, 5,5.
std::string shortest_text(float v);

// "W-03" for a wall, "F-12" for a window.
std::string component_label(std::uint32_t id, std::uint32_t wall);
std::string_view junction_name(std::uint8_t junction);
// The view value a junction kind starts with: 9 for the sill, 5 for reveal and lintel, 16 for the wall base,
// 14 for the slab edge; 0 for no kind.
std::uint8_t junction_view_preset(std::uint8_t junction);

// What the assistant proposed: the suggestion kept beside a hand edit, else the order's build-up.
inline const detail::Spec& detail_state_from_proposal(const DetailOrder& order) {
  return order.suggested ? *order.suggested : order.spec;
}

// True while the wall and opening measures the order was made for still match the target.
bool order_basis_current(const DetailOrder& order, const detail::Basis& target);

// The order's build-up while it is editable and current, else the model's (`reference`).
detail::Spec shown_detail_spec(const DetailWork& work, const detail::Basis& target,
                               const detail::Spec& reference);

// Editable unless read-only, or the component's order failed or no longer fits the model.
bool detail_editable(const DetailWork& work, const detail::Basis& target);

// A fresh order for the component, made from the model's build-up and the storey's slab.
DetailOrder make_detail_order(const projekt::Book& book, const detail::Basis& target);

// The order as the adoption and the wall-type review read it: the project with the build-ups recorded
// with the order, and the slab of that time.
detail::DetailDraft order_draft(const DetailOrder& order, const projekt::Book& book);

// Stores a hand edit into the component's order, made from the model's build-up when there is none. An
// assistant's first proposal is kept apart in `suggested` before the first edit replaces it.
void store_hand_edit(DetailWork& work, const projekt::Book& book, const detail::Basis& target,
                     const detail::Spec& edited);

// The "Prüfung" provenance row and the "Verlauf" value.
struct Provenance {
  const char* key;
  const char* value;
  const char* history;
};
Provenance detail_provenance(bool ai, bool edited);

// Questions about input limits go back to the template question of the junction.
std::string open_question_for_planner(std::string_view text, bool window);

// Sill length and fall for a window, floor build-up and slab underside for a wall.
std::string derived_detail_summary(const detail::Spec& spec, bool window);

// The order changes nothing but the wall's four layers.
bool order_changes_only_wall_layers(const DetailOrder& order);

// Sum of core, insulation, inside and outside, in millimetres.
double wall_layer_sum(const detail::Spec& spec);

}  // namespace ortval::detail_ui

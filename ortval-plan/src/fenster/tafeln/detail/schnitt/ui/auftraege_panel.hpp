#pragma once
// The "Detail-KI" panel of the section workspace: the running order, the scope, dictation, the order text
// and the start button for the free junctions of the section.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ortval-plan/src/fenster/tafeln/detail/ui/bild/order_job.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"
#include "ortval-plan/src/zustand/editor/window_calls.hpp"
#include "ortval-plan/src/zustand/schnitt/ui/zustand/zustand.hpp"

namespace ortval::detail {

inline constexpr const char* detail_order_example =
    "Plane 60 mm Überstand und 6° Gefälle an den Fensterbänken. Bei Wänden ohne Fenster 160 mm "
    "Perimeterdämmung. Wanddicke beibehalten.";

// What the panel shows when no order runs and no dictation: the count of open junctions, the start button's
// label ("2 × ausarbeiten"), or in its place "Vorschläge prüfen", "Auftrag vorgemerkt" or
// "Kein freier Anschluss".
struct DetailOrderPanelText {
  std::size_t open{};
  std::optional<std::string> start;
  std::string fallback;
  bool review_button{};
};
DetailOrderPanelText detail_order_panel_text(const app::EditorState& state,
                                             const schnitt_ui::SectionViewState& view,
                                             const std::vector<std::uint32_t>& components);

// "Fenster 03   ·   12 s" while the editor's detail order for window 3 runs (whole seconds since its start;
// a queued job in progress without a running order shows no seconds), and "1 warten   /   2 zur Prüfung".
std::string running_order_line(const app::ProjectView& state, const detail::DetailOrderRun& run,
                               std::chrono::steady_clock::time_point now);
std::string order_counts_line(const app::ProjectView& state);

// "Weiterzeichnen" (back to the default tool) and "Aufträge zeigen" (the review list) while an order runs.
void show_detail_order_buttons(app::EditorState& state, const app::WindowCalls& calls);
// The start button "{n} × ausarbeiten": disabled while the editor is busy; a click, or Enter in the order
// field, queues the free junctions of the scope.
void show_elaborate_button(app::EditorState& state, const schnitt_ui::SectionViewState& view,
                           const std::vector<std::uint32_t>& components, const std::string& label,
                           bool enter);

// `run`: the editor's detail orders to the local model, whose running one the panel shows.
void show_detail_order_panel(app::EditorState& state, const app::WindowCalls& calls,
                             schnitt_ui::SectionViewState& view, const std::vector<std::uint32_t>& components,
                             const detail::DetailOrderRun& run);

}  // namespace ortval::detail

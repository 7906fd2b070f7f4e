#pragma once
// The detail workspace in the plan's area: its top bar with the junction and zoom choice, the assistant bar
// for detail orders with their dictation, the side panel with the element's data and detail options, and
// the construction detail drawing in the rest. Also the detail orders' share of the frame's first phase,
// and the save of a wall-type order that the detail editor handed to the type panel.
#include <cstdint>
#include <optional>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/detail/basis.hpp"
#include "ortval-plan/src/daten/detail/spec.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/detail_strip.hpp"
#include "ortval-plan/src/fenster/tafeln/detail/ui/bild/order_job.hpp"
#include "ortval-plan/src/fenster/tafeln/ebenen/stempel/strip.hpp"
#include "ortval-plan/src/modell/detail/ui/work.hpp"
#include "ortval-plan/src/modell/typen/entwurf/draft.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"
#include "ortval-plan/src/zustand/editor/window_calls.hpp"

namespace ortval::studio {

struct HeldWindows;
struct Shell;

// The assistant bar's own state beside the detail editor's.
struct DetailWorkspace {
  rahmen::DetailStripState strip;
  bool listening = false;  // the bar's dictation waits for its text
};

inline constexpr float detail_top_bar_height = 100, detail_assistant_bar_height = 68;
// 343 points when the usable width exceeds 1250, else 302.
float detail_side_width(float usable_width);

// The frame's first phase for detail orders: an editor whose element is gone closes, an arrived answer is
// filed, the queue's head starts.
void take_detail_results(app::EditorState& state, detail_ui::DetailWork& work, detail::DetailOrderRun& run);
// The bar's finished dictation becomes its order text; a failure goes to the status line.
void take_detail_dictation(app::EditorState& state, DetailWorkspace& workspace);

// The panels' contents.
void detail_top_bar_content(app::EditorState& state, Shell& shell, detail_ui::DetailWork& work,
                            const detail::Basis& target);
void detail_side_panel_content(app::EditorState& state, detail_ui::DetailWork& work,
                               const detail::Basis& target, const detail::Spec& reference);
void detail_assistant_bar_content(app::EditorState& state, const app::WindowCalls& calls,
                                  detail_ui::DetailWork& work, detail::DetailOrderRun& run,
                                  DetailWorkspace& workspace, const detail::Basis& target);

// The finished-floor level in millimetres the detail drawing takes: the elevation of the storey whose list
// holds the element (the active storey when none does). While a storey above the ground one is active, a
// shown draft's floor build-up (slab, finish, impact, screed) moves it by its difference to the model's.
// None without storeys.
std::optional<float> detail_reference_height(const app::Document& state, const detail::Basis& target,
                                             const detail::Spec& shown, const detail::Spec& model_record);

// The workspace right of `left` from `top` to `bottom` while the detail focus is open. When the focused
// element has no wall figures any more, the focus closes and nothing is drawn: false.
bool show_detail_workspace(app::EditorState& state, Shell& shell, detail_ui::DetailWork& work,
                           detail::DetailOrderRun& run, DetailWorkspace& workspace, float left, float top,
                           float bottom);

// What the workspace asked for while it was drawn: another element's focus, the status text, the series.
void finish_detail_requests(app::EditorState& state, const app::WindowCalls& calls,
                            detail_ui::DetailWork& work);

// What the workspace strip of the detail assistant shows: the running order with its element's storey, and
// the drafts that wait for review.
ebenen::stempel::DetailStripReadings detail_strip_readings(const app::Document& state,
                                                           const detail_ui::DetailWork& work,
                                                           const detail::DetailOrderRun& run);
// "Änderungen prüfen" of that strip: the first waiting draft opens in the detail editor's "Prüfung" tab;
// false when none waits.
bool open_detail_review(app::EditorState& state, const app::WindowCalls& calls, detail_ui::DetailWork& work);

// The type panel's save of a draft that reviews a wall-build-up order: checked against the detail editor's
// reviewed drafts; on success the wall's orders are forgotten and the wall is focused in the plan.
grundlage::Result<void> save_detail_wall_type_order(app::EditorState& state, const app::WindowCalls& calls,
                                                    HeldWindows& held,
                                                    typen::entwurf::TypeApplication applied);

}  // namespace ortval::studio

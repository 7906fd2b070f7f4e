#pragma once
// "Fensterdetails": every window of the project listed for a junction series, marked, compared with a
// template, drafted by direct input or handed to the local model's queue, reviewed one by one and the
// marked drafts adopted together.
#include <optional>
#include <string>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/fenster/tafeln/anschlussserie/tafel/panels.hpp"
#include "ortval-plan/src/fenster/tafeln/fensterdetails/tafel/fensterdetails.hpp"
#include "ortval-plan/src/fenster/tafeln/werkstatt/leiste.hpp"
#include "ortval-plan/src/modell/anschlussserie/series.hpp"
#include "ortval-plan/src/modell/anschlussserie/vorpruefung/vorpruefung.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"
#include "ortval-plan/src/zustand/editor/window_calls.hpp"
#include "ortval-plan/src/zustand/werkstatt/uebernahme/group.hpp"
#include "ortval-plan/src/zustand/werkstatt/uebernahme/jobs.hpp"

namespace ortval::studio {

struct HeldWindows;

struct WindowDetailsWindow {
  fensterdetails::WindowDetailState state;
  anschlussserie::JunctionSeries series = kontrolle::new_window_sill_order();
  anschlussserie::SeriesReview review;
  anschlussserie::SeriesMeasures measures;  // "Überstand" and "Neigung" of the order options row
  bool close = false;
  // Hidden, not closed: a run that started the workshop's orders keeps its marks and series while the
  // window is off the screen.
  bool shown = true;
};

// Every window of the project, storey by storey and by id within a storey.
std::vector<std::uint32_t> detail_series_windows(const app::Document& state);

// "Direkt vorbereiten": drafts every marked window from the direct input; the review opens on success,
// else the message stays in the window.
void prepare_direct_series(app::EditorState& state, WindowDetailsWindow& window);
// "Maße vorprüfen": the marked windows checked against the order options' measures without changing the
// series; a refusal becomes the window's message, a pass clears it.
void precheck_window_series(const app::Document& state, WindowDetailsWindow& window);
// "Auswahl übernehmen": the marked windows' prepared drafts into the plan as one undoable step, checked
// against the plan first; a refusal leaves the plan as it was and becomes the window's message.
bool adopt_marked_drafts(app::EditorState& state, HeldWindows& held, WindowDetailsWindow& window);

// The workshop: "Fensterdetails" shown (made when missing), keeping only the marked windows that the project
// still holds; the series view comes up when a marked window already has a proposal or an order.
void open_window_workshop(app::EditorState& state, HeldWindows& held);
// Starts the marked windows' details with the workshop's order text: by hand from the direct input, or
// (`by_model`) as one detail order per window for the local model, queued behind the running ones. The
// refusal, which also becomes the workshop's message; nothing changes then.
std::optional<std::string> show_window_detail_input(app::EditorState& state, HeldWindows& held,
                                                    bool by_model);
// The window's proposal ready for review: its prepared draft, else its answered or hand-stored detail
// order; "F-21 ist noch nicht zur Prüfung bereit." otherwise.
grundlage::Result<detail::DetailDraft> workshop_proposal_for(const app::EditorState& state,
                                                             const HeldWindows& held, std::uint32_t window);
// The marked windows' proposals into the plan as one undoable group, all or nothing; afterwards their
// detail orders are gone and the workshop is hidden.
grundlage::Result<void> adopt_marked_details(app::EditorState& state, HeldWindows& held);

// The workshop's jobs as its list and the check runs label them: by window, the drafts it prepared by
// hand and the detail orders under review or ended, with the queue, the running order and the paused flag.
// A job's hand value is its overhang when the user set it by hand, else 0.
kontrolle::WorkshopJobs workshop_jobs(const app::EditorState& state, const HeldWindows& held);

// One frame of the window, its requests carried out after it; false once it closed.
bool show_window_details(app::EditorState& state, const app::WindowCalls& calls, HeldWindows& held,
                         WindowDetailsWindow& window);

}  // namespace ortval::studio

#include "ortval-plan/src/fenster/studio/fenster/fensterdetailsfenster.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <memory>
#include <unordered_map>

#include "Plattform/fenster/window.hpp"
#include "ortval-plan/src/daten/detail/fields.hpp"
#include "ortval-plan/src/fenster/bausatz/auswahl/auswahl.hpp"
#include "ortval-plan/src/fenster/bausatz/eingabezeilen/rows.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/window_frames.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/forms.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/output_shell.hpp"
#include "ortval-plan/src/fenster/bausatz/zeilen/option_rows.hpp"
#include "ortval-plan/src/fenster/studio/fenster/fenster.hpp"
#include "ortval-plan/src/fenster/tafeln/detail/ui/bild/cards.hpp"
#include "ortval-plan/src/fenster/tafeln/detail/ui/bild/order_job.hpp"
#include "ortval-plan/src/fenster/tafeln/detail/ui/bild/review.hpp"
#include "ortval-plan/src/modell/detail/uebernahme/adopt.hpp"
#include "ortval-plan/src/modell/detail/ui/work.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/figures.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/levels.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/zustand/app/detail_jobs.hpp"
#include "ortval-plan/src/zustand/app/detail_orders.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/werkstatt/uebernahme/group.hpp"

namespace ortval::studio {
namespace {

namespace pieces = stuecke;
using anschlussserie::SeriesRequest;

// Each window of the project with its storey, storey by storey and by id within a storey.
std::vector<app::WindowEntry> project_window_entries(const app::Document& s) {
  std::vector<app::WindowEntry> out = app::list_windows(s.items, s.model);
  std::stable_sort(out.begin(), out.end(), [](const app::WindowEntry& a, const app::WindowEntry& b) {
    return a.storey != b.storey ? a.storey < b.storey : a.id < b.id;
  });
  return out;
}

// The bar works on the workshop's marks and the editor's detail queue: its pause button is the queue's.
void show_workshop_bar(app::EditorState& s, const HeldWindows& held, WindowDetailsWindow& w,
                       const std::vector<app::WindowEntry>& windows, const kontrolle::WorkshopJobs& jobs) {
  werkstatt::WorkshopState bar;
  for (const app::WindowEntry& e : windows) {
    const auto job = jobs.jobs.find(e.id);
    const bool open = job != jobs.jobs.end();
    const bool finished = open && job->second.proposal.error.empty();
    const bool conflict =
        open && kontrolle::classify_job(jobs, s.document.items, s.document.model, e.id, job->second) == 7;
    bar.windows.push_back({e.id, e.storey, open, finished, conflict});
  }
  bar.marked = w.series.marked;
  bar.active_storey = projekt::active_storey(s.document.model);
  app::DetailOrderState& q = s.project_view.detail_orders;
  if (held.detail_run.running)
    bar.running = werkstatt::RunningOrder{held.detail_run.running->id, held.detail_run.running->started};
  bar.queue_has_work = !q.queue.empty();
  bar.paused = q.paused;
  werkstatt::show_window_workshop_bar(bar);
  if (bar.paused != q.paused) {
    q.paused = bar.paused;
    // A queue started again goes on with its head, not with a row picked while it was paused.
    if (!q.paused) q.selected.reset();
  }
  if (bar.marked != w.series.marked) {
    w.series.marked = std::move(bar.marked);
    w.state.message.clear();
  }
}

// Under a row: the running order with its time and "Abbrechen" (true when pressed); the check before the
// queue's next start; an order's error and its state while it waits, runs or is up for review.
bool show_row_labels(const app::EditorState& s, const HeldWindows& held, const WindowDetailsWindow& w,
                     const kontrolle::WorkshopRow& row) {
  if (held.detail_run.running && held.detail_run.running->id == row.window)
    return werkstatt::show_row_order_sent(std::chrono::steady_clock::now() -
                                          held.detail_run.running->started);
  const app::DetailOrderState& q = s.project_view.detail_orders;
  if (!q.paused && !q.queue.empty() && q.queue.front() == row.window && !held.detail_run.running)
    werkstatt::show_row_check_label(werkstatt::RowCheck::geometry);
  if (w.series.prepared.contains(row.window)) return false;  // its row already says "Zur Prüfung"
  if (row.job && !row.job->proposal.error.empty()) werkstatt::show_row_text(row.job->proposal.error, false);
  if (row.job || row.busy) werkstatt::show_row_text(std::string(row.label), true);
  return false;
}

anschlussserie::WindowSeriesRow series_row(const app::Document& s, WindowDetailsWindow& w,
                                           const app::Item& item, const std::string& storey) {
  anschlussserie::WindowSeriesRow row;
  row.marked = &w.series.marked;
  row.storey = storey;
  const std::uint32_t id = item.id;
  row.window = id;
  row.width = std::hypot(item.b.x - item.a.x, item.b.y - item.a.y);
  row.sill = item.sill;
  if (auto f = gebaeude::wall_figures(detail::component_items(s.model, s.items, id), id)) row.wall = f->wall;
  row.proposal = w.series.prepared.contains(id);
  row.comparison = row.proposal;
  row.state = row.proposal ? "Zur Prüfung" : "";
  return row;
}

void carry_out(app::EditorState& s, const app::WindowCalls& calls, WindowDetailsWindow& w) {
  const std::optional<anschlussserie::SeriesAction> action = std::exchange(w.review.action, std::nullopt);
  if (!action) return;
  switch (action->request) {
    case SeriesRequest::toggle_comparison:
      w.review.compared = w.review.compared == action->window ? std::nullopt : std::optional(action->window);
      return;
    case SeriesRequest::discard:
      w.series.prepared.erase(action->window);
      if (w.review.compared == action->window) w.review.compared.reset();
      return;
    case SeriesRequest::open_in_detail:
      w.close = true;
      auswahl::focus_plan_element(s, calls, action->window);
      return;
    case SeriesRequest::open_junction: {
      w.close = true;
      auswahl::focus_plan_element(s, calls, action->window);
      app::DetailFocus& f = s.project_view.detail_focus;
      if (f.open && f.id == action->window) {
        f.junction = static_cast<std::uint8_t>(action->parameter);
        f.preset = detail_ui::junction_view_preset(f.junction);
      }
      return;
    }
    default:
      return;  // orders for the local model are not run from this window
  }
}

}  // namespace

std::vector<std::uint32_t> detail_series_windows(const app::Document& s) {
  std::vector<std::uint32_t> out;
  for (const app::WindowEntry& e : project_window_entries(s)) out.push_back(e.id);
  return out;
}

void prepare_direct_series(app::EditorState& s, WindowDetailsWindow& w) {
  auto started = anschlussserie::start_window_series(w.series, s.document.items, s.document.model, false);
  if (!started) {
    w.state.message = started.error().text;
    return;
  }
  app::set_current_series(s.project_view, *started);
  w.state.message.clear();
  w.series.review_open = true;
}

void precheck_window_series(const app::Document& s, WindowDetailsWindow& w) {
  auto checked = anschlussserie::prepare_window_series(w.series, s.items, s.model, w.measures, true);
  if (!checked)
    w.state.message = checked.error().text;
  else
    w.state.message.clear();
}

bool adopt_marked_drafts(app::EditorState& s, HeldWindows& held, WindowDetailsWindow& w) {
  if (auto done = adopt_marked_details(s, held); !done) {
    w.state.message = done.error().text;
    return false;
  }
  // Adopted from its own button the window stays on the screen with its notice, as before.
  w.shown = true;
  w.review.compared.reset();
  w.state.message.clear();
  return true;
}

namespace {

bool holds_window(const std::vector<std::uint32_t>& windows, std::uint32_t id) {
  return std::find(windows.begin(), windows.end(), id) != windows.end();
}

// An order of the window waits for the local model, runs, or has left an answer not yet reviewed.
bool detail_order_open(const app::ProjectView& s, const HeldWindows& held, std::uint32_t id) {
  const auto& queue = s.detail_orders.queue;
  if (std::find(queue.begin(), queue.end(), id) != queue.end()) return true;
  if (held.detail_run.running && held.detail_run.running->id == id) return true;
  return held.detail && held.detail->orders.contains(id);
}

WindowDetailsWindow& workshop(HeldWindows& held) {
  if (!held.window_details) held.window_details = std::make_unique<WindowDetailsWindow>();
  return *held.window_details;
}

}  // namespace

void open_window_workshop(app::EditorState& s, HeldWindows& held) {
  WindowDetailsWindow& w = workshop(held);
  w.shown = true;
  w.close = false;
  const std::vector<std::uint32_t> windows = detail_series_windows(s.document);
  std::erase_if(w.series.marked, [&](std::uint32_t id) { return !holds_window(windows, id); });
  if (std::any_of(w.series.marked.begin(), w.series.marked.end(), [&](std::uint32_t id) {
        return w.series.prepared.contains(id) || detail_order_open(s.project_view, held, id);
      }))
    w.series.review_open = true;
}

std::optional<std::string> show_window_detail_input(app::EditorState& s, HeldWindows& held, bool by_model) {
  WindowDetailsWindow& w = workshop(held);
  auto refuse = [&](const std::string& text) {
    w.state.message = text;
    return std::optional<std::string>(text);
  };
  if (!by_model) {
    auto started = anschlussserie::start_window_series(w.series, s.document.items, s.document.model, false);
    if (!started) return refuse(started.error().text);
    app::set_current_series(s.project_view, *started);
    w.state.message.clear();
    return std::nullopt;
  }
  // The orders are composed on a copy: a window whose detail order waits or runs is refused as one of the
  // series' own, and the copy's queue is left behind since the editor's detail queue runs them.
  anschlussserie::JunctionSeries trial = w.series;
  trial.queue = s.project_view.detail_orders.queue;
  trial.working = held.detail_run.running ? std::optional(held.detail_run.running->id) : std::nullopt;
  auto started = anschlussserie::start_window_series(trial, s.document.items, s.document.model, true);
  if (!started) return refuse(started.error().text);
  for (std::uint32_t id : *started)
    if (held.detail && held.detail->orders.contains(id) &&
        held.detail->orders.at(id).status != detail::OrderStatus::waiting)
      return refuse("Dieser Entwurf ist noch offen. Erst prüfen oder verwerfen.");
  app::DetailOrderState& orders = s.project_view.detail_orders;
  std::vector<std::uint32_t> queued;
  for (std::uint32_t id : *started) {
    const detail::DetailDraft& draft = trial.pending.at(id);
    orders.jobs[id] = app::DetailJob{draft.basis, draft.request, 0};
    orders.queue.push_back(id);
    queued.push_back(id);
  }
  app::enqueue_detail_jobs(orders, queued, 0);
  app::set_current_series(s.project_view, *started);
  w.series.started = trial.started;
  w.series.focused = trial.focused;
  w.series.review_open = true;
  w.state.message.clear();
  plattform::fenster::request_repaint_after(std::chrono::milliseconds(0));
  return std::nullopt;
}

grundlage::Result<detail::DetailDraft> workshop_proposal_for(const app::EditorState& s,
                                                             const HeldWindows& held, std::uint32_t window) {
  {
    if (held.window_details)
      if (const auto prepared = held.window_details->series.prepared.find(window);
          prepared != held.window_details->series.prepared.end())
        return prepared->second;
    // An answered, failed or hand-stored order is up for review; its error text then blocks the adoption.
    if (held.detail && held.detail->running != window)
      if (const auto order = held.detail->orders.find(window);
          order != held.detail->orders.end() && order->second.status != detail::OrderStatus::waiting &&
          order->second.status != detail::OrderStatus::running)
        return detail_ui::order_draft(order->second, s.document.model);
  }
  return grundlage::fail(anschlussserie::window_code(window) + " ist noch nicht zur Prüfung bereit.");
}

grundlage::Result<void> adopt_marked_details(app::EditorState& s, HeldWindows& held) {
  WindowDetailsWindow& w = workshop(held);
  // The group adoption reads prepared drafts; the detail orders' proposals join them on a copy, in the
  // order of the marked ids, the first window not ready stopping the whole group.
  anschlussserie::JunctionSeries group = w.series;
  for (std::uint32_t id : group.marked) {
    if (group.prepared.contains(id)) continue;
    auto proposal = workshop_proposal_for(s, held, id);
    if (!proposal) return std::unexpected(proposal.error());
    group.prepared.emplace(id, std::move(*proposal));
  }
  if (auto done = kontrolle::adopt_marked_details(s, group); !done) return done;
  for (std::uint32_t id : w.series.marked) {
    w.series.prepared.erase(id);
    if (held.detail) detail::forget_detail_orders(*held.detail, s.project_view, id);
  }
  w.series.review_open = false;
  w.shown = false;
  return {};
}

kontrolle::WorkshopJobs workshop_jobs(const app::EditorState& s, const HeldWindows& held) {
  kontrolle::WorkshopJobs out;
  out.waiting = s.project_view.detail_orders.queue;
  out.paused = s.project_view.detail_orders.paused;
  if (held.detail_run.running) out.running = held.detail_run.running->id;
  // The prepared draft comes first, as the adoption reads it first.
  const auto add = [&](std::uint32_t id, detail::DetailDraft draft) {
    if (out.running == id) return;
    kontrolle::WorkshopJob job;
    job.decided = draft.edited;
    job.hand_mm = draft.edited ? draft.current.projection : 0.0f;
    job.proposal = std::move(draft);
    out.jobs.emplace(id, std::move(job));
  };
  if (held.window_details)
    for (const auto& [id, draft] : held.window_details->series.prepared) add(id, draft);
  if (held.detail)
    for (const auto& [id, order] : held.detail->orders)
      if (order.status != detail::OrderStatus::waiting && order.source.basis.id != order.source.basis.wall)
        add(id, detail_ui::order_draft(order, s.document.model));
  return out;
}

bool show_window_details(app::EditorState& s, const app::WindowCalls& calls, HeldWindows& held,
                         WindowDetailsWindow& w) {
  if (!w.shown) return true;
  const std::vector<app::WindowEntry> entries_by_storey = project_window_entries(s.document);
  std::vector<std::uint32_t> windows = detail_series_windows(s.document);
  w.state.marked = w.series.marked;
  // The order field edits the text the model orders are sent with.
  w.state.order_text = w.series.order_text;
  bool prepare = false, adopt = false, precheck = false, send = false;
  std::optional<std::uint32_t> cancel;
  const kontrolle::WorkshopJobs jobs = workshop_jobs(s, held);
  fensterdetails::WindowDetailBodies bodies;
  // The model orders wait in the editor's detail queue, not in the series.
  bodies.header = [&] {
    pieces::window_details_heading(
        w.series.marked.size(), s.project_view.detail_orders.queue.size(), w.series.review_open);
  };
  bodies.filter_row = [&] { show_workshop_bar(s, held, w, entries_by_storey, jobs); };
  bodies.comparison_row = [&] {
    if (anschlussserie::show_series_template_choice(
            w.series.template_window, s.document.items, s.document.model))
      w.review.preview_reset = true;
  };
  // The comparison's groups scroll with the list, so the rows below it keep their place on the screen.
  bodies.list = [&] {
    if (w.series.review_open)
      anschlussserie::show_series_comparison(w.series, w.review, windows, s.document.items, s.document.model);
    // Each window with its own storey's item and label.
    std::unordered_map<std::uint32_t, std::pair<const app::Item*, std::string>> by_id;
    for (std::size_t n = 0; n < gebaeude::storey_count(s.document.model); ++n) {
      const app::Items* items = gebaeude::model_storey_items(s.document.model, s.document.items, n);
      if (!items) break;
      const std::string storey = gebaeude::storey_label(s.document.model, n);
      for (const app::Item& item : *items)
        if (item.kind == gebaeude::Kind::window) by_id.emplace(item.id, std::pair(&item, storey));
    }
    // In the frame's order: by storey and id, or by queue while the queue is shown, with only the series'
    // windows.
    const auto entries = kontrolle::workshop_list_entries(
        windows, w.series.marked, w.state.queue_view, jobs, s.document.items, s.document.model);
    fensterdetails::show_workshop_window_list(
        entries, windows.empty(), w.series.marked, w.state.message, [&](const kontrolle::WorkshopRow& row) {
          const auto& [item, storey] = by_id.at(row.window);
          anschlussserie::show_window_series_row(series_row(s.document, w, *item, storey), w.review);
          if (show_row_labels(s, held, w, row)) cancel = row.window;
          if (w.review.compared == row.window)
            anschlussserie::show_draft_review(w.series,
                                              w.review,
                                              row.window,
                                              s.document.items,
                                              s.document.model,
                                              detail::junction_preview_cards);
        });
  };
  // The direct entry stands under its heading with its measures row below it, so the direct input is open.
  w.state.direct_input = true;
  bodies.input_row = [&] {
    const detail::Spec t =
        anschlussserie::comparison_template(s.document.items, s.document.model, w.series.template_window)
            .spec;
    const std::array<double, 5> stored{t.projection, t.slope, t.gap, t.overlap, t.recess};
    anschlussserie::DirectInput& in = w.series.input;
    std::array<double, 5> direct{in.projection, in.slope, in.gap, in.overlap, in.recess};
    const std::array<double, 5> before = direct;
    zeilen::show_direct_frame_entry(w.series.reveal_and_lintel, &stored, direct);
    if (direct != before)
      in = {float(direct[0]), float(direct[1]), float(direct[2]), float(direct[3]), float(direct[4])};
  };
  bodies.direct_dimension_row = [&] {
    anschlussserie::DirectInput& in = w.series.input;
    eingabezeilen::window_direct_dimension_row(
        in.projection, in.slope, in.gap, in.overlap, in.recess, w.series.reveal_and_lintel);
  };
  bodies.order_options_row = [&] {
    precheck = rahmen::window_order_options_row(w.measures.projection_mm, w.measures.slope_deg);
  };
  bodies.footer = [&] {
    pieces::window_details_close_and_note(w.series.review_open, w.series.marked.size(), w.close, [&] {
      if (w.series.review_open) {
        adopt = rahmen::window_series_button(true);
        return;
      }
      ImGui::BeginDisabled(!w.state.direct_input);
      prepare = look::button("Direkt vorbereiten");
      ImGui::EndDisabled();
      ImGui::SameLine();
      send = look::button("An lokale KI senden");
    });
  };

  constexpr const char* title = "Fensterdetails##fenster";
  const ImVec2 screen = ImGui::GetIO().DisplaySize;
  // The window takes the screen's height and the list what the other rows leave of it, so the footer is in
  // view. A program window made lower since keeps it so: the window is never taller than the screen and is
  // moved up when its foot would lie below it.
  const float width = fensterdetails::window_details_width(screen.x) + 24;
  const float height = std::max(screen.y - 16, 400.0f);
  ImGui::SetNextWindowPos(ImVec2(std::max((screen.x - width) / 2, 0.0f), 8), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize(ImVec2(width, height), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSizeConstraints(ImVec2(0, 0), ImVec2(FLT_MAX, height));
  if (const ImGuiWindow* known = ImGui::FindWindowByName(title);
      known && known->Pos.y + std::min(known->Size.y, height) > screen.y)
    ImGui::SetNextWindowPos(ImVec2(known->Pos.x, std::max(screen.y - std::min(known->Size.y, height), 0.0f)));
  bool open = true;
  if (rahmen::begin_window(title, &open, ImGuiWindowFlags_NoCollapse))
    fensterdetails::show_window_details_window(screen.x, screen.y, w.state, windows, {}, bodies);
  ImGui::End();
  w.series.order_text = w.state.order_text;
  if (precheck) precheck_window_series(s.document, w);
  if (prepare) prepare_direct_series(s, w);
  if (adopt) adopt_marked_drafts(s, held, w);
  if (send) show_window_detail_input(s, held, true);
  if (cancel && held.detail && held.detail_run.running && held.detail_run.running->id == *cancel)
    detail::cancel_detail_order(*held.detail, held.detail_run, s);
  // The running order's seconds count on while the window is shown.
  if (held.detail_run.running) plattform::fenster::request_repaint_after(std::chrono::milliseconds(500));
  carry_out(s, calls, w);
  return open && !w.close;
}

}  // namespace ortval::studio

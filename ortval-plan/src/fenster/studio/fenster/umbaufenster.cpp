/*
 * Draws the window that compares the recorded existing state with the current design, records that
 * state and exports the phase plans. Each frame rebuilds the comparison and its positions if the
 * plan or project has changed, takes a folder answer from the chooser, then draws header, plan and
 * list through callbacks. The callbacks mostly set flags, which are acted on after the window has
 * ended, so the document does not change while it is being drawn. Positions and comparison rows
 * share one order, and the list relies on it.
 */
#include "ortval-plan/src/fenster/studio/fenster/umbaufenster.hpp"

#include <imgui.h>

#include <algorithm>

#include "ortval-plan/src/dienste/mengen/layers.hpp"
#include "ortval-plan/src/dienste/paket/package.hpp"
#include "ortval-plan/src/fenster/bausatz/bloecke/blocks.hpp"
#include "ortval-plan/src/fenster/bausatz/dateiwahl/dateiwahl.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/pickers.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/window_frames.hpp"
#include "ortval-plan/src/fenster/studio/fenster/ausgabebereich.hpp"
#include "ortval-plan/src/fenster/studio/schale.hpp"
#include "ortval-plan/src/fenster/tafeln/aufnahme/dialog/button_rows.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/levels.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/queries.hpp"
#include "ortval-plan/src/modell/phasen/ausgabe/ausgabe.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/journal/apply.hpp"

namespace ortval::studio {
namespace {

std::vector<gebaeude::StoreySnapshot> design_state(const app::Document& s) {
  return gebaeude::storey_snapshots(s.model, s.items, 0, gebaeude::storey_count(s.model));
}

// Title, storey and phase; Rückbau and Neubau stay locked until an existing state is recorded, since
// without one the design is compared with itself and both phases are empty.
void renovation_header(const app::Document& s, stapel::RenovationState& st, bool locked, bool& close) {
  std::vector<std::string> storeys;
  for (std::size_t n = 0; n < gebaeude::storey_count(s.model); ++n)
    storeys.push_back(gebaeude::storey_label(s.model, n));
  // The header edits this copy, so comparing it with the state afterwards shows what the user
  // changed. An empty status is passed as none.
  rahmen::ConversionHeader h{st.storey_filter,
                             stapel::shown_phase(st.phase),
                             st.status.empty() ? std::nullopt : std::optional(st.status),
                             locked};
  rahmen::show_conversion_header(h, storeys, [&] { stapel::conversion_header_actions(close); });
  // The phase is compared in its shown form, so a stored value that is merely displayed as another
  // phase does not count as a change. A real change drops the selection, which may not belong to
  // the new filter.
  if (h.storey != st.storey_filter || h.phase != stapel::shown_phase(st.phase)) {
    st.storey_filter = h.storey;
    st.phase = h.phase;
    st.selected.reset();
  }
  if (!h.status) st.status.clear();
}

// The chooser is shared through the session; this tag ties a picked folder to this window's
// request, so asking and taking must use the same one.
constexpr const char* renovation_folder_tag = "umbauplaene";

// Builds the files in memory, then publishes them as one package under the folder. Success and
// failure both end up only in the status line.
void save_renovation_plans(app::Document& s, stapel::RenovationState& st, const phasen::PhaseComparison& c,
                           const std::string& folder) {
  std::vector<studio::paket::PackageFile> package;
  for (phasen::OutputFile& f : phasen::write_phase_outputs(c, s.model))
    package.push_back({f.name, std::move(f.bytes)});
  auto written = studio::paket::publish_file_package(folder, "Umbau", package);
  st.status = written ? "Gesichert in " + *written : written.error().text;
}

}  // namespace

phasen::PhaseComparison renovation_comparison(const app::Document& s) {
  const auto planned = design_state(s);
  return phasen::compare_phases(s.model.phases.empty() ? planned : mengen::frozen_existing_state(s.model),
                                planned);
}

// Makes exactly one position per comparison row, in row order. Skipping or sorting here would make
// the list show the wrong rows, since it finds a row by its position's index.
std::vector<stapel::RenovationPosition> renovation_positions(const phasen::PhaseComparison& c) {
  std::vector<stapel::RenovationPosition> out;
  out.reserve(c.rows.size());
  for (const phasen::PhaseRow& r : c.rows)
    out.push_back({r.token,
                   r.item.a.x,
                   r.item.a.y,
                   r.item.id,
                   static_cast<std::uint8_t>(r.item.kind),
                   r.storey,
                   r.volume,
                   false,
                   r.phase});
  return out;
}

// Works on a clone, so the document changes only through the journal. The phases are replaced as a
// whole, which discards an earlier recorded state; the items go back in unchanged.
std::optional<std::string> freeze_existing_state(app::EditorState& s) {
  projekt::Book model = gebaeude::clone_model(s.document.model);
  model.phases = gebaeude::build_phase_floors(
      s.document.model, s.document.items, 0, gebaeude::storey_count(s.document.model));
  if (auto done = journal::apply_model_change(s, s.document.items, std::move(model), false); !done)
    return done.error().text;
  return std::nullopt;
}

void show_renovation_window(app::EditorState& s, studio::ProjectWindows& shell,
                            std::optional<RenovationWindow>& window) {
  if (!shell.phase_dialog.open) {
    window.reset();
    return;
  }
  // The dialog's storey is read only when the window state is created; afterwards the filter
  // belongs to the user.
  if (!window) {
    window.emplace();
    window->state.storey_filter = shell.phase_dialog.storey;
  }
  stapel::RenovationState& st = window->state;
  // An empty made_for differs from any pair, so the first frame always builds. Comparison and
  // positions must be renewed together because they are matched by index.
  if (const auto now = std::pair(s.document.stamp, s.document.model.meta.uid); window->made_for != now) {
    window->comparison = renovation_comparison(s.document);
    window->positions = renovation_positions(window->comparison);
    window->made_for = now;
  }
  const phasen::PhaseComparison& comparison = window->comparison;
  // The plans go into a new folder under the one chosen, also before the project has a file.
  if (const auto folder = dateiwahl::take_picked_file(s.session.file_chooser, renovation_folder_tag))
    save_renovation_plans(s.document, window->state, comparison, *folder);
  const std::vector<stapel::RenovationPosition>& positions = window->positions;
  const bool captured = !s.document.model.phases.empty();
  // Set by the callbacks below and read after the window has ended.
  bool record = false, redefine = false, replace = false, save_all = false, close = false;

  stapel::RenovationBodies bodies;
  bodies.header = [&] { renovation_header(s.document, st, !captured, close); };
  bodies.left_column = [&] {
    // The selection goes into the plan view and comes back after drawing, so a click in the plan
    // also reaches the list, which uses the same field.
    window->view.storey = st.storey_filter;
    window->view.selected = st.selected;
    phasenwahl::show_phase_plan(
        comparison, window->view, stapel::shown_phase(st.phase), ImGui::GetContentRegionAvail().y);
    st.selected = window->view.selected;
  };
  // Each collected pointer must point into the window's own positions, not into a copy: its
  // distance from the start is the row index. A pointer to the third position gives 2 and so picks
  // rows[2].
  bodies.position_list = [&](const stapel::CollectedPositions& collected) {
    std::vector<phasen::PhaseRow> rows;
    rows.reserve(collected.positions.size());
    for (const stapel::RenovationPosition* p : collected.positions)
      rows.push_back(comparison.rows[static_cast<std::size_t>(p - positions.data())]);
    bloecke::show_phase_changes(rows, st.selected);
  };
  bodies.confirm_row = [&] { aufnahme::stock_replace_question(st.confirm_replace, replace); };
  bodies.command_row = [&] { aufnahme::stock_actions(captured, record, redefine, save_all); };

  // The window follows the screen every frame.
  rahmen::screen_fitted_window({110, 720, 1180}, {270, 225, 540});
  rahmen::keep_next_window_inside("Umbau##fenster");
  bool open = true;
  if (rahmen::begin_window("Umbau##fenster", &open, ImGuiWindowFlags_NoCollapse)) {
    const float width = std::max(ImGui::GetContentRegionAvail().x, 760.0f);
    rahmen::fitted_content("umbau-inhalt", 150, 120, [&](float column) {
      stapel::show_renovation_window(width, column, st, positions, !captured, bodies);
    });
  }
  // Called whatever begin_window returned, as ImGui needs an End for every Begin.
  ImGui::End();

  // A first recording and a confirmed replacement take the same path. Redefining only raises the
  // question, whose yes arrives as replace in a later frame.
  if (record || replace) {
    st.confirm_replace = false;
    const std::optional<std::string> failure = freeze_existing_state(s);
    st.status = failure ? *failure : "Bestand gesichert. Mit Strg+Z im Grundriss rückgängig machen.";
  } else if (redefine) {
    st.confirm_replace = true;
  } else if (save_all) {
    // A chooser already open may be serving another request, so it is left alone. The answer is
    // picked up near the top of this function in a later frame.
    if (!s.session.file_chooser.open) {
      const auto start = project_folder(s.document);
      dateiwahl::ask_for_folder(s.session.file_chooser,
                                renovation_folder_tag,
                                "Zielordner für die Umbaupläne",
                                start ? start->string() : "");
    }
  }
  // The shell's flag must be cleared too, or the next frame would create the window again. The
  // reset comes last because st, comparison and positions refer into the window.
  if (!open || close) {
    shell.phase_dialog.open = false;
    window.reset();
  }
}

}  // namespace ortval::studio

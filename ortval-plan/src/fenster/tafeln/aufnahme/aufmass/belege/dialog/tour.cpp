/*
 * Plays the sources window's part of the tour by driving the same functions the window offers, so
 * previews and commits pass through the ordinary checks. Station 44 installs the sample house and
 * opens the window, 45 previews an assumption, 46 commits it and adds a confirmation, and 47 opens
 * a fresh window with an adaptation. Station 46 needs the form and preview that 45 left in the
 * slot, and 47 needs the tour part in the current document.
 */
#include "ortval-plan/src/fenster/tafeln/aufnahme/aufmass/belege/dialog/tour.hpp"

#include <algorithm>

#include "ortval-plan/src/dienste/wohnhaus/sample_house.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"

namespace ortval::aufnahme {
namespace {

constexpr std::uint32_t tour_part = 122;
constexpr const char* inconsistent =
    "Bauteilbezug, Messquelle oder Verlauf der Eigenschaften ist nicht schlüssig.";

// The form of the selected row with its preview, as "Beleg prüfen" makes it.
grundlage::Result<void> prepare(SourcesWindow& w, const app::EditorState& editor,
                                aufmass::belege::FormAction action, std::optional<std::string> note) {
  open_action_form(w, editor.document, action);
  // The note is set after the form is opened, since opening builds a new form, and before the
  // preview is taken from it. Without a note the form keeps its own.
  if (note) w.form->note = std::move(*note);
  auto preview = aufmass::belege::preview_evidence_step(*w.form, editor);
  if (!preview) return std::unexpected(preview.error());
  w.preview = std::move(*preview);
  return {};
}

}  // namespace

grundlage::Result<void> run_sources_tour_station(app::EditorState& editor, const app::WindowCalls& calls,
                                                 std::optional<SourcesWindow>& slot,
                                                 std::optional<gebaeude::Item>& last_part, int station,
                                                 const std::function<void(app::EditorState&)>& fixed_view) {
  if (station == 44) {
    auto sample = wohnhaus::build_sample_house();
    if (!sample) return std::unexpected(sample.error());
    app::install_project(editor, sample->working, sample->model, "Wohnhaus mit Anbau");
    if (fixed_view) fixed_view(editor);
    // Passing the number as given skips the fallback to the first wall. The call returns nothing
    // and reports trouble as a status notice, so the slot is tested afterwards.
    show_sources_for_selection(editor, calls, slot, last_part, true, tour_part);
    if (!slot || !slot->open) return grundlage::fail(inconsistent);
    return {};
  }
  if (station == 47) {
    auto fresh = open_sources_window(editor, tour_part);
    if (!fresh) return std::unexpected(fresh.error());
    fresh->selected = 0;
    // Value, uncertainty and note as the form takes them from the field book.
    if (auto ok = prepare(*fresh, editor, aufmass::belege::FormAction::adapt, std::nullopt); !ok) return ok;
    slot = std::move(*fresh);
    return {};
  }
  if (station != 45 && station != 46) return grundlage::fail(inconsistent);
  // The window is out of the editor while the station runs; a failure drops it.
  std::optional<SourcesWindow> taken = std::move(slot);
  slot.reset();
  if (!taken) return grundlage::fail(inconsistent);
  SourcesWindow& w = *taken;
  if (station == 45) {
    // The row is searched by property, so the station does not depend on the order of the rows.
    auto core = std::find_if(w.rows.begin(), w.rows.end(), [](const aufmass::belege::Basis& b) {
      return b.field == aufmass::belege::Property::core;
    });
    if (core == w.rows.end()) return grundlage::fail(inconsistent);
    w.selected = static_cast<std::size_t>(core - w.rows.begin());
    if (auto ok = prepare(w,
                          editor,
                          aufmass::belege::FormAction::assume,
                          "Übung · Mauerwerk unter dem Putz vermutet. Aufbau an der Laibung prüfen.");
        !ok)
      return ok;
  } else {
    // A commit rebuilds the window and restores the selected index, so the confirmation below is
    // prepared on the row the assumption was made for.
    if (auto ok = commit_sources_step(w, editor); !ok) return ok;
    if (auto ok = prepare(w,
                          editor,
                          aufmass::belege::FormAction::confirm,
                          "Übung · Musteröffnung im EG, Blatt 5, Bild 03. Tragschicht aus Mauerwerk.");
        !ok)
      return ok;
    if (auto ok = commit_sources_step(w, editor); !ok) return ok;
    // Must follow the last commit, because opening a form clears this flag and a commit replaces
    // the window.
    w.history = true;
  }
  slot = std::move(taken);
  return {};
}

}  // namespace ortval::aufnahme

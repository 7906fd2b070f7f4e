/*
 * Draws progress strips, small button rows and two fixed panel bodies straight from the caller's
 * values, with no state of its own between frames. The progress rows read the counters of a job
 * through one shared fill calculation, and a press on "Stoppen" goes straight to the job's cancel
 * call. The panel bodies run the host's routines in a fixed order around separators and one
 * message line, whose text is chosen by separate functions that draw nothing.
 */
#include "ortval-plan/src/fenster/bausatz/zeilen/strips.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/forms.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/plan_editing.hpp"

namespace ortval::zeilen {

namespace {

namespace pieces = stuecke;

void separator_line() {
  ImGui::Dummy(ImVec2(0, 6));
  ImGui::Separator();
  ImGui::Dummy(ImVec2(0, 6));
}

void message_line(const PanelMessage& m) {
  pieces::coloured_text(m.text, 12, m.error ? pieces::kWarning : pieces::kSecondary);
}

}  // namespace

// A zero total means the size is not known yet, which also keeps the division defined. The two
// counters are loaded separately and without ordering, so they may not belong to the same moment;
// the cap at 1 keeps the bar from overshooting. With 30 of 120 done the result is 0.25.
std::optional<float> progress_fill(const grundlage::CancelState& job) {
  const auto total = job.total.load(std::memory_order_relaxed);
  if (total == 0) return std::nullopt;
  const double done = static_cast<double>(job.done.load(std::memory_order_relaxed));
  return static_cast<float>(std::min(done / static_cast<double>(total), 1.0));
}

void progress_row(std::string_view title, float title_size, float bar_width, grundlage::CancelState& job) {
  pieces::spinner(8);
  ImGui::SameLine();
  pieces::coloured_text(title, title_size, pieces::kInk);
  if (auto fill = progress_fill(job)) {
    ImGui::SameLine();
    // The empty overlay string suppresses the percentage that ImGui would otherwise print on the
    // bar.
    ImGui::ProgressBar(*fill, ImVec2(bar_width, 0), "");
  }
  ImGui::SameLine();
  if (look::small_button("Stoppen")) job.cancel();
}

void original_check_progress(grundlage::CancelState& job) {
  progress_row("Originale prüfen", 13, 140, job);
}
void cloud_job_progress(std::string_view status, grundlage::CancelState& job) {
  progress_row(status, 14, 140, job);
}
void show_job_progress_row(std::string_view status) {
  pieces::spinner(8);
  ImGui::SameLine();
  pieces::coloured_text(status, 14, pieces::kInk);
}
void scan_evidence_progress(std::string_view status, grundlage::CancelState& job) {
  show_job_progress_row(status);
  // Without SameLine the bar falls below the status row, and while there is no total the button
  // simply moves up.
  if (auto fill = progress_fill(job)) ImGui::ProgressBar(*fill, ImVec2(165, 0), "");
  ImGui::Dummy(ImVec2(0, 12));
  if (look::button("Stoppen")) job.cancel();
}

void transition_replace_buttons(bool& question, bool& discard) {
  if (pieces::plain_choice_button("Weiter prüfen")) question = false;
  ImGui::SameLine();
  pieces::raise(discard, pieces::plain_choice_button("Entwurf verwerfen"));
}

// The checkbox flips only a local copy, so the host has to change its own flag when this returns
// true.
bool isolate_toggle_row(bool isolated, std::string_view name) {
  // A checkbox, as the reference panel and the review topics draw their isolation switch.
  bool shown = isolated;
  const bool clicked = look::checkbox("Isolieren", &shown);
  ImGui::SameLine();
  pieces::coloured_text(name, 13, pieces::kInk);
  return clicked;
}

// An error wins over a note, and a note over both hints. Only the error sets the flag that
// message_line turns into the warning colour.
PanelMessage terrain_message(std::string_view error, std::string_view note, bool free_form_obj) {
  if (!error.empty()) return {std::string(error), true};
  if (!note.empty()) return {std::string(note), false};
  if (free_form_obj)
    return {"Nur Referenz. Bei geändertem OBJ die Punktreihenfolge und die Lage vor Übernahme vergleichen.",
            false};
  return {
      "Lokale Meter. X nach rechts, Y nach unten und Z nach oben. Höhen zwischen Messpunkten werden je "
      "Dreieck "
      "linear interpoliert.",
      false};
}

PanelMessage room_book_message(std::string_view error) {
  if (!error.empty()) return {std::string(error), true};
  return {
      "Netto nach Abzug der Treppenöffnung. FFB bezeichnet den fertigen Fußboden. Der Höhenbezug verändert "
      "keine "
      "Bauteile.",
      false};
}

// Each routine is tested first because calling an empty std::function throws. The pushed item
// width applies to whatever the routines draw and must be popped at the end.
void terrain_panel_body(const TerrainBody& b) {
  ImGui::PushItemWidth(b.width);
  if (b.header) b.header();
  separator_line();
  if (b.file_actions) b.file_actions();
  if (b.further_row) b.further_row();
  separator_line();
  message_line(terrain_message(b.error, b.note, b.free_form_obj));
  if (b.variant_actions) b.variant_actions();
  ImGui::PopItemWidth();
}

void room_book_panel_body(const RoomBookBody& b) {
  ImGui::PushItemWidth(b.width);
  if (b.header) b.header();
  separator_line();
  if (b.room_columns) b.room_columns();
  separator_line();
  message_line(room_book_message(b.error));
  if (b.room_actions) b.room_actions();
  ImGui::PopItemWidth();
}

}  // namespace ortval::zeilen

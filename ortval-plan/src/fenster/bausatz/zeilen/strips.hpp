#pragma once
// Strips that dialogs of other subsystems draw: drop-down entries, progress rows with "Stoppen", the
// replace question's buttons of the transitions, the isolate row of the reference models and the fixed
// panel bodies of the terrain dialog and the room book. Each draws from its host's fields only.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Grundlage/jobs/cancel_flag.hpp"

namespace ortval::zeilen {

// The bar's fill, min(done / total, 1); nothing while the job has not set its total.
std::optional<float> progress_fill(const grundlage::CancelState& job);
// Spinner, title, bar and "Stoppen", which cancels the job.
void progress_row(std::string_view title, float title_size, float bar_width, grundlage::CancelState& job);
void original_check_progress(grundlage::CancelState& job);
void cloud_job_progress(std::string_view status, grundlage::CancelState& job);
// A spinner and the job's text at 14 points.
void show_job_progress_row(std::string_view status);
// The job row stacked above its bar and "Stoppen", as the scan model's progress page shows them.
void scan_evidence_progress(std::string_view status, grundlage::CancelState& job);

// "Weiter prüfen" clears the question, "Entwurf verwerfen" raises the discard request.
void transition_replace_buttons(bool& question, bool& discard);
// The checkbox "Isolieren", ticked by the flag, and the object's name; true when clicked.
bool isolate_toggle_row(bool isolated, std::string_view name);

// The message line of the terrain body: the error, else the note, else the hint of the surface kind.
struct PanelMessage {
  std::string text;
  bool error{};
};
PanelMessage terrain_message(std::string_view error, std::string_view note, bool free_form_obj);
PanelMessage room_book_message(std::string_view error);

struct TerrainBody {
  float width{};
  std::function<void()> header, file_actions, further_row, variant_actions;
  std::string error, note;
  bool free_form_obj{};
};
void terrain_panel_body(const TerrainBody& body);

struct RoomBookBody {
  float width{};
  std::function<void()> header, room_columns, room_actions;
  std::string error;
};
void room_book_panel_body(const RoomBookBody& body);

}  // namespace ortval::zeilen
#pragma once
// The door and window series window ("Türserie" / "Fensterserie"): header with scope, target panel, mode
// choice, the table of openings, summary and commit buttons; and the editor's two ends of it, opening the
// series from the selection and committing a waiting change as one journal step.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/dienste/serie/rechnung/serie.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

namespace ortval::serie {

// The editor's slot for a change the window handed over; a new one replaces a waiting one.
using PendingSeries = std::optional<SeriesChange>;

// Tool entry: the series state for the selected door or window, or the message for the status line.
grundlage::Result<SeriesState> series_command(const app::EditorState& editor, std::uint32_t selected_id);

// Empties the slot and applies its change as one undoable step; the report for the status line, the
// refusal's message, or none when the slot was empty.
std::optional<grundlage::Result<std::string>> commit_pending_series(app::EditorState& editor,
                                                                    PendingSeries& slot);

// "Türserie" / "Fensterserie".
std::string_view series_title(const SeriesState& state);
// "   F-03   /   1000 × 1400 / 900 mm".
std::string series_subtitle(const SeriesState& state);
// "{} von {} gewählt    ·    Breite × Höhe / Unterkante in mm".
std::string series_count_line(const SeriesChange& change);
// "1 Konflikt   ·   " / "{} Konflikte   ·   " / "".
std::string series_conflict_prefix(const SeriesChange& change);
// The summary's lines, first matching case.
std::vector<std::string> series_summary_lines(const SeriesChange& change);
// "{label}   ·   {Bestand} → {Ziel} mm\n{conflict or click hint}".
std::string series_row_hover(const SeriesRow& row);
// A click on a row: flips its effective selection and focuses it.
void toggle_series_row(SeriesState& state, const SeriesRow& row);

// Drawing pieces; each draws into the current window.
void series_header(const SeriesState& state, bool& close, const projekt::Book& model, bool& all_storeys);
// The target form in a framed column of `column_height` points.
void series_target_panel(SeriesState& state, const projekt::Book& model, const gebaeude::Items& active,
                         float width, float column_height);
void series_mode_choice(SeriesState& state);

struct SeriesColumns {
  float left{}, existing{}, target{}, right{};
};
// Paints rows first … last - 1 at the cursor; true when a row was clicked this frame.
bool paint_series_rows(const std::vector<SeriesRow>& rows, std::size_t first, std::size_t last,
                       SeriesState& state, const projekt::Book& model, const SeriesColumns& columns);
// The scrolling table body of the given height; true when a row was clicked.
bool series_row_list(const std::vector<SeriesRow>& rows, SeriesState& state, const projekt::Book& model,
                     const SeriesColumns& columns, float height);
void series_summary(const SeriesChange& change);
void series_footer(SeriesChange& change, bool save_template, bool stale, PendingSeries& slot, bool& close);

// The window's size on a screen of `screen_w` × `screen_h` points: max(680, min(screen_w − 90, cap)) wide,
// cap 1090 above 1100 points and 860 on narrower screens, and clamp(screen_h − 116, 380, 668) high.
struct SeriesWindowSize {
  float width, height;
};
SeriesWindowSize series_window_size(float screen_w, float screen_h);

// The window's content for one frame: recomputes the change and draws every area. `close` is set by
// "Schließen" and "Abbrechen"; a commit moves the change into `slot`. True when a row click asks for the
// next frame at once (its change is recomputed there and the commit button enabled again).
bool show_series_window(float width, SeriesState& state, bool& close, const app::EditorState& editor,
                        const gebaeude::Items& active, bool drawing_proposal_open, PendingSeries& slot);

}  // namespace ortval::serie

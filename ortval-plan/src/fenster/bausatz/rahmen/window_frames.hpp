#pragma once
// The frames of editor windows: each window's size from the screen within its floor and ceiling, the status
// lines the frames write from their dialog's state, and the small pieces drawn inside them (the journal's
// tabs, the scan row of a change with evidence, the window series measures and button, the type panel's
// width) and the dimension line's buttons.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "ortval-plan/src/fenster/bausatz/verlauf/panel.hpp"

namespace ortval::rahmen {

struct FrameSize {
  float width{}, height{};
  friend bool operator==(const FrameSize&, const FrameSize&) = default;
};

// Before the window's Begin: its size when it appears, each side cut to the program window less a margin,
// never larger than that while it is shown, and moved back inside where it lies past the program window's
// edge (a window made smaller since, or placed before its size was known). Its content scrolls where it is
// taller than the window.
void fit_next_window(const char* title, FrameSize wanted);
// The same for a window that sets its own size: never larger than the program window less the margin, and
// moved back inside.
void keep_next_window_inside(const char* title);
// Before the window's Begin, for a window that follows the screen every frame: clamp(screen − less, least,
// most) along each axis.
struct ScreenFit {
  float less, least, most;
};
void screen_fitted_window(ScreenFit across, ScreenFit down);
// Every frame before the first window is drawn: each window shown in the frame before, other than the
// frame's own fixed panels, pop-up menus and tooltips, that is larger than the program window less the
// margin is cut to it, and one that lies past its edge is moved back inside. Sizes that fit stay as they are.
void keep_windows_inside();
// Inside such a window: `content` is drawn with the height of its stretching part (a plan, a list), which is
// what the window leaves once the rest of the content, as tall as in the frame before (`rest` at first), is
// drawn, so that the footer stays in view; never below `least`, where the window scrolls instead.
void fitted_content(const char* key, float rest, float least, const std::function<void(float)>& content);
// The same inside a window that takes its content's size: the stretching part is `wanted` high where the
// window then fits the program window less the margin, else what the rest leaves; never below `least`.
void fitted_sized_content(const char* key, float wanted, float rest, float least,
                          const std::function<void(float)>& content);

// Before the Begin of a modal window that the frame shows while its record is held: opens it, unless another
// pop-up holds the screen (the close question, a chooser, a menu), which would close it again; the window
// then waits its turn, held as it is. Two windows taking each other's place would each stay hidden, and the
// question asked over one would never be seen.
void open_modal_in_turn(const char* title);

// Escape is the step back of the window in front: true inside a window (after its Begin) when Escape was
// pressed in this frame while the window or one of its children had the keyboard, no pop-up is open over it
// and no text field takes the key (that Escape leaves the field first). A window that appears in this frame
// never had the key: a chooser closed by the same Escape does not reach the window coming back behind it.
bool escape_steps_back();
// True inside a window (after its Begin) when the left button went down in this frame beside the window
// and its children. A press on one of the window's own items is none, although that item then holds the
// pointer and the window counts as not hovered.
bool clicked_beside_window();
// The same for a click that is let go in this frame and was pressed beside the window: for a window that a
// button toggles, whose press would close it here and whose release would open it again.
bool released_beside_window();
// A window of its own whose step back is its title bar's ×: Begin, and `*open` set false on Escape as ×
// does, so that the window's own close (with its question where work would be lost) runs.
bool begin_window(const char* title, bool* open, int flags);

// clamp(screen − 72, 495, 1030) × clamp(screen − 238, 159, 510); both panes side by side from 778.
FrameSize journal_window_frame(float screen_width, float screen_height);
inline constexpr float kJournalWide = 778;
// clamp(screen − 72, 530, 1180) × clamp(screen − 222, 222, 606).
FrameSize transitions_window_frame(float screen_width, float screen_height);
// clamp(screen − 72, 530, 1110) × clamp(screen − 212, 171, 550), 42 less while the scan row is shown.
FrameSize evidence_change_frame(float screen_width, float screen_height, bool scan_row);
// The handover's package list: clamp(0.36 × width, 290, 412) high.
float handover_list_height(float width);

struct StatusLine {
  std::string text;
  bool warning{};  // red; else slate
  friend bool operator==(const StatusLine&, const StatusLine&) = default;
};
// The journal's message, else the hint while it blocks a new step, else its counts.
StatusLine journal_status_line(std::string_view message, bool blocked, std::size_t applied,
                               std::size_t undone);
// The dialog's error, else its note, else that nothing is transferred.
StatusLine site_handover_status_line(std::string_view error, std::string_view note);
// At 12 points in an area of the width − 6 by 22 points; the text is also its hover text.
void show_frame_status_line(const StatusLine& line, float width);

// "Schritte" and "Änderungen": whether a narrow journal window shows the changed fields.
void journal_page_tabs(bool& details);
// The journal window's columns: the step list 255 wide; the changed fields in the available width − 285;
// in the narrow layout one pane 31 lower than `height`, the fields while `details` is set, else the list.
// The change view of the selected step: its header row ("Stand a  →  b"), then its changed fields.
void show_journal_step_changes(journal::JournalPanelState& journal, const journal::JournalHistory& history,
                               float height);
void journal_column_left(journal::JournalPanelState& journal, const journal::JournalHistory& history,
                         float height);
void journal_column_right(journal::JournalPanelState& journal, const journal::JournalHistory& history,
                          float available, float height);
void journal_column_single(journal::JournalPanelState& journal, const journal::JournalHistory& history,
                           float height);
// The change journal card: its header ("Änderungsverlauf" with the journal state), then from 778 points
// wide the step list and the changed fields side by side, narrower the page tabs and the chosen pane.
struct JournalCard {
  journal::JournalPanelState& state;
  const journal::JournalHistory& history;
  std::uint64_t journal_state{};
  void lay_out(FrameSize size) const;
};
// The change journal's window content: its card, then the status line and the bottom row, which ends with
// the step button of the selected list (`step` set on its click).
void show_journal_window(journal::JournalPanelState& journal, const journal::JournalHistory& history,
                         std::uint64_t state_number, float screen_width, float screen_height, bool& to_plan,
                         bool& opening_offset, bool& step);
// "Mit Scan prüfen" with its caption; true on a click while enabled.
bool scan_check_row(bool enabled);
// The order options row of the window details: "Überstand" 20–100 mm, "Neigung" 1–12°, then
// "Maße vorprüfen"; true on its click.
bool window_order_options_row(int& projection_mm, float& slope_deg);
// "Auswahl übernehmen" once the series is prepared, else "KI-Serie vorbereiten"; true on a click.
bool window_series_button(bool prepared);
// The type panel takes the whole available width.
void type_panel_full_width();
// "Abbrechen" (hover "Maßzeile schließen · Esc") sets `close`; "Ändern" for an existing value, else "Setzen",
// sets `apply`.
void dimension_line_buttons(bool existing, bool& close, bool& apply);

}  // namespace ortval::rahmen
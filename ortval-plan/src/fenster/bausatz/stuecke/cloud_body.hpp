#pragma once
// The body of the point-cloud window below its upper region: one of four panels chosen from the window's
// state, the status line of the idle window, and the two columns of its main view. The panels themselves
// belong to the window; this piece only picks, orders and sizes them.
#include <functional>
#include <string_view>

namespace ortval::stuecke {

// What the body reads of the window's state.
struct CloudBodyState {
  bool job_running{};
  bool replace_pending{};   // a request waits for "Vorschau ersetzen?"
  bool discard_question{};  // "Eingaben verwerfen?"
  std::string_view status;  // empty when the window has no message
  bool status_is_error{};
};

enum class CloudBodyPanel { job, replace_question, discard_question, main_view };
// A running job first, then the replace question, then the discard question, else the main view.
CloudBodyPanel cloud_body_panel(const CloudBodyState& state);
// The window's status text, or "Die Prüfung verarbeitet ausschließlich lokale Daten." without one.
std::string_view cloud_status_text(std::string_view status);

struct CloudBodyPanels {
  std::function<void()> job, replace_question, discard_question, main_view;
};
// Draws the chosen panel; before the main view the status line at 13 points, red on an error, slate
// otherwise, with the same text as its hover text.
void show_pointcloud_body(const CloudBodyState& state, const CloudBodyPanels& panels);
// "Eingaben verwerfen?": "Weiter prüfen" keeps the inputs (the question ends), "Verwerfen" sets `discard`.
void discard_question(bool& asking, bool& discard);

inline constexpr std::string_view kCloudViewHint =
    "Ziehen dreht · Umschalt + Ziehen verschiebt · Mausrad zoomt";
// The main view's left column: total − side − 14 points wide; `view` draws the cloud at that width and
// `height`, and the hint shows while the pointer rests on it.
void show_cloud_view_column(float total_width, float side_width, float height,
                            const std::function<void(float width, float height)>& view);
// The right column at `width`: `side_panel` draws the side panel's scroll area.
void show_side_panel_column(float width, const std::function<void()>& side_panel);

}  // namespace ortval::stuecke
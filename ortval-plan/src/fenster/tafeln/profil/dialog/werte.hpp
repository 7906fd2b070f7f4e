#pragma once
// The values panel beside the profile canvas: the sketch's values, the point-entry summary while the measure
// row is open, the review of a prepared change and the command section of the order panel; with the texts
// and rows it is drawn from. Every change it makes to the draft is a guarded change of the editor.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Geometriekern/src/profil/profil.hpp"
#include "ortval-plan/src/fenster/tafeln/profil/dialog/dialog.hpp"

namespace ortval::profil::dialog {

// Text at `size` points in `colour`, wrapped at the window's edge with `wrap`.
void sized_text(const std::string& text, float size, std::uint32_t colour, bool wrap = false);

// "Außenrand" (0) or "Öffnung k".
std::string ring_label(std::uint32_t contour);
// "Linie von {start} nach {end}", "Bogen von … über … nach …", "Spline von … mit … und … nach …", points as
// "{x} / {y}" in millimetres; "—" without an edge.
std::string describe_edge(const std::optional<geometriekern::CurvePiece>& piece);
// The rectangle line of an origin card: "{breite} × {tiefe} mm ab X … Y …", with the turn and lower edge of
// a placement and the shaft.
std::string recipe_line(const Recipe& recipe);
// The order's profile cannot be built, or differs from `current` in the outside's start, its edges or the
// holes (exact comparison).
bool origin_edited(const skizze::Origin& origin, const geometriekern::Profile& current);

// The positions whose edges differ between the two profiles (contour by contour, edge by edge, exactly),
// the first 128 of them listed; without an earlier profile every edge of the new one counts.
struct ChangedEdge {
  std::uint32_t contour{};
  std::uint32_t edge{};
  std::optional<std::string> before;  // none when the earlier profile had no edge there
  std::string after;                  // "—" when the edge no longer exists
};
struct EdgeComparison {
  std::vector<ChangedEdge> listed;
  std::size_t count{};
};
inline constexpr std::size_t kListedEdgeChanges = 128;
EdgeComparison compare_profile_edges(const geometriekern::Profile* before,
                                     const geometriekern::Profile& after);
// "Die Liste zeigt 128 von {count} Kanten. …", "Die Kurvengeometrie bleibt gleich." or nothing.
std::string edge_comparison_note(const EdgeComparison& comparison);

// The point-entry summary's rows while the measure row is open: label, value and whether it is an accent.
struct SummaryRow {
  std::string label, value;
  bool accent{};
};
struct PointEntrySummary {
  std::string heading;
  std::vector<SummaryRow> height_rows;
  std::optional<std::string> height_error;
  std::vector<SummaryRow> point_rows;  // empty when the point does not read
  bool point_entry{};
  bool absolute{};
  std::vector<SummaryRow> frame_rows;  // "Ursprung", "X′ zum Projekt-X" for a local frame
};
PointEntrySummary point_entry_summary(const ProfileEditor& editor, const app::Document& state);

// "Punkt setzen" on the "Punkt" row: both texts read as lengths, then the point added as a guarded change;
// the row empties on success. The first reading error becomes the status text.
bool place_point_from_row(ProfileEditor& editor);
// Choosing an edge in the chooser (or by "‹" and "›"): selection, Select tool, no pending points, its
// contour active. Refused only into the status text.
bool choose_edge_action(ProfileEditor& editor, skizze::EdgeSelection edge);
// "Kante bearbeiten" / "Bearbeitung schließen".
void toggle_shaping_section(ProfileEditor& editor);
// A new shaping kind with its start values.
void choose_shaping_kind(ProfileEditor& editor, bearbeitung::ShapingKind kind);
// The five shaping kinds to choose from; a new choice goes through `choose_shaping_kind`.
void show_shaping_choice(ProfileEditor& editor);
// The drop-down list of the picker "Profilkante", one entry per edge of every contour; the entry clicked.
std::optional<skizze::EdgeSelection> show_edge_list(const ProfileEditor& editor);
// Below the coordinate rows: "Maße anwenden" (also on Enter in a row, `confirmed`), then "Zurücksetzen" while
// a row is edited, else "Kante teilen".
void show_edge_values_panel(ProfileEditor& editor, bool confirmed);
// "Körper hieraus erstellen" is offered: a stored profile, no unsaved change, the active contour closed.
bool body_button_offered(const ProfileEditor& editor);
// Its action: the body page installed through `install`, the dialog asked to close; a refusal into the
// status text.
bool start_body_from_panel(ProfileEditor& editor, const app::EditorState& state,
                           const profilbau::InstallBodyPage& install);

// The panel's rows.
bool show_point_row(std::string& x_text, std::string& y_text, const std::string& label);
void show_value_row(const std::string& label, const std::string& value, std::uint32_t colour);
void show_note(const std::string& text);
void show_draft_summary(const skizze::DraftSummary& summary);
void show_origin_card(const skizze::Origin& origin, const geometriekern::Profile* current);

// The whole panel for this frame, and the panel in the side column of `side_width` points.
void show_profile_values_panel(ProfileEditor& editor, app::EditorState& state, const app::WindowCalls& calls,
                               const DialogHooks& hooks);
void show_values_panel_frame(float side_width, ProfileEditor& editor, app::EditorState& state,
                             const app::WindowCalls& calls, const DialogHooks& hooks);

}  // namespace ortval::profil::dialog

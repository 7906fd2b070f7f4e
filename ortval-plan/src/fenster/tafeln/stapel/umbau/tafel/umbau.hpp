#pragma once
// The frames of two tool windows of the editor: "Umbau", which lists the positions of the phases existing,
// demolition and new construction with their wall quantities and shows the course of one object through
// the phases, and "Geschosse anordnen", which computes, compares and adopts a storey arrangement. The rows,
// headers and footers inside belong to the windows; they come in as callbacks, and a missing one draws
// nothing.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ortval::stapel {

using Body = std::function<void()>;

struct RenovationPosition {
  std::string key;  // shared by the positions of one object in all phases
  double x{}, y{};
  std::uint32_t id{};
  std::uint8_t kind{};  // drawing item kind 0 … 7
  std::size_t storey{};
  double volume{};       // m³
  bool skipped{};        // left out of every course
  std::uint8_t phase{};  // 0 existing, 1 demolition, 2 new
};

inline constexpr std::uint8_t no_phase = 255;

struct RenovationState {
  std::string status;
  std::optional<std::string> selected;  // the key of the chosen position
  std::size_t storey_filter{};
  bool confirm_replace{};
  std::uint8_t phase{no_phase};
};

// The phase shown: none counts as existing.
std::uint8_t shown_phase(std::uint8_t phase);

struct CollectedPositions {
  std::vector<const RenovationPosition*> positions;  // in list order
  double volume{};
};
CollectedPositions collect_renovation_positions(const std::vector<RenovationPosition>& positions,
                                                std::size_t storey, std::uint8_t phase);

// The stations of the object `key` over every storey and phase, skipped ones left out, joined by the arrow:
// "Bestand   Wand 7   (1.00 / 2.50)    →    Neubau   Wand 9   (1.00 / 2.50)".
std::string renovation_course(const std::vector<RenovationPosition>& positions, const std::string& key);
// The note below the columns while no position is chosen.
std::string_view renovation_hint(bool no_captured_state);
// "0.000 m³ Wand   ·   0 Positionen".
std::string renovation_wall_heading(double volume, std::size_t count);

// The right-aligned group of the renovation window's header: "Schließen", 104 points wide; `close` holds
// the click of this frame.
void conversion_header_actions(bool& close);

struct RenovationBodies {
  Body header;       // title, storey and phase choice
  Body left_column;  // drawn in the left column
  std::function<void(const CollectedPositions&)> position_list;
  Body confirm_row;  // "Bisherigen Bestand durch den aktuellen Entwurf ersetzen?" …
  Body command_row;  // "Bestand festhalten" / "Bestand neu festlegen", "Alle Pläne und CSV sichern"
};

// The body below the header: the plan sketch in a column of width − 384 and the wall list in one of 370,
// both `height` high and 14 px apart.
void show_quantity_view_columns(float width, float height, const Body& sketch, const Body& list);

// The right column: heading, note, and the positions in a scroll area kept per phase and storey.
void show_renovation_wall_column(const CollectedPositions& collected, float column_height, std::uint8_t phase,
                                 std::size_t storey_filter,
                                 const std::function<void(const CollectedPositions&)>& position_list);
// The window's two columns: the left one the window width minus 384 points, the right one 370 points
// wide with the wall column.
void renovation_columns(float width, float column_height, const RenovationState& state,
                        const CollectedPositions& collected, const RenovationBodies& bodies);
void show_renovation_window(float width, float column_height, const RenovationState& state,
                            const std::vector<RenovationPosition>& positions, bool no_captured_state,
                            const RenovationBodies& bodies);

// Storey arrangement: minimum width and working height come from stuecke::storey_arrangement_size.
struct StoreyArrangementState {
  int mode{2};  // 2 while no proposal exists
  std::string status;
  bool status_is_error{};
  std::size_t rows{};
  std::vector<std::string> affected;  // plans and junctions the proposal touches
  std::string error;
};

// The rows list at most 0.48 × H, the list of affected plans 0.52 × H − 48 and at least 70.
std::pair<float, float> storey_arrangement_list_heights(float working_height);

struct StoreyArrangementBodies {
  Body header;  // "Geschosse anordnen"
  Body input;   // the input area; none when the frame gives no input
  Body commands;
  Body comparison;                       // "Bisher" / "Nach Übernahme"
  std::function<void(std::size_t)> row;  // one proposal row
  Body footer;                           // "Zurück", "Verwerfen" and the adoption
};

// The proposal's rows: only those in view are built, each `row_height` high.
void show_storey_rows(std::size_t count, float max_height, const std::function<void(std::size_t)>& row);
void show_storey_arrangement_window(float screen_width, float screen_height,
                                    const StoreyArrangementState& state, bool computing, bool& cancel,
                                    const StoreyArrangementBodies& bodies);

}  // namespace ortval::stapel
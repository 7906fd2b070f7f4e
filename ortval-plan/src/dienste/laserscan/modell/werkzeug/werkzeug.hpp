#pragma once
// The cursor of the as-built editing tools and what the stepper, the tool bar and the hint line do with it:
// which area, wall and cut are being edited, on which page, and whether a new opening is being drawn. The
// tools edit only the window's recipe; the derived bundle stays as it was derived.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "ortval-plan/src/daten/laserscan/modell/recipe.hpp"
#include "ortval-plan/src/daten/laserscan/modell/snapshot.hpp"
#include "ortval-plan/src/modell/laserscan/modell/bild/pruefung/pruefung.hpp"

namespace ortval::laserscan::modell {

enum class ToolPage : std::uint8_t { plan, wall, position };  // "Grundriss", "Wandansicht", "Lage"

struct ToolState {
  std::optional<std::array<double, 2>> first_corner;  // along the wall and height, metres
  std::string message;
  std::size_t area{}, wall{}, cut{};
  std::uint8_t pane{};  // narrow layout: 1 the panel, 0 the view
  bool drawing{};
  ToolPage page{};
  std::unique_ptr<GapReview> image_check;  // "Mit Bild prüfen"; takes the page while it exists
};

// The first kept area (else 0) and its first wall with a derived gap (else 0); everything else fresh.
ToolState first_gap_cursor(const Recipe& recipe, const Bundle& bundle);

// The image check of one gap as it opens: the cut's values frozen (metres and whole millimetres), its
// stored decision, and the measured sill and height a window gets back when the derived gap has a sill.
std::unique_ptr<GapReview> new_gap_image_check(std::size_t area, std::size_t wall, std::size_t cut,
                                               const Cut& gap, const duzurazoruz::bestand::Opening* derived);

// Another area starts at its first wall; another wall drops the old wall's cut, corner, drawing and
// message. Choosing the current one again changes nothing.
void choose_tool_area(ToolState& tools, std::size_t area);
void choose_tool_wall(ToolState& tools, std::size_t wall);
// "‹" (-1) and "›" (+1) around the `walls` walls of the area.
void step_tool_wall(ToolState& tools, int direction, std::size_t walls);
// "Zurücksetzen": the area's defaults again, its `keep` kept; the tool and step messages emptied.
void reset_tool_area(ToolState& tools, Recipe& recipe, const Bundle& bundle, std::string& step_message);

// Three decimals with a decimal comma; under 0.0005 in magnitude "0,000", never "-0,000".
std::string decimal_comma_text(double v);
std::string area_stepper_text(std::size_t area, std::size_t areas);      // "Bereich 1 / 2"
std::string area_entry_text(std::size_t area, const std::string& name);  // "1  ·  Atelier"
std::string wall_stepper_text(std::size_t wall, std::size_t walls);      // "Wand 3 / 8"
std::string area_summary_text(const Choice& choice, const duzurazoruz::bestand::Room& room);

// The hint line under the view: the tool message, a contour that cannot be built, the drawing steps, or
// the page's explanation.
std::string tools_status_hint(const ToolState& tools, const Recipe& recipe, const Bundle& bundle,
                              double storey_elevation);

}  // namespace ortval::laserscan::modell

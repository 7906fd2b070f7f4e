#pragma once
// The right-hand panel of the as-built edit step: the wall page ("Grundriss"), the openings page
// ("Wandansicht") and the position-and-room page ("Lage"). Every field edits the window's recipe in place;
// the derived bundle and the witness points are only read.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/laserscan/modell/zeugen.hpp"
#include "ortval-plan/src/dienste/laserscan/modell/werkzeug/bearbeiten.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

namespace ortval::laserscan::modell {

struct AsBuiltToolInput {
  Recipe& recipe;
  const Bundle& bundle;
  const FaceMap& witnesses;
  const app::EditorState& state;
};

// The wall page's check of the model wall against its scan points: the contour's failure text, or the
// P95 and maximum distance in millimetres (none without points).
struct WallModelCheck {
  grundlage::Result<std::optional<std::pair<double, double>>> distances;
};
WallModelCheck wall_model_check(const Recipe& recipe, const Bundle& bundle, const FaceMap& witnesses,
                                std::size_t area, std::size_t wall, double storey_elevation);

// A window or door cut against the scan: points inside the planned opening and, for a measured cut, the
// left, right, bottom and top edge against the derived gap in millimetres.
struct OpeningCheck {
  std::uint64_t points{};
  std::optional<std::array<double, 4>> edges;
};
OpeningCheck opening_check(const Recipe& recipe, const Bundle& bundle, const FaceMap& witnesses,
                           std::size_t area, std::size_t wall, std::size_t cut, double storey_elevation);

// "Scanbezug wiederherstellen": the placement the scan reference gives; false (nothing changed) when it
// is refused.
bool restore_scan_placement(Recipe& recipe, const Bundle& bundle, const app::Document& state);

// Draws the page of `tools.page` for the current area and wall, once per frame.
void show_asbuilt_tools(float width, ToolState& tools, const AsBuiltToolInput& input, bool narrow);

}  // namespace ortval::laserscan::modell

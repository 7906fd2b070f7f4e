#pragma once
// An opening's situation on its host wall, gathered once for the opening dialog and free-text opening
// orders, and the host wall's layer quantities for a changed version of the opening.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/modell/ebenen/inputs.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

namespace ortval::ebenen {

struct OpeningContext {
  std::string storey_label;
  std::string token;
  Items other_openings;  // the wall's other doors and windows, in storey order
  std::string project_uid;
  gebaeude::Item opening, wall;
  std::uint64_t active_storey{};
  double elevation{};
  double start{};  // the nearer end along the wall axis from the wall's start, metres
  double width{}, sill{}, height{}, length{};
  Pt axis, normal;
  double joint{}, centre{}, half_depth{};  // the window's fitted frame in the layered wall
  std::uint64_t journal_position{}, journal_counter{};
  bool reversed = false;  // the opening's start lies farther along the axis than its end
};

grundlage::Result<OpeningContext> collect_opening_context(const app::Document& state,
                                                          std::uint32_t opening_id);

struct WallPreviewRow {
  std::string_view name;
  double mm{}, volume{};
  bool is_explicit{}, edge{};
};
grundlage::Result<std::vector<WallPreviewRow>> preview_wall_layer_rows(const app::Document& state,
                                                                       const OpeningContext& context,
                                                                       const gebaeude::Item& changed);

}  // namespace ortval::ebenen

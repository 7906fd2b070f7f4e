#pragma once
// The building view's navigation and what it has selected, and the one operation that applies a pick to the
// view and to the study (active zone, selected opening).
#include <cstdint>

#include "ortval-study/src/records/study.hpp"

namespace studie::study {

inline constexpr std::int32_t pick_none = -1, pick_opening = 0, pick_wall = 1, pick_zone = 2, pick_roof = 3;

struct BuildingPick {
  std::int32_t kind = -1;  // pick_none, pick_opening, pick_wall, pick_zone or pick_roof
  std::int32_t id{};       // opening id or wall number
  std::uint64_t zone{};    // index into the active case's zones
  friend bool operator==(const BuildingPick&, const BuildingPick&) = default;
};

enum class ViewMode : std::uint8_t { model, plan, zones };

struct VolumeView {
  BuildingPick selection;
  double yaw = 0.54;
  double pitch = 0.43;  // 0.08 … 1.35
  ViewMode mode = ViewMode::model;
  std::int64_t floor{};
  float zoom = 1.0f;  // 0.5 … 2.1
  friend bool operator==(const VolumeView&, const VolumeView&) = default;
};

// The selected opening when the study has one, else the active zone; the active zone's storey.
VolumeView default_volume_view(const records::Study& s);

// Stores the pick in the view; an opening or a wall makes its face's zone active, a zone in range becomes
// active, and only an opening changes the study's selected opening. The view shows the active zone's storey.
void apply_volume_selection(VolumeView& view, records::Study& s, const BuildingPick& pick);

}  // namespace studie::study

#pragma once
// The trim-and-join window: the two components with their kept ends, the shape and face, a live plan
// preview in which components and hold points are picked, the affected openings, and "Übernehmen" only
// for exactly the join the footer reports as checked.
#include <optional>
#include <string>

#include "ortval-plan/src/fenster/bausatz/plan/screen.hpp"
#include "ortval-plan/src/fenster/tafeln/verbinden/dialog/werkzeug.hpp"

namespace ortval::verbinden {

// Three decimals with a decimal comma; below 0.0005 in magnitude "0,000".
std::string format_metres_comma(double metres);
// "+0,250 m": the change of the segment's length, signed, three decimals.
std::string join_length_change_text(const WallChange& change);
// The same text as a label of the change list, "Semi" 12, brick when the segment gets shorter, else teal.
void join_length_change_label(const WallChange& change);

// The preview field's fit of the plan into its rectangle (screen = origin + model × scale).
struct JoinFieldFit {
  float origin_x{}, origin_y{}, scale{};
};
JoinFieldFit fit_join_field(const app::Items& items, const std::optional<JoinResult>& preview, float left,
                            float top, float width, float height);

// The component under the pointer and the half it lies in: the nearest wall or line within its drawn half
// thickness plus 9 points, or a hold-point handle, which wins.
struct JoinTarget {
  std::uint32_t id{};
  KeptEnd side{};
};
std::optional<JoinTarget> join_target_at(const app::Items& items, const WallJoinState& tool,
                                         const JoinFieldFit& fit, plan::ScreenPt pointer);
// A click on a target: a chosen component takes the clicked half as kept end; another one replaces the
// component of the pick slot.
void pick_join_target(WallJoinState& tool, const app::Items& items, const JoinTarget& target);

// The preview field over the full available width and `height`: the plan as the join would leave it
// (unchanged when the join has a finding), the moved ends, the carried openings, the crossing S, the
// hold-point handles, header, coordinates and legend. A click picks a component or a kept end
// (pick_join_target).
void show_wall_join_tool(const app::Items& items, WallJoinState& tool,
                         const grundlage::Result<JoinResult>& join, float height);

// What the footer says and whether "Übernehmen" may be pressed this frame.
struct JoinFooter {
  std::string status, hint;
  bool checked = false;
};
JoinFooter join_footer(const WallJoinState& tool, const app::EditorState& state, const app::Items& items,
                       const grundlage::Result<JoinResult>& join);

// Draws the window's content; "Schließen" and "Verwerfen" set close, "Übernehmen" sets adopt.
void show_wall_join_window(app::EditorState& state, WallJoinState& tool, const app::Items& items, bool& close,
                           bool& adopt);

}  // namespace ortval::verbinden

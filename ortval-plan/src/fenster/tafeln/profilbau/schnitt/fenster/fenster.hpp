#pragma once
// The window "Körper verschneiden": header rows, the cut view beside the link page, the status line and
// the button row, drawn each frame from the window's own state. Nothing here changes the model except the
// adoption button, which goes through the state's adoption.
#include <optional>
#include <string>
#include <vector>

#include "ortval-plan/src/fenster/tafeln/profilbau/plan/plan.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"
#include "ortval-plan/src/zustand/editor/window_calls.hpp"
#include "ortval-plan/src/zustand/profilbau/schnitt/dialog/ausgabe.hpp"
#include "ortval-plan/src/zustand/profilbau/schnitt/dialog/fenster.hpp"

namespace ortval::profilbau {

inline constexpr const char* kLinkWindowTitle = "Körper verschneiden###Verschneiden";

// The page: review, manual form, order form or order result, as the state stands. `account` is the editor's
// account state (none: no outside check is offered).
void show_body_link_page(LinkEditorState& editor, app::EditorState& state, const app::WindowCalls& calls,
                         const konto::AccountState* account);
// The target's storey label followed by " · ".
std::string format_target_storey_prefix(const TargetResult& target);
// The entries of "Schnittlage": every target as its storey label, " · " and its name, in target order.
std::vector<std::string> section_position_list(const LinkResult& result);
// The box of the outside rings of both sets; none when both are empty.
std::optional<geometriekern::Bounds> section_ring_bounds(const std::vector<geometriekern::Profile>& shown,
                                                         const std::vector<geometriekern::Profile>& tool);
// Pixels per metre of a section drawing: the bounds fitted into the drawing area less its margins (wider in
// a wide vertical section, which labels the heights beside the targets), times the zoom; 0 without bounds.
double cut_view_scale(const plan::ScreenRect& area, const geometriekern::Bounds& bounds, double zoom,
                      std::uint8_t mode, float width);
// The tool's section rings at height z as closed 3D lines; none where the kernel cuts nothing.
std::vector<std::vector<geometriekern::Point3>> tool_contours_at_height(const geometriekern::Solid& tool,
                                                                        double z);
// The cut view: the bodies in 3D, the plan section of the selected target and the tool at the cut height, or
// the vertical section along the tool's axis; the placeholder without a link.
void show_link_cut_view(LinkEditorState& editor, float width, float height);
// The page in a vertical scroll area whose identity follows the open link.
void show_link_page_scroll(LinkEditorState& editor, app::EditorState& state, const app::WindowCalls& calls,
                           const konto::AccountState* account, float width, float height);
// "Entwurf verwerfen": performs the pending action the confirmation asks about.
void show_discard_draft_button(LinkEditorState& editor, app::EditorState& state);
// False once the window is finished; the editor then drops the state after this frame. `save_dialog` is
// the editor's file chooser for "Ausgeben …".
bool show_body_link_frame(LinkEditorState& editor, app::EditorState& state, const app::WindowCalls& calls,
                          const LinkSaveDialog& save_dialog, const konto::AccountState* account);

}  // namespace ortval::profilbau

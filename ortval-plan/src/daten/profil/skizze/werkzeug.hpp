#pragma once
// The sketch tool: the operations that build and reshape the draft's contours point by point. Each works on
// the draft alone and answers a refusal as a German sentence; the caller guards it and records the step.
#include <variant>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/profil/skizze/entwurf.hpp"

namespace ortval::profil::skizze {

// Adds a point with the current tool: a contour's start, a handle of the edge under construction, the end
// of that edge, or a circle's centre and then its rim.
grundlage::Result<void> add_sketch_point(ProfileDraft& draft, double x, double y);
// Closes the active contour back to its start.
grundlage::Result<void> close_active_contour(ProfileDraft& draft);
// Installs the path as the outside (none yet) or as the newly begun hole.
grundlage::Result<void> begin_contour(ProfileDraft& draft, Path path);
// Deletes the hole being worked on and returns to the outside.
grundlage::Result<void> remove_active_hole(ProfileDraft& draft);
// Moves one handle of edge i of contour c; a moved vertex takes the adjoining cubic tangent handles along.
grundlage::Result<void> move_sketch_handle(ProfileDraft& draft, std::uint32_t contour, std::uint32_t edge,
                                           HandleKind kind, double x, double y);
// Start, then Through or First and Last, then End: the drawing and hit-test order.
std::vector<SketchHandle> edge_handles(const ProfileDraft& draft, std::uint32_t contour, std::uint32_t edge);
DraftSummary summarize_draft(const ProfileDraft& draft);
// The prompt line for the current state.
std::string sketch_prompt(const ProfileDraft& draft);

// Switches the tool; a closed contour takes no drawing tool, an open one no circle.
grundlage::Result<void> set_sketch_tool(ProfileDraft& draft, SketchTool tool);
// "+ Öffnung": a new hole is begun once the outside is a valid closed profile with its holes.
grundlage::Result<void> begin_hole(ProfileDraft& draft);

// The contour with its number, or none when it does not exist.
const Path* draft_contour(const ProfileDraft& draft, std::uint32_t contour);
// The contour being worked on: the outside, an existing hole, or none (no outside, or a hole just begun).
const Path* active_path(const ProfileDraft& draft);

// The prepared shaping operations, each on edge `edge` of contour `contour`.
struct RoundCorner {
  double radius{};
};
struct SplitEdge {
  double parameter{};  // curve parameter in (0, 1)
};
struct TransformProfile {
  bool mirror{};
  double angle{};  // radians; for a mirror the bearing of the mirror line
  Point pivot;
};
struct MoveEnd {
  Point before, after;
};
struct ShapingOperation {
  std::variant<RoundCorner, SplitEdge, TransformProfile, MoveEnd> kind;
  std::uint32_t contour{};
  std::uint32_t edge{};
};

// Applies the operation and re-measures the draft; a draft the kernel then rejects is refused with its
// fault.
grundlage::Result<void> apply_shaping_operation(ProfileDraft& draft, const ShapingOperation& operation);

}  // namespace ortval::profil::skizze

#pragma once
// What the link window derives each frame from its state, apart from drawing: its layout, its stage, the
// preview cache, the problem of the shown link, the status line, the candidate bodies, the order of the
// cut edges and the step back.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ortval-plan/src/zustand/profilbau/schnitt/dialog/zustand.hpp"

namespace ortval::profilbau {

struct LinkWindowLayout {
  float width{};   // W: screen width − 60 within 551 … 1510
  float height{};  // H: screen height − 212 within 170 … 930
  bool narrow{};   // W below 916
  float page{};    // wide layout: 0.302 · W within 349 … 415
  float view{};    // wide layout: W − page − 25
};
LinkWindowLayout link_window_layout(float screen_width, float screen_height);

enum class LinkWindowStage : std::uint8_t { confirmation, review, order, editing };
LinkWindowStage link_window_stage(const LinkEditorState& editor);

// The first target whose result holds the edge (same key, start and end, compared exactly), or none.
std::optional<std::size_t> find_target_with_edge(const std::vector<TargetResult>& targets,
                                                 const geometriekern::Segment& edge);
// The same key and the same end points, compared exactly: a NaN never matches.
bool edge_list_contains(const std::vector<geometriekern::Segment>& edges, const geometriekern::Segment& edge);

// Evaluates only when the shown link differs from the cached one in any field.
void refresh_link_preview(LinkPreview& preview, const projekt::Book& model,
                          const grundlage::Result<profil::Link>& shown);

// The problem that disables "Form prüfen" and "Ausgeben …".
std::optional<std::string> shown_link_problem(const LinkPreview& preview,
                                              const grundlage::Result<profil::Link>& shown);

enum class Tone : std::uint8_t { red, petrol, grey_blue };
inline constexpr std::uint32_t kRed = 0xAE3622, kPetrol = 0x00788C, kGreyBlue = 0x50657B;
struct StatusLine {
  std::string text;
  Tone tone{};
  friend bool operator==(const StatusLine&, const StatusLine&) = default;
};
StatusLine link_status_line(const LinkEditorState& editor, const app::EditorState& state,
                            const std::optional<std::string>& problem);

struct BodyCandidate {
  std::string key;
  std::string label;  // "{storey} · {name}"
  std::size_t storey{};
  std::string caption;
  friend bool operator==(const BodyCandidate&, const BodyCandidate&) = default;
};
// The body's entry in the link being edited (`link_key`): none when another link of the model uses it or its
// cross-section lies on no storey.
std::optional<BodyCandidate> link_candidate_entry(const projekt::Book& model, const std::string& link_key,
                                                  const std::string& body_key, const profil::Body& body);
// The entries of the model copy's bodies, by storey and then label.
std::vector<BodyCandidate> link_candidates(const LinkEditorState& editor);

// Tool faces meeting the target's top first; then by sources (target before tool, bottom, top, sides by
// ring and edge) and piece.
std::vector<geometriekern::Segment> sort_cut_edges(std::vector<geometriekern::Segment> edges);

// The cut view's camera: zoom 1 and no pan; a drag ends.
void reset_cut_camera(LinkPreview& preview);
// A wheel step of `scroll` with the pointer at (cx, cy) from the drawing's centre keeps the point under it.
void zoom_cut_view(LinkPreview& preview, float cx, float cy, float scroll);
// The tool offset a drag to (x, y) gives, in whole millimetres; z stays.
Offset dragged_tool_offset(const LinkPreview::Drag& drag, float x, float y, double z);

// The window's step back, the first that applies: drop the confirmation, the proposal, the running job,
// the pending order, end the order stage; else ask to close.
void step_back_body_link_window(LinkEditorState& editor, const app::EditorState& state);

}  // namespace ortval::profilbau

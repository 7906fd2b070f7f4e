#pragma once
// The section A–A under the body window's plan preview: where the line runs when none was drawn, and the
// pieces of every body along it fitted into the panel.
#include <array>
#include <utility>
#include <vector>

#include "ortval-plan/src/daten/baukoerper/volumes.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"

struct ImDrawList;

namespace ortval::baukoerper {

// Horizontal through the middle of the box of the body corners and item ends, 0.8 m beyond it on both
// sides; with a roof, falling across the box so that it meets the ridge. The box is 8 m × 6 m from the
// origin when nothing finite is drawn; a coordinate that is not a number is passed over.
std::pair<Pt, Pt> default_section_line(const std::vector<Body>& bodies, const gebaeude::Items& items);

struct SectionQuad {
  std::array<std::array<float, 2>, 4> corners;  // screen points: top at a, top at b, bottom at b, bottom at a
  BodyKind kind{};
  bool wall{};  // a basement's wall, drawn in the label colour
};
struct BodySectionPanel {
  std::vector<SectionQuad> quads;
  std::array<float, 2> zero_from{}, zero_to{};  // the line of height 0 along the section
};

// The pieces of all bodies along `line`, each body from its top elevation, fitted into the panel between
// (x0, y0) and (x1, y1).
BodySectionPanel layout_body_section(const std::vector<Body>& bodies, const projekt::Book& model,
                                     const std::pair<Pt, Pt>& line, float x0, float y0, float x1, float y1);

// The panel with its background, label, zero line and pieces, or the hint without bodies.
void paint_body_section_panel(ImDrawList* painter, const std::vector<Body>& bodies,
                              const projekt::Book& model, const std::pair<Pt, Pt>& line, float x0, float y0,
                              float x1, float y1);

}  // namespace ortval::baukoerper

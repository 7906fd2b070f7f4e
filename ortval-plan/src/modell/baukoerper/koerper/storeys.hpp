#pragma once
// The project's building bodies at their heights: the mesh of each, pulled apart storey by storey for an
// exploded view, and the pieces a vertical section along a plan line cuts from all of them.
#include <cstddef>
#include <utility>
#include <vector>

#include "ortval-plan/src/modell/baukoerper/geometrie/geometry.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"

namespace ortval::gebaeude {

struct StoreyBodyPieces {
  std::size_t body{};  // position in the body list
  double height{};     // the base the pieces were made at
  std::vector<baukoerper::BodyTriangle> pieces;
};

// −1 for a basement; else the storey its level token names (0 for none), one more for a roof.
long body_storey_ordinal(const baukoerper::Body& body, const projekt::Book& model);

// In list order, roofs only with `roofs`; each body's mesh at ordinal × spacing + its top elevation, so that
// a spacing of 0 keeps every body at its true height.
std::vector<StoreyBodyPieces> body_pieces_by_storey(const std::vector<baukoerper::Body>& bodies,
                                                    const projekt::Book& model, bool roofs, double spacing);

// Each body's section along the line at its top elevation, in list order, all in one list.
std::vector<baukoerper::BodySectionPiece> body_sections_along_line(
    const std::vector<baukoerper::Body>& bodies, const projekt::Book& model, std::pair<Pt, Pt> line);

}  // namespace ortval::gebaeude

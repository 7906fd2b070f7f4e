/*
 * Combines each body's top elevation from the building model with the mesh and section functions.
 * The storey ordinal only affects the exploded mesh; sections are cut at the true heights.
 */
#include "ortval-plan/src/modell/baukoerper/koerper/storeys.hpp"

#include "ortval-plan/src/modell/gebaeude/modell/levels.hpp"

namespace ortval::gebaeude {

// A roof takes the next ordinal so that it lifts off the storey it covers. On storey 1 it gets 2,
// and a spacing of 3 raises it by 6, while a basement sinks by 3.
long body_storey_ordinal(const baukoerper::Body& body, const projekt::Book& model) {
  if (body.kind == baukoerper::BodyKind::basement) return -1;
  const long n = long(body_storey(body, model).value_or(0));
  return body.kind == baukoerper::BodyKind::roof ? n + 1 : n;
}

std::vector<StoreyBodyPieces> body_pieces_by_storey(const std::vector<baukoerper::Body>& bodies,
                                                    const projekt::Book& model, bool roofs, double spacing) {
  std::vector<StoreyBodyPieces> out;
  out.reserve(bodies.size());
  for (std::size_t i = 0; i < bodies.size(); ++i) {
    const baukoerper::Body& body = bodies[i];
    if (body.kind == baukoerper::BodyKind::roof && !roofs) continue;
    const double height =
        double(body_storey_ordinal(body, model)) * spacing + body_top_elevation(body, model);
    // The index i refers to the full list, so it stays valid when roofs are skipped.
    out.push_back({i, height, baukoerper::body_triangles(body, height)});
  }
  return out;
}

std::vector<baukoerper::BodySectionPiece> body_sections_along_line(
    const std::vector<baukoerper::Body>& bodies, const projekt::Book& model, std::pair<Pt, Pt> line) {
  std::vector<baukoerper::BodySectionPiece> out;
  for (const baukoerper::Body& body : bodies) {
    auto pieces = baukoerper::body_section(body, body_top_elevation(body, model), line.first, line.second);
    out.insert(out.end(), pieces.begin(), pieces.end());
  }
  return out;
}

}  // namespace ortval::gebaeude

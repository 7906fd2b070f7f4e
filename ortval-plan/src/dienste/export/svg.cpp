/*
 * Writes a plan drawing as an SVG text whose user unit is the metre. The bounds of drawing and
 * sketches fix the page, then each layer with content becomes one group carrying the stroke style,
 * and its primitives become paths, circles or texts inside it. The sketches follow, and the shared
 * document function wraps everything in the root element.
 */
#include <algorithm>
#include <cmath>

#include "Grundlage/svg/document.hpp"
#include "ortval-plan/src/daten/profil/export/export.hpp"
#include "ortval-plan/src/dienste/export/drawing.hpp"

namespace ortval::ausgabe_export {

std::string write_plan_svg(const PlanDrawing& drawing, const PlanSketches& sketches) {
  const PlanBounds b = plan_bounds(drawing, sketches);
  const double w = b.max_x - b.min_x, h = b.max_y - b.min_y;
  const auto n = [](double v) { return format_plan_number(v); };
  // The size is in millimetres and the viewBox in metres, so the plan prints at true size: 10 m of
  // width give 10000 mm and a viewBox width of 10. Stroke widths and the font size are therefore
  // metres too.
  const std::string root = "width=\"" + n(w * 1000) + "mm\" height=\"" + n(h * 1000) + "mm\" viewBox=\"" +
                           n(b.min_x) + " " + n(b.min_y) + " " + n(w) + " " + n(h) +
                           "\" fill=\"none\" stroke-linecap=\"round\"";
  std::string out = "\n<title>ORTVAL.plan · Grundriss in Metern</title>\n";
  for (std::size_t i = 0; i < layer_count; ++i) {
    if (drawing[i].empty()) continue;
    // Drawing layers and styles are paired by index, so both have to keep the same order.
    const LayerStyle& style = plan_layers[i];
    out += std::string("<g id=\"") + style.name + "\" stroke=\"" + style.svg_colour + "\" stroke-width=\"" +
           n(style.svg_width) + "\">\n";
    for (const PlanPrimitive& p : drawing[i]) {
      const auto& v = p.v;
      switch (p.kind) {
        case PrimitiveKind::line:
          out += "<path d=\"M" + n(v[0]) + " " + n(v[1]) + " L" + n(v[2]) + " " + n(v[3]) + "\"/>\n";
          break;
        // The radius comes first in v, then the centre.
        case PrimitiveKind::circle:
          out += "<circle cx=\"" + n(v[1]) + "\" cy=\"" + n(v[2]) + "\" r=\"" + n(v[0]) + "\"/>\n";
          break;
        case PrimitiveKind::arc: {
          // v holds the centre, the start and the end point, in that order. SVG wants no centre,
          // so the radius is measured from it: centre (0, 0) and start (3, 4) give 5.
          const std::string r = n(std::hypot(v[2] - v[0], v[3] - v[1]));
          // The sweep flag 1 turns clockwise on the Y-down screen; the small arc keeps the centre.
          const char* sweep = arc_runs_clockwise(p) ? " 0 0 1 " : " 0 0 0 ";
          out += "<path d=\"M" + n(v[2]) + " " + n(v[3]) + " A" + r + " " + r + sweep + n(v[4]) + " " +
                 n(v[5]) + "\"/>\n";
          break;
        }
        // v holds the rotation, the measured value and the position.
        case PrimitiveKind::text: {
          std::string value = n(v[1]);
          // Only the visible value gets a decimal comma, such as "3,5 m"; the attributes need the
          // point.
          std::replace(value.begin(), value.end(), '.', ',');
          out += "<text transform=\"translate(" + n(v[2]) + " " + n(v[3]) + ") rotate(" + n(v[0]) +
                 ")\" stroke=\"none\" fill=\"" + style.svg_colour +
                 "\" font-family=\"sans-serif\" font-size=\"0.15\" text-anchor=\"middle\" "
                 "dominant-baseline=\"central\">" +
                 value + " m</text>\n";
          break;
        }
      }
    }
    out += "</g>\n";
  }
  // Written after the layers, so the sketches are painted on top of them. The pointers are
  // dereferenced unchecked and must not be null.
  for (const profil::Drawing* sketch : sketches) profil::write_profile_svg(out, *sketch);
  return grundlage::svg::document(root, out, {.final_newline = true});
}

}  // namespace ortval::ausgabe_export

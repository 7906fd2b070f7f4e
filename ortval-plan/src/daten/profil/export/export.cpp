/*
 * Writes a drawing's contours as DXF entity text or as one SVG group, appended to the caller's
 * string. Both writers take the rings in the same order, outer contour first, and share one number
 * format. The DXF side mirrors Y while writing, which also reverses the sense of arcs. The SVG
 * side keeps the stored coordinates and gathers its path text before touching the output.
 */
#include "ortval-plan/src/daten/profil/export/export.hpp"

#include <cmath>
#include <cstdio>

#include "Geometriekern/src/profil/profil.hpp"

namespace ortval::profil {
namespace {

using geometriekern::CurvePiece;
using geometriekern::Path;
using geometriekern::Point;

void pair(std::string& out, int code, const std::string& value) {
  out += std::to_string(code) + "\n" + value + "\n";
}

// X, Y and Z go out under codes 10 apart, such as 11, 21 and 31 for code 11. Y changes sign here,
// so callers pass stored coordinates.
void write_dxf_point(std::string& out, int code, Point p, double z) {
  pair(out, code, format_export_number(p.x));
  pair(out, code + 10, format_export_number(-p.y));
  pair(out, code + 20, format_export_number(z));
}

std::string format_svg_point(Point p) {
  return format_export_number(p.x) + " " + format_export_number(p.y);
}

double dxf_degrees(double radians) {
  // fmod keeps the sign of its dividend, so -90 degrees comes out as -90 and is lifted to 270
  // below.
  double d = std::fmod(radians * 180.0 / geometriekern::kurve::kPi, 360.0);
  if (d < 0) d += 360;
  return d;
}

bool closed(const Path& p) {
  return !p.edges.empty() && geometriekern::edge_end(p.edges.back()) == p.start;
}

}  // namespace

std::string format_export_number(double x) {
  if (!(std::abs(x) >= 1e-14)) return "0";  // also NaN, which no checked drawing holds
  // The largest double has 309 digits before the point; with sign, point, 14 decimals and
  // terminator that makes 326 bytes.
  char buf[400];
  std::snprintf(buf, sizeof buf, "%.14f", x);
  std::string s = buf;
  if (s.find('.') != std::string::npos) {
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
  }
  if (s == "-0") s = "0";
  return s;
}

void write_profile_dxf(std::string& out, const Drawing& d, std::uint32_t& handle, const std::string& owner) {
  const auto rings = geometriekern::profil::iterate_profile_rings(d.shape);
  for (std::size_t r = 0; r < rings.size(); ++r) {
    const Path& path = rings[r];
    const char* layer = r == 0 ? "ORTVAL_PROFILE" : "ORTVAL_CUT";
    for (std::size_t i = 0; i < path.edges.size(); ++i) {
      auto piece = geometriekern::profil::path_segment_at(path, i);
      if (!piece) return;
      const bool is_arc = std::holds_alternative<geometriekern::Arc>(piece->edge);
      const bool is_cubic = std::holds_alternative<geometriekern::Cubic>(piece->edge);
      char hex[16];
      std::snprintf(hex, sizeof hex, "%X", handle);
      pair(out, 0, is_arc ? "ARC" : is_cubic ? "SPLINE" : "LINE");
      pair(out, 5, hex);
      pair(out, 330, owner);
      pair(out, 100, "AcDbEntity");
      pair(out, 8, layer);
      ++handle;
      const Point end = geometriekern::edge_end(piece->edge);
      if (is_arc) {
        const auto& a = *piece->arc;
        pair(out, 100, "AcDbCircle");
        write_dxf_point(out, 10, a.center, d.z);
        pair(out, 40, format_export_number(a.radius));
        pair(out, 100, "AcDbArc");
        // Negating Y turns an angle into its negative, and a DXF arc runs counterclockwise from
        // code 50 to code 51, so a positive sweep must swap its ends. Start 0 with sweep +90°
        // gives from = 270 and to = 0; sweep -90° gives 0 and 90.
        const double from = a.sweep > 0 ? -(a.start_angle + a.sweep) : -a.start_angle;
        const double to = a.sweep > 0 ? -a.start_angle : -(a.start_angle + a.sweep);
        pair(out, 50, format_export_number(dxf_degrees(from)));
        pair(out, 51, format_export_number(dxf_degrees(to)));
      } else if (const auto* c = std::get_if<geometriekern::Cubic>(&piece->edge)) {
        pair(out, 100, "AcDbSpline");
        pair(out, 210, "0");
        pair(out, 220, "0");
        pair(out, 230, "1");
        pair(out, 70, "8");
        pair(out, 71, "3");
        pair(out, 72, "8");
        pair(out, 73, "4");
        pair(out, 74, "0");
        // Four control points of degree 3 need 4 + 3 + 1 = 8 knots, matching codes 71 to 73 above.
        // Fourfold end knots make the spline exactly the Bézier cubic.
        for (const char* k : {"0", "0", "0", "0", "1", "1", "1", "1"}) pair(out, 40, k);
        for (Point p : {piece->start, c->first, c->last, end}) write_dxf_point(out, 10, p, d.z);
      } else {
        pair(out, 100, "AcDbLine");
        write_dxf_point(out, 10, piece->start, d.z);
        write_dxf_point(out, 11, end, d.z);
      }
    }
  }
}

void write_profile_svg(std::string& out, const Drawing& d) {
  // Collected apart from `out`, so the early return below leaves the caller's text unchanged.
  std::string data;
  for (const Path& path : geometriekern::profil::iterate_profile_rings(d.shape)) {
    data += "M " + format_svg_point(path.start) + " ";
    for (std::size_t i = 0; i < path.edges.size(); ++i) {
      const auto& e = path.edges[i];
      if (const auto* l = std::get_if<geometriekern::Line>(&e)) {
        data += "L " + format_svg_point(l->end) + " ";
      } else if (const auto* c = std::get_if<geometriekern::Cubic>(&e)) {
        data += "C " + format_svg_point(c->first) + " " + format_svg_point(c->last) + " " +
                format_svg_point(c->end) + " ";
      } else {
        auto piece = geometriekern::profil::path_segment_at(path, i);
        if (!piece || !piece->arc) return;
        const auto& a = *piece->arc;
        const std::string r = format_export_number(a.radius);
        // The flags are large-arc, then direction. Y is not mirrored here, so a positive sweep
        // maps straight to 1: a sweep of +270° gives "1 1", one of -90° gives "0 0".
        data += "A " + r + " " + r + " 0 " + (std::abs(a.sweep) > geometriekern::kurve::kPi ? "1" : "0") +
                " " + (a.sweep > 0 ? "1" : "0") + " " + format_svg_point(geometriekern::edge_end(e)) + " ";
      }
    }
    if (closed(path)) data += "Z ";
  }
  while (!data.empty() && data.back() == ' ') data.pop_back();
  std::string title;
  for (char ch : d.title) {
    if (ch == '&')
      title += "&amp;";
    else if (ch == '<')
      title += "&lt;";
    else if (ch == '>')
      title += "&gt;";
    else
      title += ch;
  }
  // An open outer contour is stroked without fill. The even-odd rule leaves holes empty whichever
  // way their contours run.
  out += "<g class=\"ORTVAL_PROFILE\" data-uk-m=\"" + format_export_number(d.z) + "\"><title>" + title +
         "</title><path d=\"" + data + "\" stroke=\"#00788C\" stroke-width=\"0.016\" fill=\"" +
         (closed(d.shape.outside) ? "#00788C" : "none") +
         "\" fill-opacity=\"0.08\" fill-rule=\"evenodd\"/></g>\n";
}

}  // namespace ortval::profil

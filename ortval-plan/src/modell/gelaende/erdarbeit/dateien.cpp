/*
 * Writes an earthworks result as drawing, table or data record, chosen by the extension of the
 * file name, and formats the quantities for display. Drawing and table walk the same pieces in the
 * same order, so their numbers agree. The text formatters with a comma serve the readable output,
 * while the drawing's data attributes keep the decimal point. The test export evaluates a site
 * anew and sends its result through the same writer for all three formats.
 */
#include "ortval-plan/src/modell/gelaende/erdarbeit/dateien.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "Grundlage/json/json.hpp"
#include "Grundlage/messages/system_error.hpp"
#include "Grundlage/svg/document.hpp"
#include "Grundlage/text/decimal.hpp"
#include "Grundlage/text/utf8.hpp"

namespace ortval::gelaende {
namespace {
namespace ea = geometriekern::erdarbeit;
using grundlage::fail;

// The return after the switch covers a value outside the enumeration.
std::string_view kind_word(ea::Kind k) {
  switch (k) {
    case ea::Kind::cut:
      return "Abtrag";
    case ea::Kind::fill:
      return "Auftrag";
    case ea::Kind::same:
      return "Unverändert";
  }
  return "Unverändert";
}
// The legend in svg_of repeats the cut and fill colours as literals, so they have to be changed in
// both places.
std::string_view kind_colour(ea::Kind k) {
  switch (k) {
    case ea::Kind::cut:
      return "#EFB58D";
    case ea::Kind::fill:
      return "#73CDD0";
    case ea::Kind::same:
      return "#CDDBCE";
  }
  return "#CDDBCE";
}

// Element text of the earthworks drawing: "&", "<" and ">" as entities, in this order; quotes stay.
std::string escape_earthworks_xml_text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // Each input character is handled once, so the "&" of an entity just written is not escaped
  // again.
  for (char c : text) {
    if (c == '&')
      out += "&amp;";
    else if (c == '<')
      out += "&lt;";
    else if (c == '>')
      out += "&gt;";
    else
      out.push_back(c);
  }
  return out;
}

// The first `count` code points.
std::string first_characters(std::string_view text, std::size_t count) {
  std::size_t pos = 0;
  for (std::size_t k = 0; k < count && pos < text.size(); ++k) {
    char32_t cp;
    // Advancing by at least one byte ends the loop even if decoding reports length 0; the clamp
    // below covers a length that would run past the end.
    pos += std::max<std::size_t>(grundlage::text::decode_utf8(text, pos, cp), 1);
  }
  return std::string(text.substr(0, std::min(pos, text.size())));
}

// Returns the extension without its dot, so "Plan.SVG" gives "svg". A dot before the last slash
// belongs to a folder: "stand.v2/plan" has no extension.
std::string lower_extension(std::string_view name) {
  const auto dot = name.rfind('.');
  const auto slash = name.find_last_of("/\\");
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return {};
  std::string ext(name.substr(dot + 1));
  // tolower is undefined for negative values, which a plain char can hold for bytes of umlauts;
  // hence the cast.
  for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

// Maps site metres to drawing units: the centre (cx, cy) lands on (560, 412) and s is the scale in
// units per metre. With s = 20 a point 10 m right of the centre gets x = 760. Y is not flipped, as
// the drawing's caption states.
struct Drawing {
  double cx{}, cy{}, s{};
  std::string point(double x, double y) const {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%.8f,%.8f", 560 + (x - cx) * s, 412 + (y - cy) * s);
    return buf;
  }
  std::string polygon(const std::vector<Pt>& pts) const {
    std::string out;
    for (const Pt& p : pts) {
      if (!out.empty()) out += ' ';
      out += point(p.x, p.y);
    }
    return out;
  }
};

// Keeps the point for the data attributes. The largest double needs 309 digits before the point,
// which with sign and twelve decimals still fits the buffer.
std::string raw12(double v) {
  char buf[400];
  std::snprintf(buf, sizeof buf, "%.12f", v);
  return buf;
}

// Later elements cover earlier ones, so the order of the appended parts is the stacking order:
// grey plots, pieces, contours, outlines. Changing it hides parts of the drawing.
grundlage::Result<std::string> svg_of(const Terrain& existing, const Work& work, const EarthworksResult& r) {
  const auto& b = r.before;
  const auto& a = r.after;
  // The frame spans both terrains, so neither plot is cut off when the design reaches beyond the
  // existing land.
  const double min_x = std::min(b.min_x, a.min_x), max_x = std::max(b.max_x, a.max_x);
  const double min_y = std::min(b.min_y, a.min_y), max_y = std::max(b.max_y, a.max_y);
  // The smaller scale lets both directions fit: 50 by 20 m gives 20 and 24.6, so 20 is used and
  // the plot measures 1000 by 400. A zero extent yields infinity and the other scale wins.
  // std::min would return a NaN in its first argument, hence the test.
  const double sx = 1000 / (max_x - min_x), sy = 492 / (max_y - min_y);
  Drawing d{(min_x + max_x) / 2, (min_y + max_y) / 2, std::isnan(sx) ? sy : std::min(sx, sy)};
  std::vector<ea::Isoline> lines;
  if (work.lines) {
    // Contours are those of the existing land, as the caption below says. A failure here ends the
    // export instead of leaving the lines out.
    auto got = compute_contour_lines(r, false, work.interval);
    if (!got) return std::unexpected(got.error());
    lines = std::move(*got);
  }
  const auto& t = r.earthwork.totals;
  const std::string plot_before = d.polygon(boundary_points(existing));
  const std::string plot_after = d.polygon(boundary_points(r.design));
  std::string out = "\n";
  out += " <title>Abtrag und Auftrag</title>\n";
  out += " <rect width=\"1120\" height=\"808\" fill=\"#ffffff\"/>\n";
  out += " <g font-family=\"Inter, Arial, sans-serif\" fill=\"#112033\">\n";
  out += " <path d=\"M40 107H1080M40 711H1080\" stroke=\"#CAD7E1\"/>\n";
  out += " <rect x=\"40\" y=\"126\" width=\"1040\" height=\"564\" fill=\"#F4F7FA\" rx=\"8\"/>\n";
  out += " <text x=\"40\" y=\"53\" font-size=\"26\" font-weight=\"650\">Abtrag und Auftrag</text>\n";
  out += " <text x=\"1080\" y=\"53\" text-anchor=\"end\" font-size=\"21\">ORTVAL.plan</text>\n";
  out += " <text x=\"40\" y=\"86\" font-size=\"15\" fill=\"#435770\">" +
         escape_earthworks_xml_text(first_characters(existing.source, 40)) + " → " +
         escape_earthworks_xml_text(first_characters(r.design.source, 40)) +
         "   ·   Höhen in m   ·   X nach rechts, Y nach unten</text>\n";
  // Both plots are filled grey first and the pieces drawn over them, so the grey that remains
  // visible is the area without comparison named in the caption.
  out += "<polygon points=\"" + plot_before + "\" fill=\"#D9E1E9\"/>\n";
  out += "<polygon points=\"" + plot_after + "\" fill=\"#D9E1E9\"/>\n";
  std::size_t number = 0;
  for (const ea::Piece& p : r.earthwork.pieces) {
    ++number;
    std::string pts;
    for (const auto& v : p.rim) {
      if (!pts.empty()) pts += ' ';
      pts += d.point(v.x, v.y);
    }
    const std::string_view word = kind_word(p.kind), colour = kind_colour(p.kind);
    const std::string f = "F" + std::to_string(number);
    // The thin stroke in the fill colour covers the fine seams that renderers can show between
    // adjoining polygons.
    out += "<polygon id=\"" + f + "\" data-kind=\"" + std::string(word) + "\" data-area=\"" + raw12(p.area) +
           "\" data-volume=\"" + raw12(p.volume) + "\" points=\"" + pts + "\" fill=\"" + std::string(colour) +
           "\" stroke=\"" + std::string(colour) + "\" stroke-width=\"0.35\"><title>" + f + " · " +
           std::string(word) + " · " + format_square_metres(p.area) + " · " + format_cubic_metres(p.volume) +
           "</title></polygon>\n";
  }
  for (const auto& l : lines)
    out += "<path class=\"contour\" d=\"M" + d.point(l.start.x, l.start.y) + " L" +
           d.point(l.end.x, l.end.y) +
           "\" stroke=\"#395B65\" stroke-opacity=\".62\" stroke-width=\"0.9\" fill=\"none\"><title>" +
           format_metres(l.level) + "</title></path>\n";
  // Existing outline solid, planned outline dashed; where both coincide the solid line shows
  // through the gaps of the dashes.
  out += "<polygon points=\"" + plot_before +
         "\" fill=\"none\" stroke=\"#162A43\" stroke-width=\"2.1\" stroke-dasharray=\"none\"/>\n";
  out += "<polygon points=\"" + plot_after +
         "\" fill=\"none\" stroke=\"#00788C\" stroke-width=\"2.1\" stroke-dasharray=\"7 5\"/>\n";
  out += "<text x=\"56\" y=\"150\" font-size=\"14\">Gemeinsam " + format_square_metres(t.common) +
         "   ·   Grau ohne Vergleich" +
         (work.lines ? "   ·   Höhenlinien im Bestand alle " + format_value_text(work.interval) + " m" : "") +
         "</text>\n";
  out +=
      " <rect x=\"40\" y=\"738\" width=\"16\" height=\"16\" fill=\"#EFB58D\"/><text x=\"67\" y=\"752\" "
      "font-size=\"18\">Abtrag " +
      format_cubic_metres(t.cut) + "</text>\n";
  out +=
      " <rect x=\"385\" y=\"738\" width=\"16\" height=\"16\" fill=\"#73CDD0\"/><text x=\"412\" y=\"752\" "
      "font-size=\"18\">Auftrag " +
      format_cubic_metres(t.fill) + "</text>\n";
  out += " <text x=\"1080\" y=\"752\" font-size=\"18\" text-anchor=\"end\">" + format_balance_text(t) +
         "</text>\n";
  out += " <text x=\"40\" y=\"784\" font-size=\"14\" fill=\"#4B6376\">Ohne Vergleich   ·   Bestand " +
         format_square_metres(t.outside_before) + "   ·   Planung " + format_square_metres(t.outside_after) +
         "   ·   Rein geometrische Mengen, ohne Verdichtung oder Lockerung</text></g>";
  return grundlage::svg::document(
      "width=\"1120\" height=\"808\" viewBox=\"0 0 1120 808\"", out, {.final_newline = true});
}

// One row per rim corner, each with all twelve columns. Semicolons separate the fields because the
// numbers use a decimal comma.
std::string csv_of(const EarthworksResult& r) {
  std::string out =
      "Feld;Bestand;Planung;Art;Flaeche_m2;Menge_m3;Punkt;X_m;Y_m;Z_Bestand_m;Z_Planung_m;Delta_m\r\n";
  std::size_t number = 0;
  for (const ea::Piece& p : r.earthwork.pieces) {
    ++number;
    for (std::size_t k = 0; k < p.rim.size(); ++k) {
      const auto& v = p.rim[k];
      // Widening before adding 1 keeps the highest index of a narrower type from wrapping to 0;
      // the table counts from 1.
      out += std::to_string(number) + ";" + std::to_string(std::uint64_t(p.origin) + 1) + ";" +
             std::to_string(std::uint64_t(p.target) + 1) + ";" + std::string(kind_word(p.kind)) + ";";
      // Area and volume stand only in a piece's first row, so summing the column counts each piece
      // once. Further rows leave both fields empty and keep the column count.
      if (k == 0)
        out += format_decimal_comma(p.area, 12) + ";" + format_decimal_comma(p.volume, 12);
      else
        out += ";";
      out += ";" + std::to_string(k + 1) + ";" + format_decimal_comma(v.x, 12) + ";" +
             format_decimal_comma(v.y, 12) + ";" + format_decimal_comma(v.before, 12) + ";" +
             format_decimal_comma(v.after, 12) + ";" + format_decimal_comma(v.after - v.before, 12) + "\r\n";
    }
  }
  return out;
}

}  // namespace

std::string format_metres(double v) {
  return format_decimal_comma(v, 3) + " m";
}
std::string format_square_metres(double v) {
  return format_decimal_comma(v, 2) + " m²";
}
std::string format_cubic_metres(double v) {
  return format_decimal_comma(v, 3) + " m³";
}

// Amounts below half of the last shown decimal count as balanced, otherwise the text could read as
// a surplus of zero: 0.0004 gives "Ausgeglichen". A deficit is shown without its sign, since the
// word already tells the direction.
std::string format_balance_text(const ea::Totals& t) {
  if (std::fabs(t.surplus) < 0.0005) return "Ausgeglichen";
  if (t.surplus > 0) return format_cubic_metres(t.surplus) + " Überschuss";
  return format_cubic_metres(-t.surplus) + " Fehlmenge";
}

// 0.5 becomes "0,5" and 2 becomes "2".
std::string format_value_text(double v) {
  // Twelve fixed decimals, then the zeros and the point the field does not need; a sign stays as printed.
  char buf[400];
  std::snprintf(buf, sizeof buf, "%.12f", v);
  std::string s(buf);
  // Stripping stops at the point, so 100 keeps its own zeros. The comma may only replace the point
  // after this step, which looks for the point.
  if (s.find('.') != std::string::npos) {
    while (s.ends_with('0')) s.pop_back();
    if (s.ends_with('.')) s.pop_back();
  }
  std::ranges::replace(s, '.', ',');
  return s;
}

// Takes the totals stored with the work and computes nothing, so the line is as current as those
// totals.
std::string earthworks_summary_line(const Work& work) {
  return std::string("3D · ") + (work.design_3d ? "Planung" : "Bestand") + "   |   Abtrag " +
         format_cubic_metres(work.totals.cut) + " · Auftrag " + format_cubic_metres(work.totals.fill);
}

// The extension is compared in lower case. The table needs the result alone; the drawing and the
// record also use the existing terrain and the work. Any other name, also one without an
// extension, fails with a hint.
grundlage::Result<std::string> write_earthworks_svg(std::string_view file_name, const Terrain& existing,
                                                    const Work& work, const EarthworksResult& result) {
  const std::string ext = lower_extension(file_name);
  if (ext == "svg") return svg_of(existing, work, result);
  if (ext == "csv") return csv_of(result);
  if (ext == "json") {
    namespace json = grundlage::json;
    // Stores the inputs beside the result: existing terrain, parameters and design.
    json::Object record;
    record.emplace("berechnung", earthwork_value(result.earthwork));
    record.emplace("bestand", json::to_value(existing));
    record.emplace("parameter", json::to_value(work));
    record.emplace("verfahren", json::Value(1));
    record.emplace("ziel", json::to_value(result.design));
    return json::write_pretty(json::Value(std::move(record)));
  }
  return fail("Dateiname mit .csv, .svg oder .json wählen.");
}

// Stops at the first failure and leaves files already written in place. An existing folder is no
// error. Land and work must both be set before the evaluation dereferences them.
grundlage::Result<void> write_earthworks_test_files(const std::string& folder, const Site& site) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) return fail(grundlage::folder_error_text(ec));
  if (!site.land) return fail("Bestand fehlt.");
  if (!site.work) return fail("Planung fehlt.");
  auto result = evaluate_site_earthworks(*site.work, *site.land);
  if (!result) return std::unexpected(result.error());
  const std::filesystem::path dir(folder);
  // Both terrains go out as tables of their own; the planned one comes from the evaluation, not
  // from the site.
  if (auto ok = write_new_file((dir / "Bestand.csv").string(), write_terrain_csv(*site.land)); !ok) return ok;
  if (auto ok = write_new_file((dir / "Planung.csv").string(), write_terrain_csv(result->design)); !ok)
    return ok;
  // The names built here select the format in the writer, so each extension must be one it knows.
  for (std::string_view ext : {"svg", "csv", "json"}) {
    const std::string name = "Erdarbeiten." + std::string(ext);
    auto text = write_earthworks_svg(name, *site.land, *site.work, *result);
    if (!text) return std::unexpected(text.error());
    if (auto ok = write_new_file((dir / name).string(), *text); !ok) return ok;
  }
  return {};
}

}  // namespace ortval::gelaende

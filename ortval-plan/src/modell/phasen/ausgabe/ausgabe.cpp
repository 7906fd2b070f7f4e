/*
 * Writes a comparison of building phases as a set of files: a table of the rows, a note on how the
 * quantities are meant, and one overview drawing per storey and phase. write_phase_outputs
 * collects them; each drawing asks layout_phase_plan for placed and sorted entries and turns these
 * into SVG elements in the same order. Entries refer to rows by index, so they are meaningful just
 * for the row list they were laid out from.
 */
#include "ortval-plan/src/modell/phasen/ausgabe/ausgabe.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <tuple>

#include "Grundlage/csv/csv.hpp"
#include "Grundlage/svg/document.hpp"
#include "Grundlage/text/decimal.hpp"
#include "Grundlage/text/xml.hpp"
#include "ortval-plan/src/daten/gebaeude/names.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/levels.hpp"

namespace ortval::phasen {
namespace {

// Indexed by phase: 0 existing, 1 demolition, 2 new. The legend text in phase_svg names the
// colours in the same order and has to change with them.
constexpr std::array<const char*, 3> phase_colours{"#344456", "#ae3622", "#007489"};
std::string kind_label(const PhaseRow& row) {
  return row.wall_work ? "Wandarbeit" : std::string(gebaeude::kind_word(row.item.kind));
}

const char* colour_of(std::uint8_t phase) {
  // Phases above 2 share the last colour instead of reading past the array.
  return phase_colours[std::min<std::size_t>(phase, 2)];
}

// The shortest plain digits that read back to the same 32-bit value.
std::string plain(float v) {
  // std::to_chars ignores the locale, so the decimal sign stays a point as SVG attributes require,
  // unlike the comma used for the table.
  char buf[64];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
  return ec == std::errc{} ? std::string(buf, end) : std::string("0");
}

bool is_point(gebaeude::Kind k) {
  return k == gebaeude::Kind::light || k == gebaeude::Kind::air;
}

// Six decimals with a decimal comma: 1.5 → "1,500000".
std::string six(double v) {
  return grundlage::text::decimal_comma(v, 6);
}

std::string phase_csv(const PhaseComparison& c, const projekt::Book& model) {
  // The UTF-8 byte order mark lets spreadsheet programs recognise the encoding and show the
  // umlauts correctly.
  std::string out = "\xEF\xBB\xBF";
  out +=
      "Phase;Ebene;Objektschlüssel;Nr.;Art;Vorgang;Wand;Stück;Wandvolumen_m3;X1_m;Y1_m;X2_m;Y2_m;Breite_m;"
      "Höhe_m;"
      "Brüstung_m\r\n";
  for (const PhaseRow& r : c.rows) {
    const gebaeude::Item& it = r.item;
    const double width = std::hypot(it.b.x - it.a.x, it.b.y - it.a.y);
    // The order must match the header columns above. Semicolons separate the fields, so numbers
    // with a decimal comma need no quotes.
    const std::string fields[] = {
        phase_name(r.phase),
        grundlage::csv::escape_csv_field(gebaeude::storey_label(model, r.storey)),
        r.token,
        std::to_string(it.id),
        kind_label(r),
        r.action,
        r.wall == 0 ? std::string() : std::to_string(r.wall),
        r.wall_work ? "0" : "1",
        six(r.volume),
        six(it.a.x),
        six(it.a.y),
        six(it.b.x),
        six(it.b.y),
        six(width),
        six(it.height),
        six(it.sill),
    };
    for (std::size_t i = 0; i < std::size(fields); ++i) {
      if (i) out += ';';
      out += fields[i];
    }
    out += "\r\n";
  }
  return out;
}

std::string phase_svg(const PhaseComparison& c, const projekt::Book& model, std::size_t storey,
                      std::uint8_t phase) {
  std::string out =
      "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>"
      "<g font-family=\"sans-serif\" fill=\"#112033\">"
      "<text x=\"38\" y=\"46\" font-size=\"24\">ORTVAL   /   " +
      grundlage::text::escape_xml_text(gebaeude::storey_label(model, storey)) + "   ·   " +
      phase_name(phase) +
      "</text><text x=\"38\" y=\"776\" font-size=\"14\">Schwarz = Bestand    ·    Rot = Rückbau    ·    "
      "Petrol = "
      "Neubau    ·    Gestrichelt = Wandarbeit     /     Entwurf ohne Druckmaßstab</text></g>";
  for (const PlanEntry& e : layout_phase_plan(c.rows, storey, phase)) {
    const PhaseRow& r = c.rows[e.row];
    const std::string title = phase_row_title(r);
    const std::string colour = colour_of(r.phase);
    // The exact comparison works because the layout copies the first end into the second for point
    // items. Any other entry whose ends coincide also becomes a circle, as a line of no length
    // would not show.
    if (e.x1 == e.x2 && e.y1 == e.y2) {
      out += "<circle cx=\"" + plain(e.x1) + "\" cy=\"" + plain(e.y1) + "\" r=\"6\" fill=\"" + colour +
             "\"><title>" + grundlage::text::escape_xml_text(title) + "</title></circle>";
      continue;
    }
    const std::string ends = "x1=\"" + plain(e.x1) + "\" y1=\"" + plain(e.y1) + "\" x2=\"" + plain(e.x2) +
                             "\" y2=\"" + plain(e.y2) + "\"";
    const bool opening = r.item.kind == gebaeude::Kind::door || r.item.kind == gebaeude::Kind::window;
    // A white line of 12 under the coloured line of 6 leaves 3 units of white on each side, so the
    // opening stands out from the wall painted before it.
    if (opening && !r.wall_work) out += "\n<line " + ends + " stroke=\"white\" stroke-width=\"12\"/>";
    out += "\n<line " + ends + " stroke=\"" + colour + "\" stroke-width=\"" + plain(e.width) + "\"" +
           (r.wall_work ? " stroke-dasharray=\"6 4\"" : "") + "><title>" +
           grundlage::text::escape_xml_text(title) + "</title></line>";
  }
  return grundlage::svg::document("width=\"1120\" height=\"800\" viewBox=\"0 0 1120 800\"", out);
}

}  // namespace

std::vector<PlanEntry> layout_phase_plan(const std::vector<PhaseRow>& rows, std::size_t storey,
                                         std::uint8_t phase, const DrawingFrame& frame) {
  constexpr float inf = std::numeric_limits<float>::infinity();
  float min_x = inf, min_y = inf, max_x = -inf, max_y = -inf;
  for (const PhaseRow& r : rows) {
    // The box takes in the rows of the storey from every phase, so its drawings share scale and
    // position and can be laid over each other.
    if (r.storey != storey) continue;
    for (const gebaeude::Pt& p : {r.item.a, r.item.b}) {
      const float x = static_cast<float>(p.x), y = static_cast<float>(p.y);
      min_x = std::min(min_x, x), max_x = std::max(max_x, x);
      min_y = std::min(min_y, y), max_y = std::max(max_y, y);
    }
  }
  const float box_w = max_x - min_x, box_h = max_y - min_y;
  // Without a row on this storey the limits are still infinite, and the plan is empty.
  if (!std::isfinite(box_w) || !std::isfinite(box_h)) return {};
  const float frame_w = frame.right - frame.left, frame_h = frame.bottom - frame.top;
  // The added metre leaves a margin and avoids dividing by zero for a single point. A box of 9 by
  // 7 in a frame of 1000 by 640 gives min(640 / 8, 1000 / 10) = 80.
  const float scale = std::min(frame_h / (box_h + 1), frame_w / (box_w + 1));
  const float box_cx = (min_x + max_x) / 2, box_cy = (min_y + max_y) / 2;
  const float frame_cx = (frame.left + frame.right) / 2, frame_cy = (frame.top + frame.bottom) / 2;
  // The centre of the box lands on the centre of the frame: with scale 80 and centres 4.5 and 560,
  // x = 9 maps to 920.
  const auto map_x = [&](double x) { return (static_cast<float>(x) - box_cx) * scale + frame_cx; };
  const auto map_y = [&](double y) { return (static_cast<float>(y) - box_cy) * scale + frame_cy; };

  std::vector<PlanEntry> out;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const PhaseRow& r = rows[i];
    if (r.storey != storey) continue;
    // Existing items that remain also appear in the later phases, as the background for what is
    // removed or added.
    const bool stays = phase != 0 && r.phase == 0 && r.action == "bleibt";
    if (r.phase != phase && !stays) continue;
    PlanEntry e{i, map_x(r.item.a.x), map_y(r.item.a.y), map_x(r.item.b.x), map_y(r.item.b.y), 0};
    if (is_point(r.item.kind)) e.x2 = e.x1, e.y2 = e.y1;
    // Walls are drawn to scale: 0.24 m at scale 80 gives 19.2. Other entries have fixed widths,
    // and the clamp below keeps thin walls visible and thick ones within 40.
    const float width = r.item.kind == gebaeude::Kind::wall ? static_cast<float>(r.item.thick) * scale
                        : r.wall_work                       ? 3.0f
                                                            : 6.0f;
    e.width = std::clamp(width, 2.0f, 40.0f);
    out.push_back(e);
  }
  const auto rank = [&](const PlanEntry& e) {
    const PhaseRow& r = rows[e.row];
    // false sorts before true, so walls come first, then other items, each with wall work after
    // the rest and lower phases before higher. Later entries are painted on top, so openings cover
    // their walls.
    return std::tuple(r.item.kind != gebaeude::Kind::wall, r.wall_work, r.phase);
  };
  // The stable sort keeps entries of equal rank in row order, so the same input gives the same
  // drawing.
  std::stable_sort(
      out.begin(), out.end(), [&](const PlanEntry& a, const PlanEntry& b) { return rank(a) < rank(b); });
  return out;
}

std::vector<OutputFile> write_phase_outputs(const PhaseComparison& comparison, const projekt::Book& model) {
  std::vector<OutputFile> files;
  files.push_back({"Phasen.csv", phase_csv(comparison, model)});
  files.push_back(
      {"Hinweise.txt",
       "Bestand = eingefrorene Ausgangsmengen. Ziel = Bestand minus Rückbau plus Neubau. Wandvolumen auf "
       "der Wandachse, ohne Eckkorrektur. Rechteckige Öffnungen werden abgezogen. Durchbruch und "
       "Schließung weisen nur die jeweilige Differenz in unveränderten Wänden aus. Die farbige Linie "
       "zeigt die ganze Öffnung. Geänderte Wände gelten als vollständiger Ersatz. Enthalten sind Wände, "
       "Öffnungen, Leuchten und Luftauslässe. SVG ist eine Übersicht ohne Druckmaßstab."});
  // Three drawings per storey follow the two text files, so 2 storeys give 8 files; without
  // storeys the two text files remain.
  for (std::size_t storey = 0; storey < comparison.storeys; ++storey)
    for (std::uint8_t phase = 0; phase < 3; ++phase) {
      char name[32];
      // The storey index counts from 0 and is padded to two digits, as in "00-", so names sort in
      // storey order up to index 99.
      std::snprintf(name, sizeof name, "%02zu-", storey);
      files.push_back(
          {name + std::string(phase_name(phase)) + ".svg", phase_svg(comparison, model, storey, phase)});
    }
  return files;
}

}  // namespace ortval::phasen

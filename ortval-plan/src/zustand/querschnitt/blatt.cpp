/*
 * Composes the building section and the details it refers to as one SVG sheet and saves it.
 * write_section_svg cuts the plan along the section line, draws the picture, collects the
 * references and places one detail drawing per reference in two columns below. It first writes the
 * texts for a project without a house and swaps two of them at the end if there is one.
 * save_building_section runs it, asks for a path and reports the outcome in the status line.
 */
#include "ortval-plan/src/zustand/querschnitt/blatt.hpp"

#include <algorithm>
#include <cstdio>

#include "Grundlage/svg/document.hpp"
#include "Grundlage/text/utf8.hpp"
#include "Grundlage/text/xml.hpp"
#include "ortval-plan/src/daten/gebaeude/names.hpp"
#include "ortval-plan/src/dienste/dateien/atomic.hpp"
#include "ortval-plan/src/modell/detail/ablage/ablage.hpp"
#include "ortval-plan/src/modell/detail/ui/base_drawing.hpp"
#include "ortval-plan/src/modell/detail/ui/wall_drawing.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/elevation.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/schnittbild/bauteilschnitt.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/querschnitt/basis.hpp"

namespace ortval::querschnitt {
namespace {

using schnittbild::DetailKind;

// Indexed with the value of DetailKind, so the order here must follow the enum.
constexpr const char* kind_names[] = {"Fensterbank", "Laibung", "Sturz", "Sockel", "Deckenrand"};

// The sheet's coordinate line keeps the decimal point of the drawing's own numbers.
std::string two_decimals(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  return buf;
}
std::string two_digits(std::uint32_t v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02u", v);
  return buf;
}

// Leaves the string as it is when the text is not found.
void replace_first(std::string& s, std::string_view from, std::string_view to) {
  if (const auto at = s.find(from); at != std::string::npos) s.replace(at, from.size(), to);
}

bool has_wall_piece(const kontrolle::SectionCut& cut) {
  return !cut.walls.empty();
}

}  // namespace

// References come from two sources: first the markers in the picture, in their order, then the
// free junctions of the cut that no marker names.
std::vector<DetailReference> sheet_detail_references(const gebaeude::Items& items, const projekt::Book& model,
                                                     const kontrolle::SectionCut& cut,
                                                     const schnittbild::SectionPicture& picture) {
  std::vector<DetailReference> refs;
  for (const schnittbild::MarkerSpot& m : picture.markers) {
    const DetailReference r{m.id, m.kind};
    // The reference is compared rather than the id alone, and an item without a basis is left out
    // because its detail could not be drawn.
    if (std::ranges::find(refs, r) == refs.end() && detail_basis_of_item(items, model, m.id))
      refs.push_back(r);
  }
  // Decides what a wall junction shows: the slab edge when the active storey is not the first one,
  // the base otherwise and without a house.
  const bool upper = model.house && std::size_t(model.house->active) != 0;
  for (const detail::Basis& b :
       collect_free_detail_bases(items, model, distinct_cut_ids(cut), std::nullopt)) {
    // Here the id alone decides: a component that a marker already shows, in whatever kind, gets
    // no further reference.
    if (std::ranges::any_of(refs, [&](const DetailReference& r) { return r.id == b.id; })) continue;
    const DetailKind kind = b.id != b.wall ? DetailKind::sill
                            : upper        ? DetailKind::slab_edge
                                           : DetailKind::base;
    refs.push_back({b.id, kind});
  }
  return refs;
}

grundlage::Result<std::string> write_section_svg(const app::Document& state) {
  const projekt::Book& model = state.model;
  const gebaeude::Items& items = state.items;
  const gebaeude::Axis line = model.section ? *model.section : default_section_line(items);
  const kontrolle::SectionCut cut = kontrolle::compute_section_cut(items, line.a, line.b);
  bool meets_wall = has_wall_piece(cut);
  // The active plan may miss the line while another storey is hit, so the sheet is refused only
  // when no storey of the house has a wall on it.
  if (!meets_wall && model.house) {
    const gebaeude::House& house = *model.house;
    for (std::size_t i = 0; i < house.levels.size() && !meets_wall; ++i) {
      // A storey without a stored plan has no walls; it is no reason to stop.
      meets_wall = has_wall_piece(
          kontrolle::compute_section_cut(*gebaeude::storey_items_of(house, items, i), line.a, line.b));
    }
  }
  if (!meets_wall) return grundlage::fail("Die Schnittlinie trifft keine Wand.");

  const schnittbild::SectionPicture picture =
      schnittbild::draw_building_section(items, model, cut, std::nullopt);
  const std::vector<DetailReference> refs = sheet_detail_references(items, model, cut, picture);
  if (refs.size() > max_sheet_details)
    return grundlage::fail(
        "Bitte für die Ausgabe einen kürzeren Schnitt mit maximal 60 Detailverweisen wählen.");

  // The head takes 675 units and each started row of two details 395. Three references need two
  // rows: 675 + 395 * 2 = 1465 units, and 1465 * 1600 / 1060 gives 2211 pixels, rounded down,
  // which keeps the proportions of the 1060 unit width.
  const long long view_height = 675 + 395 * static_cast<long long>((refs.size() + 1) / 2);
  const long long height = view_height * 1600 / 1060;
  std::string svg;
  svg.reserve(64 * 1024);
  const std::string root = "width=\"1600\" height=\"" + std::to_string(height) + "\" viewBox=\"0 0 1060 " +
                           std::to_string(view_height) +
                           "\" font-family=\"Inter,Segoe UI,sans-serif\" fill=\"#132336\"";
  svg += "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>";
  // The end of this heading is searched for literally further down when there is a house; change
  // the wording or the spacing in both places together.
  svg +=
      "<text x=\"30\" y=\"34\" font-weight=\"600\" font-size=\"17\">ORTVAL   /   CAD Vela     ·     Schnitt "
      "A–A     "
      "/     EG</text>";
  // The title is shortened before it is escaped, so the cut cannot fall inside an XML entity.
  svg += "<text x=\"1030\" y=\"34\" text-anchor=\"end\" font-size=\"15\">" +
         grundlage::text::escape_xml_text(grundlage::text::prefix_code_points(state.project_title, 40)) +
         "</text>";
  svg += "<path d=\"M30 50H1030M30 590H1030\" stroke=\"#bfd3da\"/>";
  svg += "<g transform=\"translate(30 60)\">" + detail_ui::write_svg_lines(picture.items) + "</g>";
  svg += "<text x=\"30\" y=\"614\" font-size=\"13\">A (" + two_decimals(line.a.x) + " / " +
         two_decimals(line.a.y) + ")  →  A (" + two_decimals(line.b.x) + " / " + two_decimals(line.b.y) +
         ") m    ·    Modellstand und Vorlagen</text>";
  svg +=
      "<text x=\"1030\" y=\"614\" text-anchor=\"end\" font-size=\"13\">Boden und Decke schematisch    ·    "
      "Entwurf "
      "ohne festen Maßstab</text>";

  for (std::size_t i = 0; i < refs.size(); ++i) {
    const DetailReference& r = refs[i];
    std::optional<detail::Basis> basis = detail_basis_of_item(items, model, r.id);
    if (!basis) continue;  // every reference was taken with a basis
    const bool wall_detail = basis->id == basis->wall;
    const bool window_kind = std::uint8_t(r.kind) <= 2;
    // "Modellstand" needs a wall entry in the model and, for the three window kinds, an entry for
    // the window too; otherwise the caption says "Vorlage".
    const bool stored = model.walls.contains(basis->wall) && (!window_kind || model.windows.contains(r.id));
    // Even indices go left, odd ones right. Index 3 lands at x 540, y 646 + 395 = 1041.
    const long long x = i % 2 == 0 ? 30 : 540, y = 646 + 395 * static_cast<long long>(i / 2);
    svg += "<g transform=\"translate(" + std::to_string(x) + " " + std::to_string(y) + ")\">";
    svg += "<path d=\"M0 0H490\" stroke=\"#bfd3da\"/>";
    // The number after "D" is the kind's value plus one, so value 0 reads "D 01    Fensterbank".
    svg += "<text x=\"0\" y=\"24\" font-size=\"13\" fill=\"#00788c\" font-weight=\"600\">" +
           std::string(wall_detail ? "W-" : "F-") + two_digits(r.id) + "    /    D " +
           two_digits(std::uint32_t(r.kind) + 1) + "    " + kind_names[std::size_t(r.kind)] + "     ·     " +
           (stored ? "Modellstand" : "Vorlage") + "</text>";
    // The floor height goes into the local basis before drawing: the elevation of the storey that
    // holds the item, or of the active one if none is found, times 1000. An elevation of 2.8
    // becomes 2800.
    if (model.house) {
      const std::size_t storey = detail::detail_storey(model, r.id).value_or(model.house->active);
      basis->ff = float(bezug::storey_elevation(*model.house, storey) * 1000);
    }
    const detail::Spec spec = detail::lookup_detail_record(model, *basis);
    detail_ui::DetailPicture drawing;
    if (window_kind)
      detail_ui::draw_wall_detail(drawing, std::uint8_t(r.kind), spec, *basis);
    else
      detail_ui::draw_base_detail(drawing, std::uint8_t(r.kind), spec, *basis);
    // At scale 0.49 a drawing 1000 units wide fills the 490 units of its column, below the
    // caption.
    svg +=
        "<g transform=\"translate(0 40) scale(0.49)\">" + detail_ui::write_svg_lines(drawing.items) + "</g>";
    svg += "</g>";
  }
  svg = grundlage::svg::document(root, svg);
  if (model.house) {
    const gebaeude::House& house = *model.house;
    // The heading stands before the project title in the text, so the first match is the heading
    // itself.
    replace_first(svg,
                  "A–A     /     EG",
                  "A–A     /     Details " + gebaeude::datum_storey_name(house.datum, house.active));
    replace_first(
        svg, "Boden und Decke schematisch", std::to_string(house.levels.size()) + " Geschosse mit Platten");
  }
  return svg;
}

void save_building_section(app::EditorState& state, const SaveFileDialog& save_dialog) {
  constexpr std::uint8_t information = 0, error = 1;
  // The sheet is built before the dialog opens, so a section that cannot be drawn is reported
  // without asking for a path.
  auto svg = write_section_svg(state.document);
  if (!svg) {
    app::show_status_notice(state, svg.error().text, error);
    return;
  }
  const auto path = save_dialog("Gebäudeschnitt", "svg", state.document.project_title + " - Schnitt A-A.svg");
  // A cancelled dialog ends without a notice.
  if (!path) return;
  if (auto written = dateien::write_file_atomically(*path, *svg); !written) {
    app::show_status_notice(state, written.error().text, error);
    return;
  }
  app::show_status_notice(state, "Schnitt und verknüpfte Details gespeichert · " + *path, information);
}

}  // namespace ortval::querschnitt

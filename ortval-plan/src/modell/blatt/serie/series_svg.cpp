/*
 * Builds the detail series as one SVG string, panel after panel, and wraps it in the document
 * element at the end. Each panel is a translated group with a frame, a heading, a drawing and a
 * footer; the detail_ui functions fill a DetailPicture, which is then written out as SVG lines.
 * Heading title and footer are the same on each panel, so they are prepared once before the loop.
 */
#include "ortval-plan/src/modell/blatt/serie/series_svg.hpp"

#include <charconv>

#include "Grundlage/svg/document.hpp"
#include "Grundlage/text/utf8.hpp"
#include "Grundlage/text/xml.hpp"
#include "ortval-plan/src/daten/detail/fields.hpp"
#include "ortval-plan/src/modell/detail/ui/base_drawing.hpp"
#include "ortval-plan/src/modell/detail/ui/picture.hpp"
#include "ortval-plan/src/modell/detail/ui/wall_drawing.hpp"
#include "ortval-plan/src/modell/detail/ui/work.hpp"

namespace ortval::detail_serie {
namespace {

// Indexed by kind, so the index must be held to 0 … 4 first.
constexpr const char* junction_numbers[] = {"01", "02", "03", "04", "05"};

std::string escaped(std::string_view text) {
  return grundlage::text::escape_xml_text(text);
}

// Shortest decimal form without exponent: 365, 17.5.
std::string number(float v) {
  // The largest float takes 39 digits in fixed notation and the smallest ones stay below 64
  // characters, so the buffer holds any finite value.
  char buf[64];
  auto end = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed).ptr;
  return std::string(buf, end);
}

}  // namespace

std::string component_label(const detail::Basis& basis) {
  return detail_ui::component_label(basis.id, basis.wall);
}

std::string write_detail_series_svg(std::string_view title, const detail::Basis& basis,
                                    const detail::Spec& spec, std::string_view source,
                                    std::span<const std::uint8_t> kinds) {
  // 840 per panel, so three kinds give 2520.
  const std::string height = std::to_string(840 * kinds.size());
  std::string out = "<rect width=\"100%\" height=\"100%\" fill=\"#eef2f5\"/>";
  // Cut to 26 code points before escaping; the other way round the cut could fall inside an
  // entity.
  const std::string heading_title = escaped(grundlage::text::prefix_code_points(title, 26));
  // The thickness over all four layers: 15 + 20 + 175 + 160 gives 370 mm.
  const float thickness = spec.inside + spec.outside + spec.core + spec.insulation;
  const std::string footer = "Wand " + detail_ui::two_digits(basis.wall) + "   ·   " + number(thickness) +
                             " mm   ·   " + std::string(detail::core_material_text(spec)) + " " +
                             number(spec.core) + " / " + std::string(detail::insulation_material_name(spec)) +
                             " " + number(spec.insulation) + " / Putz " + number(spec.outside) + " + " +
                             number(spec.inside);
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    // A kind above 4 is drawn as 4, which keeps the lookup in junction_numbers in range.
    const std::uint8_t kind = kinds[i] < 5 ? kinds[i] : 4;
    // Panel 0 starts at y 25 and panel 1 at 865; the frame is 790 high, so 50 units stay between
    // two panels.
    out += "<g transform=\"translate(30 " + std::to_string(25 + 840 * i) + ")\">";
    out += "<rect width=\"1060\" height=\"790\" fill=\"white\"/>";
    out +=
        "<text x=\"30\" y=\"36\" fill=\"#00788c\" font-size=\"16\" font-weight=\"600\">ORTVAL  /  CAD Vela   "
        " ·    " +
        component_label(basis) + "   /   " + junction_numbers[kind] + "   ·   " +
        std::string(detail_ui::junction_name(kind)) + "</text>";
    out += "<text x=\"1030\" y=\"36\" fill=\"#132336\" text-anchor=\"end\" font-size=\"15\">" +
           heading_title + "   ·   " + escaped(source) + "</text>";
    out += "<path d=\"M30 54H1030M30 730H1030\" stroke=\"#bfd3da\"/>";
    detail_ui::DetailPicture picture;
    if (kind <= 2)
      detail_ui::draw_wall_detail(picture, kind, spec, basis);
    else
      detail_ui::draw_base_detail(picture, kind, spec, basis);
    out += "<g transform=\"translate(30 62)\">";
    // The document carries no line breaks between elements; those that end each drawing element go.
    for (const std::string elements = detail_ui::write_svg_lines(picture.items); const char c : elements)
      if (c != '\n' || out.empty() || out.back() != '>') out += c;
    out += "</g>";
    out += "<text x=\"30\" y=\"766\" font-size=\"14\" fill=\"#244156\">" + footer + "</text>";
    out +=
        "<text x=\"1030\" y=\"766\" text-anchor=\"end\" font-size=\"13\" fill=\"#56697a\">Entwurfsstudie   · "
        "  "
        "Maße in mm   ·   ohne festen Maßstab</text>";
    out += "</g>";
  }
  return grundlage::svg::document("width=\"1120\" height=\"" + height + "\" viewBox=\"0 0 1120 " + height +
                                      "\" font-family=\"Inter,Segoe UI,sans-serif\"",
                                  out);
}

std::string detail_series_file_name(std::string_view project, const detail::Basis& basis) {
  return std::string(project) + " - " + component_label(basis) + " - Anschlüsse.svg";
}

}  // namespace ortval::detail_serie

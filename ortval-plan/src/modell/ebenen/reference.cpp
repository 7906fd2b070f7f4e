/*
 * Reads and edits the names, ground index and reference planes in a StoreyInputs datum and builds
 * the German texts shown for them. Names are kept sparsely: a storey without a name of its own has
 * no map entry, and its label then comes from datum_storey_name. The texts follow each edit of the
 * datum at once, while stored_plane_text reads the house and so shows the stored height.
 */
#include "ortval-plan/src/modell/ebenen/reference.hpp"

#include "Grundlage/text/utf8.hpp"
#include "ortval-plan/src/daten/gebaeude/names.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/elevation.hpp"

namespace ortval::ebenen {

std::string storey_name_field(const StoreyInputs& in, std::size_t n) {
  auto it = in.datum.names.find(n);
  return it == in.datum.names.end() ? std::string() : it->second;
}

void set_storey_name(StoreyInputs& in, std::size_t n, const std::string& text) {
  if (text.empty()) {
    in.datum.names.erase(n);
    return;
  }
  // The cut counts code points, not bytes, so an "ü" stored in two bytes takes one of the 24
  // places and is not split.
  in.datum.names[n] = std::string(grundlage::text::prefix_code_points(text, 24));
}

std::string ground_storey_text(const StoreyInputs& in, std::size_t n) {
  return n == in.datum.ground ? "Das ist das Erdgeschoss" : "Diese Ebene als EG festlegen";
}

void set_ground_storey(StoreyInputs& in, std::size_t n) {
  in.datum.ground = n;
}

std::string plane_anchor_caption(const StoreyInputs& in, const gebaeude::Plane& plane, std::size_t storeys) {
  if (plane.anchor && *plane.anchor < storeys) return gebaeude::datum_storey_name(in.datum, *plane.anchor);
  return "Projekt";
}

std::vector<std::string> plane_anchor_choices(const StoreyInputs& in, std::size_t storeys) {
  std::vector<std::string> out{"Projektnull"};
  for (std::size_t n = 0; n < storeys; ++n) out.push_back(gebaeude::datum_storey_name(in.datum, n));
  return out;
}

std::optional<std::string> stored_plane_text(const House& house, std::size_t position) {
  if (position >= house.datum.planes.size()) return std::nullopt;
  return "Im Modell   " + bezug::format_level_m(plane_model_height(house, house.datum.planes[position]));
}

void add_reference_plane(StoreyInputs& in, std::size_t current_storey) {
  in.datum.planes.push_back({next_plane_label(in.datum.planes), current_storey, 0.0});
}

void remove_reference_plane(StoreyInputs& in, std::size_t position) {
  // A position past the list is ignored; erasing there would be undefined behaviour.
  if (position < in.datum.planes.size())
    in.datum.planes.erase(in.datum.planes.begin() + static_cast<std::ptrdiff_t>(position));
}

}  // namespace ortval::ebenen

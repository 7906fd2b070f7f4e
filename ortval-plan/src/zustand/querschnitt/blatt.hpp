#pragma once
// The section sheet: a header, the section drawing and up to 60 construction details it refers to, two per
// row, as one SVG text; and its save through the host's save dialog and the atomic writer.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/modell/schnitt/linie/line_cut.hpp"
#include "ortval-plan/src/modell/schnittbild/bild.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

namespace ortval::querschnitt {

inline constexpr std::size_t max_sheet_details = 60;

// A detail the sheet shows: the component and the junction kind (as the section's markers number them).
struct DetailReference {
  std::uint32_t id{};
  schnittbild::DetailKind kind{};
  friend bool operator==(const DetailReference&, const DetailReference&) = default;
};

// The marker pairs with a detail basis in marker order, then the section's other free junctions: a wall's
// base (slab edge above storey 0 of a building), a window's sill.
std::vector<DetailReference> sheet_detail_references(const gebaeude::Items& items, const projekt::Book& model,
                                                     const kontrolle::SectionCut& cut,
                                                     const schnittbild::SectionPicture& picture);

// The whole sheet, or "Die Schnittlinie trifft keine Wand." / the 60-details message.
grundlage::Result<std::string> write_section_svg(const app::Document& state);

// The host's modal save dialog: filter name, extension, proposed file name; none when cancelled.
using SaveFileDialog = std::function<std::optional<std::string>(
    std::string_view filter, std::string_view extension, std::string_view name)>;

// Asks for the file and writes the sheet; every outcome but a cancel lands in the status line.
void save_building_section(app::EditorState& state, const SaveFileDialog& save_dialog);

}  // namespace ortval::querschnitt

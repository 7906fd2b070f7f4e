#pragma once
// One wall of an outside reference model taken into the active storey with the doors and windows that fill
// its openings, refused whenever the outside data is not unambiguous, and recorded as one link so that a
// later adoption of the same wall reuses its local ids.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/referenzen/modell/reference_model.hpp"
#include "ortval-plan/src/daten/referenzen/references.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"

namespace ortval::referenzen {

struct WallMark {
  std::string key;     // the wall's element key in the source model
  std::size_t slot{};  // 0 = A, 1 = B
  bool keep_local{};
};

// What the reference window holds for the adoption.
struct AdoptionInput {
  const projekt::Book* own_model{};  // none: the window holds no own model
  gebaeude::Items items;             // the active storey's list
  References references;
  std::array<const ReferenceModel*, 2> models{};
};

struct AdoptionResult {
  gebaeude::Items items;
  std::vector<Imported> links;
  std::vector<std::string> notes;  // the summary first
  std::uint32_t wall_id{};
  bool changed{};  // some local item differs from the source
};

struct WallBox {
  std::array<double, 2> direction{};  // plan orientation
  std::array<double, 2> centre{};     // IFC orientation, project coordinates
  double base{}, length{}, thickness{}, height{};
};

grundlage::Result<WallBox> wall_box_in_project(const ReferenceElement& element, const Alignment& alignment);
grundlage::Result<AdoptionResult> adopt_marked_wall(const AdoptionInput& input, const WallMark& mark);

bool parallel_wall_exists(const gebaeude::Items& items, const gebaeude::Item& wall);
bool items_equal(const gebaeude::Item& a, const gebaeude::Item& b);
// True when the opening already failed with the same message before the adoption, so the adoption is not
// to blame for it.
bool opening_check_predates(const gebaeude::Items& before, const projekt::Book& model,
                            const gebaeude::Item& item, const std::string& message);
// "10000 × 240 × 2500" for walls, "1010 × 2135 mm · UK 0" for doors and windows.
std::string item_text(const gebaeude::Item& item);
bool link_outdated(const ReferenceElement& wall, const std::string& storey_key, const Imported& link);
void drop_links_of_wall(std::vector<Imported>& links, const std::string& wall_key);
// The list may be replaced by the bindings' propagation.
grundlage::Result<void> reapply_dimension_bindings(const gebaeude::Items& active, const projekt::Book& model,
                                                   gebaeude::Items& changed);

}  // namespace ortval::referenzen

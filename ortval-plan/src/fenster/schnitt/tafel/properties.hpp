#pragma once
// The section screen's properties panel: where the section line runs, the parts it cuts with their order
// state, and the heights of one cut part, tried against the dependent geometry before they are applied.
// Applying and opening a junction are the editor's: the panel raises requests.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/fenster/detail/auftrag/tafel/panel.hpp"
#include "ortval-plan/src/daten/detail/spec.hpp"
#include "ortval-plan/src/daten/gebaeude/house.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"

namespace ortval::schnitt {

using gebaeude::Item;
using gebaeude::Items;

// Start and end in metres.
struct SectionLine {
  double x1{}, y1{}, x2{}, y2{};
  friend bool operator==(const SectionLine&, const SectionLine&) = default;
};

struct SectionPanelState {
  std::optional<SectionLine> line;        // set by the section view
  std::optional<SectionLine> remembered;  // the last line, kept while none is set
  bool enlarged{};                        // the line editor fills the central area
  bool part_selected{};
  std::optional<std::uint32_t> selected;
  std::optional<Item> edit;  // a copy of the selected part being edited
};

struct SectionPanelRequests {
  bool toggle_enlarged{};
  std::optional<Items> apply_heights;  // the tried item list, to go in through the commit path
  std::optional<std::uint32_t> open_junction;
};

// Horizontal through the middle of the storey's walls, 1 m beyond both ends; 0…12 × 0…8 m without walls.
SectionLine default_section_line(const Items& items);
// The section view's line, else the remembered one, else the default line; a typed change goes to `line`.
SectionLine shown_section_line(const SectionPanelState& state, const Items& items);

// The ids of the walls and openings the line cuts, each once, in the order the cut meets them.
std::vector<std::uint32_t> cut_part_ids(const Items& items, const SectionLine& line);

// "Fenster  03".
std::string cut_part_label(const Item& item);
struct CutPartStatus {
  std::string text;
  bool accent{};  // the part has a proposal
};
// "Prüfen" for a current proposal without message, "Rückfrage" for any other proposal, "KI arbeitet",
// "Vorgemerkt", else "Wand 03" for an opening or "175 mm" for a wall.
CutPartStatus cut_part_status(const Item& item, const detail_auftrag::DetailOrderQueue& queue,
                              const std::function<bool(std::uint32_t)>& proposal_is_current);

// Core material names by the construction's core kind (none, 0…4), and insulation names.
std::string_view core_material_name(std::optional<int> core, bool concrete_when_unknown);
std::string_view insulation_name(bool wood_fibre);

// A click on a cut part: the previous edit is dropped and the part is copied from `shown` (the proposal's
// list while one is shown, else the active list); nothing is selected when it is not there.
void select_cut_part(SectionPanelState& state, std::uint32_t id, const Items& shown);

// The edit tried on the active list; the rejection's message on failure.
grundlage::Result<Items> try_part_heights(const Items& items, const Item& edit);
// "Oberkante   +2,10 über Fertigfußboden" for an unchanged door or window, none otherwise.
std::optional<std::string> head_height_line(const Item& edit, const Item& stored);

// "Mauerwerk 175 mm   ·   Mineralwolle 160 mm": core and insulation of a stored detail.
std::string stored_detail_line(const detail::Spec& spec);

// The heading "Schnittführung" with the enlarge toggle ("Größer" while small, "Zurück" while enlarged).
void section_line_heading(const SectionPanelState& state, SectionPanelRequests& requests);
// The heading "Geschnittene Bauteile" with the number of cut parts.
void cut_parts_heading(const std::vector<std::uint32_t>& cut);
// The cut part's field grid bound to the edit buffer: "Brüstung", then "Breite" (doors and windows, changed
// about the centre) or "Dicke" (walls), and "Höhe".
void section_part_fields(Item& edit);
// "Höhen anwenden", enabled only while the trial succeeded, and "Zurücksetzen", which takes the stored
// item's values into the edit again.
void section_part_apply_row(Item& edit, const Item& stored, const grundlage::Result<Items>& trial,
                            SectionPanelRequests& requests);

void show_section_properties(SectionPanelState& state, const gebaeude::Model& model, const Items& items,
                             const Items& shown,
                             const detail_auftrag::DetailOrderQueue& queue,
                             const std::function<bool(std::uint32_t)>& proposal_is_current,
                             SectionPanelRequests& requests);

}  // namespace ortval::schnitt

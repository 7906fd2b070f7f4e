#pragma once
// The pieces of the section screen's properties panel: the cut part rows with their order state, the
// heights of one cut part tried against the dependent geometry, its stored build-up, and the headings.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/detail/spec.hpp"
#include "ortval-plan/src/daten/gebaeude/house.hpp"
#include "ortval-plan/src/fenster/tafeln/detail/auftrag/tafel/panel.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"
#include "ortval-plan/src/zustand/schnitt/ui/zustand/zustand.hpp"

namespace ortval::detail {

using gebaeude::Item;
using gebaeude::Items;

// A length of the section screens with two decimals and a decimal comma: "3,26 m".
std::string format_length_text(double metres);

// "Fenster  03".
std::string cut_part_label(const Item& item);
struct CutPartStatus {
  std::string text;
  bool accent{};  // the part has a proposal
};
// "Prüfen" for a proposal without message that still matches the model, "Rückfrage" for any other
// proposal, "KI arbeitet", "Vorgemerkt", else "Wand 03" for an opening or "175 mm" for a wall.
CutPartStatus cut_part_status(const Item& item, const detail::auftrag::DetailOrderQueue& queue);
// One full-width row of 34 points: icon, label and status, teal while selected; true on a click.
bool cut_part_row(const Item& item, bool selected, const CutPartStatus& status);

// The edit tried on the active list; the rejection's message on failure.
grundlage::Result<Items> try_part_heights(const Items& items, const Item& edit);
// "Oberkante   +2,10 m über Fertigfußboden" for an unchanged door or window, none otherwise.
std::optional<std::string> head_height_line(const Item& edit, const Item& stored);

// "Mauerwerk 175 mm   ·   Mineralwolle 160 mm": core and insulation of a stored detail.
std::string stored_detail_line(const detail::Spec& spec);

// The collapsible group "Schnittführung" with the line editor's enlarge toggle at the row's end; true while
// the group is open.
bool section_line_heading(schnitt_ui::SectionViewState& view);
// The collapsible group "Geschnittene Bauteile" with the number of cut parts at the row's end; true while
// the group is open.
bool cut_parts_heading(const std::vector<std::uint32_t>& cut);

enum class PartHeightsClick : std::uint8_t { none, apply, reset };
// "Höhen anwenden", enabled only while the trial succeeded, and "Zurücksetzen".
PartHeightsClick section_part_apply_row(const grundlage::Result<Items>& trial);

}  // namespace ortval::detail

#pragma once
// A control distance of a capture project tied to a building part of the plan: the measure's detail with its
// checks, the observation built for it, and the field-book change as one model change.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/aufmass/observation.hpp"
#include "ortval-plan/src/daten/gebaeude/item.hpp"
#include "ortval-plan/src/daten/projekt/book_fwd.hpp"
#include "ortval-plan/src/fenster/tafeln/aufnahme/dialog/capture_dialog.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

namespace ortval::aufnahme {

// "Wand", "Linie", "Kreis", "Tür", "Fenster", "Maß", "Leuchte", "Luftauslass".
std::string item_kind_label(gebaeude::Kind kind);
// Blanks and leading "#" dropped, then digits with an optional "+", at most 4,294,967,295.
std::optional<std::uint32_t> parse_item_number(std::string_view input);
// The storey whose list holds the number; the active storey when none does; 0 without a house.
std::size_t storey_of_item(const app::EditorState& editor, std::uint32_t number);
// The id of the observation linked to this measure of the capture project (any revision).
std::optional<std::string> find_linked_observation(
    const std::vector<aufmass::SurveyObservation>& observations, const Manifest& manifest,
    const Measure& measure);
// The observations with the measure's observation appended; works on the list it is given.
grundlage::Result<std::vector<aufmass::SurveyObservation>> observation_from_capture_measure(
    std::vector<aufmass::SurveyObservation> observations, const app::EditorState& editor,
    const Manifest& manifest, const Measure& measure, std::uint32_t number);
grundlage::Result<void> add_measure_to_field_book(const CaptureDialogState& dialog, app::EditorState& editor,
                                                  std::size_t measure_index, std::uint32_t number);

struct PendingAssignment {
  std::size_t row{};
  std::uint32_t number{};
};
void show_measure_detail(CaptureDialogState& dialog, const app::EditorState& editor, const Manifest& manifest,
                         const Study* project, std::optional<PendingAssignment>& pending);

}  // namespace ortval::aufnahme

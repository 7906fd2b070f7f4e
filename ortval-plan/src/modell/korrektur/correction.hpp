#pragma once
// Project targets for openings (rough door width, window sill above the finished floor): the summary of
// the whole building against a target, and the correction of one opening to a chosen value as a proposal
// that is adopted as one step. Nothing is changed here.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"

namespace ortval::korrektur {

// Millimetres of a length in metres: six decimals, trailing zeros and point dropped, decimal comma
// (0.0625 → "62,5", 0.9 → "900").
std::string format_mm_text(double metres);

// "90 cm": millimetres in the display unit (0 mm, 1 cm, larger m) with at most four decimals.
std::string format_length_unit(std::uint64_t unit, double mm);

// The note of the project target check that a correction starts from: storey position and local id.
struct OpeningHint {
  std::size_t storey{};
  std::uint32_t id{};
  std::string text;
};

struct CorrectionProposal {
  projekt::Book model;
  gebaeude::Items items;  // the new working list of the active storey
  std::string summary;
};

// `value_mm` is the chosen rough width of a door or sill of a window, 1 … 5000.
grundlage::Result<CorrectionProposal> correct_opening(const gebaeude::Items& working,
                                                      const projekt::Book& model, const OpeningHint& hint,
                                                      std::uint32_t value_mm);

// A copy of the list as a new shared storey list.
std::shared_ptr<const gebaeude::Doc> share_item_list(const gebaeude::Items& items);

// The target summary of one section: target 0 doors, 1 windows; language 0 German, 1 Italian.
struct TargetSummary {
  std::string heading;
  std::string counts;              // "4 Bauteile · 1 darunter · 1 am Zielwert", or the not-checkable text
  std::vector<std::string> lines;  // the first three components below the target
  std::size_t below = 0;
  bool checkable = false;
};
// The goals come from `targets` (door_mm, sill_mm), so a form can show values not yet stored.
TargetSummary opening_target_summary(const gebaeude::Items& working, const projekt::Book& model,
                                     const ausgabe::Meta& targets, std::uint64_t unit, int target,
                                     int language);

// Target hints the project check finds: every door below `door_mm`, every window below `sill_mm`.
std::vector<OpeningHint> opening_target_hints(const gebaeude::Items& working, const projekt::Book& model);

}  // namespace ortval::korrektur

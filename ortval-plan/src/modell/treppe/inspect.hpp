#pragma once
// What the stair inspector and the stair side panel do to and read from a design: the edits of its number
// fields and buttons, the warning, the log card lines and the review against the model.
#include <optional>
#include <string>
#include <vector>

#include "ortval-plan/src/modell/treppe/design.hpp"

namespace ortval::treppe {

// Rises within 3 … 48; covered follows down to rises − 2.
void set_stair_rises(stufen::Stair& stair, std::uint64_t rises);
void clamp_covered(stufen::Stair& stair);

// The end moves along the run so that the run is `length` long; the start stays.
void set_run_length(stufen::Stair& stair, double length);
void reverse_run(stufen::Stair& stair);
// The end moves with the start: length and direction stay.
void move_run_start(stufen::Stair& stair, gebaeude::Pt start);

// "4,080 m × 1,120 m": opening length and width.
std::string opening_size_text(const stufen::Stair& stair);

// The one red warning of the inspector, if any.
std::optional<std::string> inspector_warning(const gebaeude::House& house, const StairDesign& design);

// Title, then one line per stair present, then "Treppe entfernt." without an adopted stair, then the
// question when there is one.
std::vector<std::string> stair_log_card_lines(const stufen::Log& entry);

// The newest log entry of the storey (the original's lower, else the applied one's).
const stufen::Log* last_stair_log_entry(const gebaeude::House& house, std::size_t storey);

// The review section of the side panel, shown while the design is not unchanged.
struct StairReview {
  std::string heading;  // "Treppe entfernen", "KI-Vorschlag prüfen" or "Änderung prüfen"
  std::vector<std::string> changes;
  std::string opening;                   // "Öffnung   0,000 → 4,570 m²"
  std::string concrete;                  // "Beton   … → … m³"
  std::optional<std::string> hand_note;  // the current stair differs from the open proposal
};
// The design's storey and the one above must exist.
StairReview review_stair_design(const gebaeude::House& house, const StairDesign& design);

// "Treppenlauf" heading's right side, "EG → 1. OG", and "Fertigboden   ±0,000 m → +2,900 m".
std::string stair_storeys_text(const gebaeude::House& house, std::size_t lower);
std::string stair_levels_text(const gebaeude::House& house, std::size_t lower);

// The section line A–A on the run axis, 2 m beyond both ends.
gebaeude::Axis section_along_run(const stufen::Stair& stair);

}  // namespace ortval::treppe

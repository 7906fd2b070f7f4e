#pragma once
// The detail assistant strip: a one-line panel that shows the running detail order, the drafts waiting
// for review, or the floor build-up variant that follows adopted heights.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "ortval-plan/src/daten/gebaeude/house.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"
#include "ortval-plan/src/zustand/editor/window_calls.hpp"

namespace ortval::ebenen::stempel {

// A running detail order as the strip names it.
struct RunningDetailOrder {
  std::string storey_label;  // of the storey that holds the element
  bool window = false;       // else a wall
  std::uint32_t number{};
  std::chrono::steady_clock::time_point started;
};

// "EG    ·    Fenster 07    ·    12 s".
std::string running_order_label(const RunningDetailOrder& order, std::chrono::steady_clock::time_point now);

// The storey whose floor build-up the variant names: the slab above the active storey, or the top
// storey's own.
std::size_t variant_storey(const gebaeude::House& house);

// Impact sound layer and screed in whole millimetres, each moved 5 mm (down above 95 mm, else up).
struct FloorVariant {
  long impact_mm{}, screed_mm{};
};
FloorVariant floor_variant(const gebaeude::Plate& plate);

// The variant text for the available width: the full line above 812 points, storey and part above 466,
// else nothing.
std::string variant_text(const gebaeude::House& house, float width);

// What the strip shows this frame; the order and the number of waiting drafts come from the editor.
struct DetailStripReadings {
  std::optional<RunningDetailOrder> running;
  std::size_t waiting{};
};
struct DetailStripRequests {
  bool back_to_plan = false;             // "Im Grundriss weiter"
  bool detail_review_requested = false;  // "Änderungen prüfen"
  bool parallel_requested = false;       // "Parallel ausarbeiten"
  bool manual_requested = false;         // "Manuell"
};
DetailStripRequests show_detail_assistant_strip(const gebaeude::House& house,
                                                const DetailStripReadings& readings);

}  // namespace ortval::ebenen::stempel

namespace ortval::ebenen::stempel {

// "Parallel ausarbeiten" orders the slab edge of the variant's storey on the adopted model, a refusal
// going to the status line; "Manuell" selects that storey's slab-edge wall for editing by hand.
void carry_out_variant_requests(app::EditorState& state, const app::WindowCalls& calls,
                                const DetailStripRequests& requests);

}  // namespace ortval::ebenen::stempel

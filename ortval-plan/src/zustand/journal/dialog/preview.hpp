#pragma once
// The change preview of a journal step: one line per changed build-up, window junction, storey, roof
// plate, cost rate and building body, read from the step alone. At most 512 lines and a closing notice.
#include <cstddef>
#include <string>
#include <vector>

#include "ortval-plan/src/daten/baukoerper/volumes.hpp"
#include "ortval-plan/src/daten/raeume/kosten/cost.hpp"
#include "ortval-plan/src/zustand/schritte/step.hpp"

namespace ortval::journal {

inline constexpr std::size_t max_preview_lines = 512;

struct PreviewEntry {
  std::string label;
  std::string text;
  friend bool operator==(const PreviewEntry&, const PreviewEntry&) = default;
};

std::vector<PreviewEntry> build_change_preview(const JournalStep& step);

// build_up: an entry of the walls map, else of the windows map.
std::string spec_caption(const detail::Spec& spec, bool build_up);
std::string rate_caption(const raeume::kosten::Rate& rate);
std::string building_body_caption(const baukoerper::Body& body);
std::string roof_plate_caption(const gebaeude::Plate& roof);
// Empty when n is not a storey of the frame.
std::string storey_caption(const House& frame, std::size_t n);

}  // namespace ortval::journal

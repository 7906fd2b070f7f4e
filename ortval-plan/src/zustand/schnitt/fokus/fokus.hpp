#pragma once
// The building section as the editor frame and the check runs ask for it every frame: the cut of the
// working items along the shown section line, kept while line and items stay the same, and the element
// of the section that the detail panels focus.
#include <cstddef>
#include <cstdint>
#include <optional>

#include "ortval-plan/src/modell/schnitt/linie/line_cut.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"
#include "ortval-plan/src/zustand/schnitt/ui/zustand/zustand.hpp"

namespace ortval::kontrolle {

struct SectionCache {
  gebaeude::Axis line;
  gebaeude::Items items;  // the working items the cut was made of
  SectionCut result;
};

// What the editor keeps beside its state for the section: the cache, the focused element and how often
// the line was cut.
struct SectionCheckState {
  std::optional<SectionCache> cache;
  bool focused = false;
  std::uint32_t focus_id{};
  std::size_t cuts = 0;
};

// The cut along the section view's pending line, else the project's, else the horizontal middle line of
// the walls; served from the cache when line and items equal the cached ones exactly.
SectionCut compute_building_section(const app::EditorState& state, const schnitt_ui::SectionViewState& view,
                                    SectionCheckState& section);

// Keeps the focused element while it is cut, else focuses the first cut window, else the first cut
// element, else nothing; the detail panel starts over and the selection becomes a copy of the focused
// item (from the open proposal while the editor shows it).
void focus_first_section_element(app::EditorState& state, const schnitt_ui::SectionViewState& view,
                                 SectionCheckState& section);

}  // namespace ortval::kontrolle

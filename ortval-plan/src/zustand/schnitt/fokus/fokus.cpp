/*
 * Cuts the building along the shown section line and picks from that cut the element the detail
 * panels focus. Focusing asks for the cut first, so both functions share and refill the one cache
 * entry. The choice is stored twice, as the project view's selection and as the section's own
 * focus id, which the next call reads back to keep the focus steady.
 */
#include "ortval-plan/src/zustand/schnitt/fokus/fokus.hpp"

#include <algorithm>

#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/querschnitt/basis.hpp"
#include "ortval-plan/src/zustand/schnitt/ui/logik/linie.hpp"

namespace ortval::kontrolle {
namespace {

// Exact, without tolerance: a line with its ends swapped counts as another line and is cut again.
bool same_line(const gebaeude::Axis& a, const gebaeude::Axis& b) {
  return a.a.x == b.a.x && a.a.y == b.a.y && a.b.x == b.b.x && a.b.y == b.b.y;
}

const gebaeude::Item* find_item(const gebaeude::Items& items, std::uint32_t id) {
  const auto it = std::ranges::find_if(items, [&](const gebaeude::Item& i) { return i.id == id; });
  return it == items.end() ? nullptr : &*it;
}

}  // namespace

SectionCut compute_building_section(const app::EditorState& state, const schnitt_ui::SectionViewState& view,
                                    SectionCheckState& section) {
  const gebaeude::Axis line = schnitt_ui::shown_section_line(state.document, view);
  if (section.cache && same_line(section.cache->line, line) &&
      std::ranges::equal(section.cache->items, state.document.items))
    return section.cache->result;
  // The entry keeps its own items beside the result, so a later edit of the document shows up as a
  // difference on the next call.
  section.cache =
      SectionCache{line, state.document.items, compute_section_cut(state.document.items, line.a, line.b)};
  ++section.cuts;
  return section.cache->result;
}

void focus_first_section_element(app::EditorState& state, const schnitt_ui::SectionViewState& view,
                                 SectionCheckState& section) {
  const std::vector<std::uint32_t> ids =
      querschnitt::distinct_cut_ids(compute_building_section(state, view, section));
  std::optional<std::uint32_t> chosen;
  if (section.focused && std::ranges::find(ids, section.focus_id) != ids.end()) chosen = section.focus_id;
  for (std::size_t k = 0; !chosen && k < ids.size(); ++k)
    if (const auto* it = find_item(state.document.items, ids[k]); it && it->kind == gebaeude::Kind::window)
      chosen = ids[k];
  if (!chosen && !ids.empty()) chosen = ids.front();

  state.project_view.detail_focus = app::DetailFocus{};
  state.project_view.selection = {};
  // The choice was made on the working items, but the copy comes from the shown ones; an id
  // missing there leaves the selection empty, which also clears the focus below.
  if (chosen)
    if (const gebaeude::Item* item = find_item(app::shown_items(state), *chosen)) {
      state.project_view.selection.item = item->id;
      state.project_view.selection.copy = *item;
    }
  section.focused = !state.project_view.selection.empty();
  section.focus_id = section.focused ? *state.project_view.selection.item : 0;
}

}  // namespace ortval::kontrolle

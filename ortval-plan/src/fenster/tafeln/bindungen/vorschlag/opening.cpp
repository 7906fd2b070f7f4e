/*
 * Works out the dimension binding that the bindings window starts with and puts that window into
 * its slot. `open_dimension_bindings` runs the whole path: it stops while `edit_open` reports
 * unfinished work or a window already exists, then tries a stored link of the selected item, the
 * sample-house example and finally a proposal computed from selection and plan. The first source
 * that yields a binding wins; it is measured against the plan and handed to the window. The other
 * functions only read the items and the state.
 */
#include "ortval-plan/src/fenster/tafeln/bindungen/vorschlag/opening.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <set>

#include "ortval-plan/src/fenster/bausatz/auswahl/auswahl.hpp"
#include "ortval-plan/src/fenster/tafeln/bindungen/fenster/window.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::bindungen {
namespace {

using bindungen::AnchorFeature;
using bindungen::PendingBinding;
using gebaeude::Item;
using gebaeude::Kind;

constexpr double example_tolerance = 1e-7;
constexpr double parallel_tolerance = 1e-7;
constexpr double same_axis_distance = 0.001;  // metres; a parallel element closer than this is on A's axis

// When an id occurs twice, the first item wins. The pointer refers into `items` itself, so it
// holds only as long as that list is not changed.
const Item* first_with_id(const app::Items& items, std::uint32_t id) {
  auto it = std::find_if(items.begin(), items.end(), [&](const Item& i) { return i.id == id; });
  return it == items.end() ? nullptr : &*it;
}

bool is_opening(const Item& i) {
  return i.kind == Kind::door || i.kind == Kind::window;
}
bool is_eligible(const Item& i) {
  return i.kind == Kind::wall || i.kind == Kind::line || is_opening(i);
}
bool is_stroke(const Item& i) {
  return i.kind == Kind::wall || i.kind == Kind::line;
}

AnchorFeature default_feature(const Item& i) {
  return is_opening(i) ? AnchorFeature::start : AnchorFeature::axis;
}

// Scales the vector from a to b to length 1: (1, 1) to (4, 5) has length 5 and gives (0.6, 0.8).
// The lower bound of 1e-7 prevents a division by zero, so an element whose ends coincide yields
// (0, 0).
gebaeude::Pt unit_direction(const Item& i) {
  const double dx = i.b.x - i.a.x, dy = i.b.y - i.a.y;
  const double length = std::max(std::hypot(dx, dy), 1e-7);
  return {dx / length, dy / length};
}

PendingBinding example_binding() {
  PendingBinding p;
  p.a_item = 7;
  p.b_item = 8;
  p.target = 1600;
  p.offset = -2000;
  p.mode = bindungen::BindingMode::fixed;
  return p;
}

}  // namespace

bool edit_open(const app::EditorState& s) {
  if (s.project_view.open_proposal || s.project_view.assistant_order || s.project_view.placement) return true;
  if (!s.project_view.selection.item || !s.project_view.selection.copy) return false;
  // A selected item that is gone from the plan counts as an open edit too, since its copy has
  // nothing left to match.
  const Item* stored = first_with_id(s.document.items, *s.project_view.selection.item);
  return !stored || !(*stored == *s.project_view.selection.copy);
}

bool has_binding_example(const app::Items& items) {
  const Item* w7 = first_with_id(items, 7);
  const Item* w8 = first_with_id(items, 8);
  return w7 && w7->kind == Kind::wall && std::hypot(w7->a.x - 8.0, w7->a.y - 3.25) <= example_tolerance &&
         w8 && w8->kind == Kind::wall && std::abs(w8->a.x) < example_tolerance &&
         std::abs(w8->b.x - 7.2) < example_tolerance;
}

PendingBinding default_binding_for_selection(const app::Items& items,
                                             const std::vector<std::uint32_t>& selected) {
  PendingBinding p;
  const Item* a = nullptr;
  for (std::uint32_t id : selected)
    if (const Item* i = first_with_id(items, id); i && is_eligible(*i)) {
      a = i;
      break;
    }
  if (!a) {
    auto it = std::find_if(items.begin(), items.end(), is_eligible);
    if (it == items.end()) return p;
    a = &*it;
  }
  p.a_item = a->id;
  p.a_feature = default_feature(*a);

  for (std::uint32_t id : selected) {
    // Without this skip a lone selected wall would be paired with itself here and never reach the
    // search for a parallel neighbour.
    if (id == a->id) continue;
    if (const Item* i = first_with_id(items, id); i && is_eligible(*i)) {
      p.b_item = i->id;
      p.b_feature = default_feature(*i);
      return p;
    }
  }
  if (is_opening(*a)) {  // the width between the two reveals
    p.b_item = a->id;
    p.b_feature = AnchorFeature::end;
    return p;
  }

  const gebaeude::Pt ua = unit_direction(*a);
  const Item* nearest = nullptr;
  double nearest_distance = 0;
  for (const Item& c : items) {
    if (!is_stroke(c) || c.id == a->id) continue;
    const gebaeude::Pt uc = unit_direction(c);
    // The cross product of two unit vectors is the sine of the angle between them, so strokes
    // drawn in the opposite direction pass as parallel as well.
    if (std::abs(ua.x * uc.y - ua.y * uc.x) >= parallel_tolerance) continue;
    // Perpendicular distance from c's start to the line through a: with a from (0, 0) to (4, 0)
    // and c starting at (1, 3), |1·3 − 0·1| = 3.
    const double d = std::abs(ua.x * (c.a.y - a->a.y) - ua.y * (c.a.x - a->a.x));
    if (d < same_axis_distance) continue;
    // The strict comparison keeps the earlier item of the plan when two lie equally far away.
    if (!nearest || d < nearest_distance) {
      nearest = &c;
      nearest_distance = d;
    }
  }
  if (nearest) {
    p.b_item = nearest->id;
    p.b_feature = AnchorFeature::axis;
    return p;
  }
  // No parallel element: the element's own length from start to end.
  p.a_feature = AnchorFeature::start;
  p.b_item = a->id;
  p.b_feature = AnchorFeature::end;
  p.offset = 550;
  return p;
}

PendingBinding binding_from_existing(const bindungen::Link& link, const app::Items& items) {
  return bindungen::pending_from_link(link, items);
}

void open_dimension_bindings(app::EditorState& s,
                             std::optional<std::shared_ptr<bindungen::BindingsWindow>>& slot) {
  if (edit_open(s)) return app::show_status_notice(s, "Zuerst die laufende Bearbeitung abschließen.", 1);
  if (slot && *slot) return;

  // The directly selected item goes first because the proposal takes its end a from the first
  // eligible number. With item 12 and objects {5, 12, 20} the list becomes 12, 5, 20, without a
  // second 12.
  const std::set<std::uint32_t> objects = auswahl::selected_objects(s);
  std::vector<std::uint32_t> selected;
  if (s.project_view.selection.item) selected.push_back(*s.project_view.selection.item);
  for (std::uint32_t id : objects)
    if (!s.project_view.selection.item || id != *s.project_view.selection.item) selected.push_back(id);

  std::optional<PendingBinding> pending;
  if (s.project_view.selection.item)
    for (const bindungen::Link& l : s.document.model.constraints)
      if (l.dim == *s.project_view.selection.item) {
        pending = binding_from_existing(l, s.document.items);
        break;
      }
  // The example is tried only with nothing selected or with item 18 alone; any other selection
  // gets a proposal of its own.
  if (!pending && has_binding_example(s.document.items) &&
      (selected.empty() || (selected.size() == 1 && selected[0] == 18)))
    pending = example_binding();
  if (!pending) pending = default_binding_for_selection(s.document.items, selected);
  // The measured distance replaces the preset target, without its sign and times 1000: −3.25
  // becomes 3250. If nothing can be measured, the target stays as the proposal set it.
  if (auto m = bindungen::measure_pending_binding(*pending, s.document.items, s.document.model))
    pending->target = std::abs(m->d) * 1000.0;

  auto window = std::make_shared<bindungen::BindingsWindow>(
      bindungen::open_bindings_window(s.document.items, s.document.model));
  window->pending = *pending;
  window->next = bindungen::NextPick::b;
  slot = std::move(window);
  s.project_view.dialogs.bindings_open = true;
}

}  // namespace ortval::bindungen

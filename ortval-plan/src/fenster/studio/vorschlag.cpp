/*
 * Ends the review of a plan proposal and turns object commands into a single plan edit. Both paths
 * hinge on `open_proposal`: the review does nothing without one, and the commands are turned away
 * while one is open. The commands are first worked out on copies in a local list, so a command
 * refused midway leaves the plan untouched. Refusals and review outcomes reach the user as status
 * notices.
 */
#include "ortval-plan/src/fenster/studio/vorschlag.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/zustand/app/commit.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::studio {
namespace {

constexpr std::uint8_t notice = 0, error = 1;

// The single selection as it was when the order was made, looked up in the model's items.
void restore_selection(app::EditorState& s, const app::PlanProposal& p) {
  // Cleared first, so the selection ends up empty when the order had none or when its item is no
  // longer in the document.
  s.project_view.selection = {};
  s.project_view.inspected = {};
  if (!p.had_selection) return;
  auto it = std::find_if(s.document.items.begin(), s.document.items.end(), [&](const app::Item& i) {
    return i.id == p.selected_id;
  });
  if (it == s.document.items.end()) return;
  s.project_view.selection.item = it->id;
  // The copy is taken from the current document, not from the proposal, so selection and inspector
  // show the item as it stands now.
  s.project_view.selection.copy = *it;
  s.project_view.inspected = app::Inspector{it->id, *it};
}

}  // namespace

void finish_proposal_review(app::EditorState& s, bool accept) {
  if (!s.project_view.open_proposal) return;
  // Moving the value out leaves the optional engaged, hence the explicit reset. The commit
  // therefore runs with no proposal open, and a refusal moves the proposal back in; the before
  // view stays off even then.
  app::PlanProposal proposal = std::move(*s.project_view.open_proposal);
  s.project_view.open_proposal.reset();
  s.project_view.show_before = false;
  if (accept) {
    if (auto ok = app::apply_checked_change(s, proposal.items); !ok) {
      s.project_view.open_proposal = std::move(proposal);
      return app::show_status_notice(s, ok.error().text, error);
    }
    s.project_view.assistant_fields.floor_plan_order.clear();
    return app::show_status_notice(s, "Änderung übernommen. Strg+Z macht sie rückgängig.", notice);
  }
  s.project_view.plan_interaction = {};  // the multiple selection with it
  restore_selection(s, proposal);
  app::show_status_notice(s, "Vorschlag verworfen. Der Plan bleibt unverändert.", notice);
}

bool apply_object_command(app::EditorState& s, const std::vector<ObjectCommand>& commands) {
  if (s.project_view.open_proposal) return false;
  const auto find = [](const app::Items& items, std::uint32_t id) {
    auto it = std::find_if(items.begin(), items.end(), [&](const app::Item& i) { return i.id == id; });
    return it == items.end() ? nullptr : &*it;
  };
  const auto refuse = [&](const char* text) {
    app::show_status_notice(s, text, error);
    return false;
  };
  // Holds one working copy per item id. Commands of 0.5 and 0.25 on the same item leave one entry,
  // shifted by 0.75.
  std::vector<app::Item> moved;
  for (const ObjectCommand& c : commands) {
    if (c.kind != move_along_axis_command) return refuse("Unbekannter Objektbefehl.");
    if (!std::isfinite(c.value)) return refuse("Ungültiger Wert im Objektbefehl.");
    // A second command on the same item moves on from the first.
    app::Item* earlier = nullptr;
    for (app::Item& m : moved)
      if (m.id == c.id) earlier = &m;
    // `earlier` points into `moved`. It stays valid because an item found there is overwritten in
    // place, and `push_back` runs only when there was none.
    const app::Item* found = earlier ? earlier : find(s.document.items, c.id);
    if (!found) return refuse("Bauteil fehlt.");
    // A host id of 0 means no host. The wall is read from the document even if it was moved in
    // this run, which is harmless for the direction: a shift along the axis does not turn it.
    const app::Item* host = found->host ? find(s.document.items, found->host) : nullptr;
    const app::Item& axis = host && host->kind == gebaeude::Kind::wall ? *host : *found;
    const double length = std::hypot(axis.b.x - axis.a.x, axis.b.y - axis.a.y);
    // The negated test refuses a NaN length along with zero, before the division below.
    if (!(length > 0)) return refuse("Bauteil ohne Achse.");
    // For an axis from (0, 0) to (4, 3) the length is 5, so a value of 2 shifts by (1.6, 1.2). A
    // negative value moves from b towards a.
    const double ux = (axis.b.x - axis.a.x) / length * c.value, uy = (axis.b.y - axis.a.y) / length * c.value;
    app::Item item = *found;
    item.a = {item.a.x + ux, item.a.y + uy};
    item.b = {item.b.x + ux, item.b.y + uy};
    if (earlier)
      *earlier = item;
    else
      moved.push_back(item);
  }
  // An empty command list ends here without a notice.
  if (moved.empty()) return false;
  return app::edit_plan_item(s, moved.data(), moved.size());
}

}  // namespace ortval::studio

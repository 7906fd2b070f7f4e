/*
 * Turns the edited measures of one door or window into a checked change, and later installs that
 * change in the plan. The wall around the opening is read into a context when editing begins; the
 * check reads it again and refuses if a single value differs. From the context it derives the
 * moved opening, the wall layers before and after, and a trial item list that the plan's own rules
 * must accept unaltered. Installing repeats the whole check with the current measures, compares it
 * exactly with the stored one and then applies the stored change. A check must therefore come
 * first, and an intermediate change to the plan makes it void.
 */
#include "ortval-plan/src/fenster/tafeln/greifen/dialog/pruefen.hpp"

#include <algorithm>
#include <cmath>

#include "ortval-plan/src/fenster/bausatz/auswahl/auswahl.hpp"
#include "ortval-plan/src/modell/greifen/auftrag.hpp"
#include "ortval-plan/src/modell/greifen/lage.hpp"
#include "ortval-plan/src/modell/kern/items.hpp"
#include "ortval-plan/src/zustand/app/commit.hpp"
#include "ortval-plan/src/zustand/ebenen/oeffnung/context.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/umformen/typ.hpp"

namespace ortval::greifen {
namespace {

using gebaeude::Item;
using gebaeude::Kind;
using grundlage::fail;

// Shared by two refusals: a changed selection or pending edit, and a wall context that no longer
// matches. The caller cannot tell them apart by the text.
constexpr const char* moved_on = "Auswahl, Wand oder Stand geändert. Öffnung erneut aufrufen.";

// Returns a pointer into the given list, null when the id is absent. It holds until the list is
// changed or destroyed.
const Item* find(const gebaeude::Items& items, std::uint32_t id) {
  auto it = std::find_if(items.begin(), items.end(), [&](const Item& i) { return i.id == id; });
  return it == items.end() ? nullptr : &*it;
}

// Every stored field, numbers compared as stored values (a NaN never equals).
bool same_item(const Item& a, const Item& b) {
  return a.id == b.id && a.a.x == b.a.x && a.a.y == b.a.y && a.b.x == b.b.x && a.b.y == b.b.y &&
         a.thick == b.thick && a.height == b.height && a.sill == b.sill && a.host == b.host &&
         a.kind == b.kind && a.back_swing == b.back_swing;
}

// Exact on purpose of the comparison after a second check: a difference in the last bit already
// counts as another size.
bool same_size(const Size& a, const Size& b) {
  return a.left == b.left && a.width == b.width && a.sill == b.sill && a.height == b.height;
}

// The walls with an end on the host's axis strip, strictly between its ends, that run away from it.
gebaeude::Items joining_walls(const gebaeude::Items& items, const Item& host) {
  gebaeude::Items out;
  // Length and unit direction of the host's axis; each wall end is then split into a part along
  // the axis and a distance across it.
  const double hx = host.b.x - host.a.x, hy = host.b.y - host.a.y, length = std::hypot(hx, hy);
  // Written as a negation so that a NaN length leaves here too. A host of no length has no
  // direction, and the division below would give infinite or undefined values.
  if (!(length > 1e-9)) return out;
  const double ux = hx / length, uy = hy / length;
  for (const Item& w : items) {
    if (w.kind != gebaeude::Kind::wall || w.id == host.id) continue;
    // Example: a host from (0, 0) to (4, 0) with thickness 0.3 takes a wall ending at (1.5, 0.1),
    // since 1.5 lies between the ends and 0.1 is within 0.15. A wall ending at (0, 0) is a corner
    // and stays out, because its distance along the axis is 0.
    for (const gebaeude::Pt p : {w.a, w.b}) {
      const double along = (p.x - host.a.x) * ux + (p.y - host.a.y) * uy;
      const double across = std::abs((p.x - host.a.x) * -uy + (p.y - host.a.y) * ux);
      if (along > 1e-6 && along < length - 1e-6 && across <= host.thick / 2 + 1e-6) {
        out.push_back(w);
        // One end in the strip is enough; leaving the loop keeps a wall with both ends there from
        // being listed twice.
        break;
      }
    }
  }
  return out;
}

}  // namespace

grundlage::Result<void> check_no_pending_change(const app::EditorState& e) {
  // A running floor-plan order, an element drag or a drawing step would act on the plan the edit reads.
  const bool busy = e.project_view.open_proposal || e.project_view.assistant_order ||
                    e.project_view.placement || e.project_view.step_start || e.session.canvas_edit_running ||
                    e.project_view.storeys_edit_open || e.project_view.pending_storey_inputs ||
                    e.project_view.group_move.pending ||
                    e.project_view.plan_interaction.offset.state != app::OffsetInput::State::closed ||
                    e.project_view.plan_interaction.window.has_value();
  // The selection may carry a copy of its item. The copy is stale when nothing is selected, when
  // the item is gone from the list, or when a stored field differs; without a copy there is
  // nothing to compare.
  bool copy_stale = false;
  if (e.project_view.selection.copy) {
    const Item* now =
        e.project_view.selection.item ? find(e.document.items, *e.project_view.selection.item) : nullptr;
    copy_stale = !now || !same_item(*now, *e.project_view.selection.copy);
  }
  if (busy || copy_stale) return fail("Die aktuelle Änderung zuerst beenden.");
  return {};
}

grundlage::Result<WallContext> build_opening_context(const app::EditorState& editor,
                                                     std::uint32_t opening_id) {
  auto found = ebenen::collect_opening_context(editor.document, opening_id);
  if (!found) return std::unexpected(found.error());
  const ebenen::OpeningContext& c = *found;
  WallContext w;
  w.original = c.opening;
  w.wall = c.wall;
  w.floor = c.active_storey;
  w.label = c.storey_label;
  w.z = c.elevation;
  w.stable = c.token;
  w.prior = Size{c.start, c.width, c.sill, c.height};
  w.length = c.length;
  w.axis = c.axis;
  w.normal = c.normal;
  w.reverse = c.reversed;
  w.neighbours = c.other_openings;
  // Computed here from the document's items, unlike the neighbours, which come with the collected
  // context.
  w.joining = joining_walls(editor.document.items, c.wall);
  w.gap = c.joint;
  w.recess = c.centre;
  w.frame = c.half_depth;
  // These three stamps tie the context to a project and a journal state. They take part in
  // wall_context_equal, so a step in the journal voids an older context even when the wall itself
  // looks the same.
  w.uid = c.project_uid;
  w.revision = c.journal_position;
  w.epoch = c.journal_counter;
  return w;
}

grundlage::Result<std::vector<LayerRow>> wall_layer_rows(const app::Document& editor,
                                                         const WallContext& context, const Item& opening) {
  // Just the wall and the other openings are filled in; the opening itself goes in separately, so
  // the same call serves the original and the changed opening.
  ebenen::OpeningContext c;
  c.wall = context.wall;
  c.other_openings = context.neighbours;
  auto rows = ebenen::preview_wall_layer_rows(editor, c, opening);
  if (!rows) return std::unexpected(rows.error());
  std::vector<LayerRow> out;
  for (const auto& r : *rows) out.push_back({std::string(r.name), r.mm, r.volume, r.is_explicit, r.edge});
  return out;
}

// The basis of the staleness test. A field added to WallContext must be added here as well, or a
// change in it would pass unnoticed. Neighbours and joining walls are compared in list order.
bool wall_context_equal(const WallContext& a, const WallContext& b) {
  auto items_equal = [](const gebaeude::Items& x, const gebaeude::Items& y) {
    // The size test has to come first: this form of std::equal reads as many elements from the
    // second list as the first one has.
    return x.size() == y.size() && std::equal(x.begin(), x.end(), y.begin(), same_item);
  };
  return same_item(a.original, b.original) && same_item(a.wall, b.wall) && a.floor == b.floor &&
         a.label == b.label && a.z == b.z && a.stable == b.stable && same_size(a.prior, b.prior) &&
         a.length == b.length && a.axis.x == b.axis.x && a.axis.y == b.axis.y && a.normal.x == b.normal.x &&
         a.normal.y == b.normal.y && a.reverse == b.reverse && items_equal(a.neighbours, b.neighbours) &&
         items_equal(a.joining, b.joining) && a.gap == b.gap && a.recess == b.recess && a.frame == b.frame &&
         a.uid == b.uid && a.revision == b.revision && a.epoch == b.epoch;
}

bool layer_rows_equal(const std::vector<LayerRow>& a, const std::vector<LayerRow>& b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](const LayerRow& x, const LayerRow& y) {
           return x.thickness_mm == y.thickness_mm && x.volume == y.volume && x.confirmed == y.confirmed &&
                  x.edge_band == y.edge_band && x.material == y.material;
         });
}

bool proposal_equal(const OpeningOrder& a, const OpeningOrder& b) {
  return a.task == b.task && a.source == b.source && same_size(a.prior, b.prior) && a.station == b.station &&
         a.hold == b.hold && a.numbers == b.numbers && same_size(a.size, b.size);
}

WallContext copy_wall_context(const WallContext& context) {
  return context;
}

// Works on a copy of the document's items, so the plan is untouched whatever the outcome. The
// opening is replaced in its place, which keeps the count and order that the comparison by
// position below relies on.
grundlage::Result<gebaeude::Items> build_changed_item_list(const app::EditorState& editor,
                                                           const WallContext& context,
                                                           const OpeningChange& change) {
  gebaeude::Items items = editor.document.items;
  auto at = std::find_if(items.begin(), items.end(), [&](const Item& i) { return i.id == change.item.id; });
  if (at == items.end()) return fail("Die Öffnung fehlt.");
  *at = change.item;
  if (auto ok = kern::check_storey_items(items); !ok) return std::unexpected(ok.error());
  auto validated = app::validate_object_list(editor, items);
  if (!validated) return std::unexpected(validated.error());
  // The validation hands back a list of its own. If it differs from the submitted one in a single
  // item, the change would move something besides this opening, and it is refused instead of
  // carrying the other item along.
  if (validated->size() != items.size() ||
      !std::equal(items.begin(), items.end(), validated->begin(), same_item))
    return fail("Weitere Bindungen an Wand #" + std::to_string(context.wall.id) +
                " würden sich verändern. Die Maßbezüge zuerst klären.");
  return items;
}

// The tests run from the outside in: selection and pending edits, the wall context, a taken order,
// then the measures. The first failure is returned and the later steps may rely on the earlier
// ones.
grundlage::Result<OpeningCheck> compute_opening_check(const app::EditorState& editor,
                                                      const WallContext& context, const Size& size,
                                                      Anchor anchor, Hold hold,
                                                      const std::optional<OpeningOrder>& taken) {
  const std::uint32_t id = context.original.id;
  // An empty selection also differs from the id and is refused here.
  if (editor.project_view.selection.item != id || !check_no_pending_change(editor) ||
      (editor.project_view.selection.copy &&
       !same_item(*editor.project_view.selection.copy, context.original)))
    return fail(moved_on);
  auto rebuilt = build_opening_context(editor, id);
  if (!rebuilt) return std::unexpected(rebuilt.error());
  if (!wall_context_equal(*rebuilt, context)) return fail(moved_on);
  // The order is tested by itself, even when its measures were since corrected by hand; the
  // measures that count for the change are those in size.
  if (taken) {
    if (auto ok = recheck_opening_order(*taken); !ok) return std::unexpected(ok.error());
    if (auto ok = check_order_opening_kind(*taken, context.original.kind == Kind::door); !ok)
      return std::unexpected(ok.error());
  }
  if (measures_unchanged(context.prior, size)) return fail("Die Öffnung ist unverändert.");
  if (auto message = check_opening_fits(context, size)) return fail(*message);

  Item item = context.original;
  // The end points are recomputed only when the opening moves along the wall or changes its width.
  // With a new sill or height alone they keep their stored coordinates, free of rounding. Example:
  // wall start (2, 1), axis (1, 0), left 0.5 and width 1 give (2.5, 1) and (3.5, 1).
  if (std::abs(size.width - context.prior.width) > 1e-11 ||
      std::abs(size.left - context.prior.left) > 1e-11) {
    const gebaeude::Pt s = context.wall.a, d = context.axis;
    gebaeude::Pt p{s.x + d.x * size.left, s.y + d.y * size.left};
    gebaeude::Pt q{s.x + d.x * (size.left + size.width), s.y + d.y * (size.left + size.width)};
    // An opening drawn against the wall's direction keeps its direction: its first point stays the
    // one farther from the wall's start.
    if (context.reverse) std::swap(p, q);
    item.a = p;
    item.b = q;
  }
  item.thick = context.wall.thick;
  item.sill = size.sill;
  item.height = size.height;

  OpeningChange change;
  change.item = item;
  change.size = size;
  // Both sets of rows come from the same function and the same wall, so they differ by the opening
  // alone.
  auto before = wall_layer_rows(editor.document, context, context.original);
  if (!before) return std::unexpected(before.error());
  auto after = wall_layer_rows(editor.document, context, item);
  if (!after) return std::unexpected(after.error());
  change.before = std::move(*before);
  change.after = std::move(*after);
  // Example: from 1.0 by 2.0 to 1.2 by 2.0 gives an area of 2.4 and a difference of 0.4. The
  // volume difference below is likewise after minus before, so a negative value means less wall.
  change.area = size.width * size.height;
  change.difference = change.area - context.prior.width * context.prior.height;
  double sum_before = 0, sum_after = 0;
  for (const LayerRow& r : change.before) sum_before += r.volume;
  for (const LayerRow& r : change.after) sum_after += r.volume;
  change.delta = sum_after - sum_before;

  // Built here for its checks; the list is then dropped, and the commit builds it again from the
  // stored change.
  auto list = build_changed_item_list(editor, context, change);
  if (!list) return std::unexpected(list.error());
  if (!find(*list, id)) return fail("Die Öffnung fehlt.");
  OpeningCheck check;
  check.basis = copy_wall_context(context);
  check.change = std::move(change);
  check.label = umformen::item_type_label(editor.document.model.types, id);
  check.station = anchor;
  check.hold = hold;
  check.order = taken;
  return check;
}

grundlage::Result<void> recheck_and_commit_opening(const OpeningCheck& stored, app::EditorState& editor,
                                                   const Size& current) {
  // The stored basis meets the current measures: a changed plan fails inside the check, while
  // measures edited since then show up as a difference below.
  auto again =
      compute_opening_check(editor, stored.basis, current, stored.station, stored.hold, stored.order);
  if (!again) return std::unexpected(again.error());
  const OpeningChange& a = again->change;
  const OpeningChange& b = stored.change;
  // Exact comparison works because the same inputs through the same steps give the same numbers.
  // The presence of the order is compared before its content, so the order is dereferenced only
  // when both have one.
  const bool same = wall_context_equal(again->basis, stored.basis) && a.area == b.area &&
                    a.difference == b.difference && a.delta == b.delta && same_item(a.item, b.item) &&
                    same_size(a.size, b.size) && layer_rows_equal(a.before, b.before) &&
                    layer_rows_equal(a.after, b.after) && again->label == stored.label &&
                    again->station == stored.station && again->hold == stored.hold &&
                    again->order.has_value() == stored.order.has_value() &&
                    (!stored.order || proposal_equal(*again->order, *stored.order));
  if (!same) return fail("Eingaben seit der Prüfung geändert. Erneut prüfen.");
  auto list = build_changed_item_list(editor, stored.basis, stored.change);
  if (!list) return std::unexpected(list.error());
  if (auto ok = app::apply_checked_change(editor, std::move(*list)); !ok) return ok;
  // Comes after the change is applied, so a refused change leaves the selection as it was.
  auswahl::select_plan_element(editor, stored.change.item.id);
  return {};
}

}  // namespace ortval::greifen

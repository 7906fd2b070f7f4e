/*
 * Works out what an operation would do to the whole project, on copies of the editor's items and
 * model, and installs that state only on request. build_transform_proposal carries the single
 * path: computed result, merged items, bindings, then the overlap, layer, room and identity checks
 * on what the bindings left. transform_proposal_summary keeps just the summary;
 * apply_transform_result runs the same build again and installs it only if the new summary equals
 * the stored one. The build takes the editor as const, so a failed check leaves it as it was.
 */
#include "ortval-plan/src/zustand/umformen/vorschlag.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>

#include "ortval-plan/src/daten/identitaet/identity.hpp"
#include "ortval-plan/src/dienste/bindungen/auswertung/evaluation.hpp"
#include "ortval-plan/src/dienste/raeume/aenderung/change_check.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/identitaet/erneuerung/renewal.hpp"
#include "ortval-plan/src/modell/kern/items.hpp"
#include "ortval-plan/src/modell/korrektur/layers.hpp"
#include "ortval-plan/src/zustand/app/commit.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/studio/werkzeug/werkzeug.hpp"
#include "ortval-plan/src/zustand/umformen/start.hpp"

namespace ortval::umformen {
namespace {

using grundlage::fail;

// Metres. The same value widens the boxes and bounds the exact test, so the box test never drops a
// pair that overlap would report.
constexpr double grow = 1e-8;
// Counts the exact tests made after the box test; running out is reported as a failure, never as a
// passed check.
constexpr std::uint64_t pair_budget = 40'000'000;

bool is_opening(const Item& it) {
  return it.kind == Kind::door || it.kind == Kind::window;
}

struct Box {
  double x0, y0, x1, y1;
};
Box box_of(const Item& it) {
  Pt a = it.a, b = it.b;
  if (it.kind == Kind::circle) {
    const double r = std::hypot(b.x - a.x, b.y - a.y);
    return {a.x - r - grow, a.y - r - grow, a.x + r + grow, a.y + r + grow};
  }
  if (it.kind == Kind::light || it.kind == Kind::air) b = a;
  return {std::min(a.x, b.x) - grow,
          std::min(a.y, b.y) - grow,
          std::max(a.x, b.x) + grow,
          std::max(a.y, b.y) + grow};
}

bool linear(Kind k) {
  return k == Kind::wall || k == Kind::line || k == Kind::dim;
}

// Divided by the length from o to p this is the signed distance of q from that line: o (0, 0), p
// (4, 0), q (1, 0.5) give 2, and 2 / 4 = 0.5.
double cross(Pt o, Pt p, Pt q) {
  return (p.x - o.x) * (q.y - o.y) - (p.y - o.y) * (q.x - o.x);
}

// Two items of one kind lying on each other: collinear pieces sharing more than 1e-8 m, or equal points
// and circles.
bool overlap(const Item& p, const Item& q) {
  if (p.kind != q.kind) return false;
  if (linear(p.kind)) {
    const double lp = std::hypot(p.b.x - p.a.x, p.b.y - p.a.y);
    if (lp <= 0) return false;
    if (std::abs(cross(p.a, p.b, q.a)) / lp > grow || std::abs(cross(p.a, p.b, q.b)) / lp > grow)
      return false;
    const Pt u{(p.b.x - p.a.x) / lp, (p.b.y - p.a.y) / lp};
    auto along = [&](Pt r) { return (r.x - p.a.x) * u.x + (r.y - p.a.y) * u.y; };
    const double s0 = std::min(along(q.a), along(q.b)), s1 = std::max(along(q.a), along(q.b));
    // The shared stretch along p: for p from 0 to 4, q from 3 to 6 shares 1 m and counts, while q
    // from 4 to 6 shares 0, so pieces may meet end to end.
    return std::min(s1, lp) - std::max(s0, 0.0) > grow;
  }
  auto near = [](Pt r, Pt s) { return std::hypot(r.x - s.x, r.y - s.y) <= grow; };
  if (p.kind == Kind::circle)
    return near(p.a, q.a) && std::abs(std::hypot(p.b.x - p.a.x, p.b.y - p.a.y) -
                                      std::hypot(q.b.x - q.a.x, q.b.y - q.a.y)) <= grow;
  return near(p.a, q.a);
}

bool same_op_numbers(const TransformOperation& a, const TransformOperation& b) {
  return a == b;
}

// Storeys other than the active one, compared list by list.
bool other_storeys_equal(const projekt::Book& a, const projekt::Book& b, const Items& working) {
  if (!a.house || !b.house) return a.house.has_value() == b.house.has_value();
  if (a.house->levels.size() != b.house->levels.size()) return false;
  for (std::size_t n = 0; n < a.house->levels.size(); ++n) {
    // The active storey is expected to change, so it takes no part in the comparison.
    if (n == a.house->active) continue;
    const Items* pa = gebaeude::storey_items_of(*a.house, working, n);
    const Items* pb = gebaeude::storey_items_of(*b.house, working, n);
    if (!pa || !pb || !gebaeude::same_items(*pa, *pb)) return false;
  }
  return true;
}

}  // namespace

std::string labelled_message(const Item& item, const std::string& message) {
  return item_label(item) + " · " + message;
}

// The old id stays with the piece at A, so a binding to the item could lose the end it refers to.
// The build passes every id of the snapshot, so a binding at another snapshot item refuses the
// split too.
grundlage::Result<void> check_split_bindings(const std::vector<bindungen::Link>& bindings,
                                             const std::set<std::uint32_t>& ids) {
  for (const bindungen::Link& link : bindings)
    if (ids.contains(link.a.id) || ids.contains(link.b.id))
      return fail("Der Teilpunkt beträfe Bindung " + std::to_string(link.no) +
                  ". Bitte vor der Trennung neu zuordnen oder lösen.");
  return {};
}

// Looks only for pairs with at least one changed item, so overlaps that already exist between
// untouched items do not block a change. Two items can collide only if their boxes share a grid
// cell, or if one of the boxes was too large for the grid. The first hit in list order ends the
// search.
grundlage::Result<void> check_overlaps(const Items& items, const std::set<std::uint32_t>& changed) {
  // A uniform grid over all boxes; each changed item is tested against the items sharing one of its cells,
  // in list order, every pair once.
  std::vector<Box> boxes;
  boxes.reserve(items.size());
  std::vector<char> is_changed(items.size(), 0);
  kern::IdIndex changed_ids(changed.size());
  for (std::uint32_t id : changed) changed_ids.insert(id, 0);
  double extent = 0;
  for (std::size_t i = 0; i < items.size(); ++i) {
    boxes.push_back(box_of(items[i]));
    is_changed[i] = changed_ids.find(items[i].id).has_value();
    extent += std::max(boxes[i].x1 - boxes[i].x0, boxes[i].y1 - boxes[i].y0);
  }
  if (items.empty()) return {};
  // The cell is as wide as the mean longer box side, at least 5 cm: sides of 4, 2 and 3 m give 3
  // m. Small cells would spread each item over many entries, large ones would crowd many items
  // into one.
  const double cell = std::max(extent / static_cast<double>(items.size()), 0.05);
  auto cell_of = [&](double v) { return static_cast<std::int64_t>(std::floor(v / cell)); };
  auto key = [](std::int64_t x, std::int64_t y) {
    // The mask keeps the sign bits of a negative y out of the x half. Cells that differ by a
    // multiple of 2^32 share a key, which only adds candidates, since the box test follows.
    return (static_cast<std::uint64_t>(x) << 32) ^ (static_cast<std::uint64_t>(y) & 0xffffffffu);
  };
  std::vector<std::pair<std::uint64_t, std::uint32_t>> grid;  // (cell, item index), sorted by cell
  grid.reserve(items.size() * 2);
  std::vector<std::uint32_t> wide;  // boxes spanning too many cells are tested against every changed item
  auto spans = [&](const Box& b) {
    return (cell_of(b.x1) - cell_of(b.x0) + 1) * (cell_of(b.y1) - cell_of(b.y0) + 1);
  };
  auto narrow = [&](const Box& b) {
    // The finite checks must come first: converting an infinite value to an integer in cell_of is
    // undefined. The limit of 1024 cells keeps one long diagonal item from filling the grid.
    return std::isfinite(b.x0) && std::isfinite(b.y0) && std::isfinite(b.x1) && std::isfinite(b.y1) &&
           spans(b) <= 1024;
  };
  // Only items of one kind overlap: the grid holds the kinds that some changed item has.
  std::array<bool, 8> changed_kind{};
  // The mask keeps the index inside the array. Two kinds falling on one entry would only add
  // candidates, as overlap compares the kinds themselves.
  for (std::uint32_t i = 0; i < items.size(); ++i)
    if (is_changed[i]) changed_kind[static_cast<std::size_t>(items[i].kind) & 7] = true;
  for (std::uint32_t i = 0; i < items.size(); ++i) {
    const Box& b = boxes[i];
    if (is_opening(items[i])) continue;  // an opening overlaps nothing of its own kind that counts
    if (!changed_kind[static_cast<std::size_t>(items[i].kind) & 7]) continue;
    if (!narrow(b)) {
      wide.push_back(i);
      continue;
    }
    for (std::int64_t x = cell_of(b.x0); x <= cell_of(b.x1); ++x)
      for (std::int64_t y = cell_of(b.y0); y <= cell_of(b.y1); ++y) grid.emplace_back(key(x, y), i);
  }
  // A compact cell range is bucketed by counting (entries stay in list order within a cell); a sparse one
  // is sorted by cell.
  std::int64_t gx0 = INT64_MAX, gy0 = INT64_MAX, gx1 = INT64_MIN, gy1 = INT64_MIN;
  for (const auto& [cell, i] : grid) {
    (void)cell;
    gx0 = std::min(gx0, cell_of(boxes[i].x0)), gx1 = std::max(gx1, cell_of(boxes[i].x1));
    gy0 = std::min(gy0, cell_of(boxes[i].y0)), gy1 = std::max(gy1, cell_of(boxes[i].y1));
  }
  const auto in_key_range = [](std::int64_t v) {
    return v > -(std::int64_t{1} << 30) && v < (std::int64_t{1} << 30);
  };
  // The range checks come before the subtractions and also ensure that the 32-bit halves of a key
  // decode to the true cell. The last condition ties the table size to the item count: 1000 items
  // allow at most 5024 cells.
  const bool bucketed =
      !grid.empty() && in_key_range(gx0) && in_key_range(gx1) && in_key_range(gy0) && in_key_range(gy1) &&
      gx1 - gx0 < (1 << 20) && gy1 - gy0 < (1 << 20) &&
      static_cast<std::uint64_t>(gx1 - gx0 + 1) * static_cast<std::uint64_t>(gy1 - gy0 + 1) <=
          4 * items.size() + 1024;
  const std::int64_t columns = bucketed ? gy1 - gy0 + 1 : 0;
  std::vector<std::uint32_t> starts, members;
  if (bucketed) {
    starts.assign(static_cast<std::size_t>((gx1 - gx0 + 1) * columns) + 1, 0);
    auto slot = [&](std::int64_t x, std::int64_t y) {
      return static_cast<std::size_t>((x - gx0) * columns + (y - gy0));
    };
    std::vector<std::size_t> slots;
    slots.reserve(grid.size());
    for (const auto& [cell, i] : grid) {
      const auto x = static_cast<std::int64_t>(static_cast<std::int32_t>(cell >> 32));
      const auto y = static_cast<std::int64_t>(static_cast<std::int32_t>(cell & 0xffffffffu));
      slots.push_back(slot(x, y));
      // Counted one place to the right, so that the running sum yields start positions: counts 2,
      // 0, 3 become 0, 2, 2, 5, and cell k owns the members from starts[k] up to but not including
      // starts[k + 1].
      ++starts[slots.back() + 1];
    }
    for (std::size_t k = 1; k < starts.size(); ++k) starts[k] += starts[k - 1];
    members.resize(grid.size());
    // A second copy serves as write positions, because starts is still needed for reading.
    std::vector<std::uint32_t> fill(starts.begin(), starts.end() - 1);
    for (std::size_t k = 0; k < grid.size(); ++k) members[fill[slots[k]]++] = grid[k].second;
  } else {
    std::sort(grid.begin(), grid.end());
  }
  auto for_each_in_cell = [&](std::int64_t x, std::int64_t y, auto&& take) {
    if (bucketed) {
      // No item lies outside the table, and the computed index would hit a different cell or leave
      // the array.
      if (x < gx0 || x > gx1 || y < gy0 || y > gy1) return;
      const auto k = static_cast<std::size_t>((x - gx0) * columns + (y - gy0));
      for (std::uint32_t m = starts[k]; m < starts[k + 1]; ++m) take(members[m]);
      return;
    }
    for (auto at = std::lower_bound(grid.begin(), grid.end(), std::pair{key(x, y), std::uint32_t{0}});
         at != grid.end() && at->first == key(x, y);
         ++at)
      take(at->second);
  };
  std::uint64_t tests = 0;
  std::vector<std::uint32_t> candidates;
  std::vector<std::uint32_t> seen(items.size(), 0);  // the changed item that last took a candidate, plus one
  for (std::uint32_t i = 0; i < items.size(); ++i) {
    if (!is_changed[i] || is_opening(items[i])) continue;
    const Box& bi = boxes[i];
    // The wide items are missing from the grid and have to be offered to each changed item.
    candidates = wide;
    if (narrow(bi)) {
      for (std::int64_t x = cell_of(bi.x0); x <= cell_of(bi.x1); ++x)
        for (std::int64_t y = cell_of(bi.y0); y <= cell_of(bi.y1); ++y)
          for_each_in_cell(x, y, [&](std::uint32_t j) {
            if (seen[j] == i + 1) return;
            seen[j] = i + 1;
            candidates.push_back(j);
          });
    } else {
      candidates.resize(items.size());
      for (std::uint32_t j = 0; j < items.size(); ++j) candidates[j] = j;
    }
    // Back to list order, so the reported pair does not depend on the cell layout.
    std::sort(candidates.begin(), candidates.end());
    for (std::uint32_t j : candidates) {
      if (j == i || (is_changed[j] && j < i)) continue;  // a pair of two changed items is tested once
      const Box& bj = boxes[j];
      if (bj.x0 > bi.x1 || bi.x0 > bj.x1 || bj.y0 > bi.y1 || bi.y0 > bj.y1) continue;
      const Item& p = items[i];
      const Item& q = items[j];
      if (is_opening(p) && is_opening(q)) continue;
      if (++tests > pair_budget)
        return fail("Sehr viele überlagerte Bauteile. Die Auswahl im Geschoss eingrenzen.");
      if (overlap(p, q)) {
        const Item& first = p.id < q.id ? p : q;
        const Item& second = p.id < q.id ? q : p;
        return fail(item_label(first) + " überlagert " + item_label(second) +
                    ". Die Geometrie oder die Anschlüsse prüfen.");
      }
    }
  }
  return {};
}

grundlage::Result<BuiltProposal> build_transform_proposal(const app::EditorState& editor,
                                                          const TransformSnapshot& snapshot,
                                                          const TransformOperation& op) {
  if (auto ok = check_transform_still_valid(snapshot, editor); !ok) return std::unexpected(ok.error());
  if (std::holds_alternative<SplitAct>(op.act))
    if (auto ok = check_split_bindings(editor.document.model.constraints, snapshot.ids); !ok)
      return std::unexpected(ok.error());
  auto computed = compute_transform_result(editor.document.items, snapshot, op);
  if (!computed) return std::unexpected(computed.error());
  BuiltProposal built;
  built.summary.request = op;
  built.summary.rev = snapshot.stamp;
  TransformResult& result = built.summary.preview;
  result = std::move(*computed);
  Items items = editor.document.items;
  projekt::Book model = gebaeude::clone_model(editor.document.model);

  std::set<std::uint32_t> new_ids;
  for (const auto& [old_id, new_id] : result.copies) new_ids.insert(new_id);
  // The result's items by id through one open-addressing table; std::map nodes keep their addresses.
  std::vector<const Item*> next_items;
  kern::IdIndex next_index(result.next.size() + items.size() / 8);
  for (const auto& [id, it] : result.next) {
    next_index.insert(id, next_items.size());
    next_items.push_back(&it);
  }
  auto in_next = [&](std::uint32_t id) -> const Item* {
    auto at = next_index.find(id);
    return at ? next_items[*at] : nullptr;
  };
  std::set<std::uint32_t> placed;
  for (Item& it : items) {
    const Item* entry = in_next(it.id);
    if (!entry) continue;
    // An id may be replaced only by an item of the same kind, and an id meant for a new item must
    // still be unused.
    if (entry->kind != it.kind || new_ids.contains(it.id))
      return fail("Kennung des neuen Bauteils bereits vorhanden.");
    it = *entry;
    placed.insert(it.id);
  }
  std::vector<const Item*> fresh;
  for (const auto& [id, it] : result.next)
    if (!placed.contains(id)) fresh.push_back(&it);
  // What is left over must be exactly the new items. Anything else would mean that the result
  // refers to an item the list does not have.
  const bool counts_match =
      fresh.size() == new_ids.size() &&
      std::all_of(fresh.begin(), fresh.end(), [&](const Item* it) { return new_ids.contains(it->id); });
  if (!counts_match) return fail("Die Zählung der neuen Teile stimmt nicht mehr.");
  // Openings come last, so a copied opening never stands before its copied wall.
  for (bool openings : {false, true})
    for (const Item* it : fresh)
      if (is_opening(*it) == openings) items.push_back(*it);

  // A copy gets the type link and the wall or window record of its source, where there is one.
  for (const auto& [old_id, new_id] : result.copies) {
    if (auto link = model.types.links.find(old_id); link != model.types.links.end())
      model.types.links[new_id] = link->second;
    if (auto wall = model.walls.find(old_id); wall != model.walls.end()) model.walls[new_id] = wall->second;
    if (auto window = model.windows.find(old_id); window != model.windows.end())
      model.windows[new_id] = window->second;
  }
  if (auto ok = kern::check_storey_items(items); !ok) return std::unexpected(ok.error());
  app::refresh_derived_parts(model, items);
  // Taken after the derived parts are refreshed, so the comparison below shows only what the
  // bindings did.
  const projekt::Book before_bindings = model;
  if (auto ok =
          bindungen::propagate_dimension_bindings(editor.document.items, editor.document.model, items, model);
      !ok)
    return std::unexpected(ok.error());
  if (!other_storeys_equal(before_bindings, model, items))
    return fail("Eine Bindung würde ein weiteres Geschoss ändern. Zuerst die Maßbezüge prüfen.");

  kern::IdIndex current(editor.document.items.size());
  for (std::size_t i = 0; i < editor.document.items.size(); ++i)
    current.insert(editor.document.items[i].id, i);
  bool changed_existing = false;
  for (const Item& it : items) {
    const Item* entry = in_next(it.id);
    // A binding changed an item that the operation itself placed. The whole proposal is refused
    // then, since the outcome would differ from what was asked.
    if (entry && !(*entry == it))
      return fail("Eine Bindung würde die gewünschte Lage von " + item_label(it) +
                  " verändern. Zuerst die Bindung anpassen.");
    auto old = current.find(it.id);
    if (!old) {
      if (!new_ids.contains(it.id))
        return fail("Eine Bindung erfordert ein zusätzliches Maß. Zuerst die Bindungen prüfen.");
      continue;
    }
    const Item& was = editor.document.items[*old];
    if (was == it) continue;
    changed_existing = true;
    built.summary.before.emplace(it.id, was);
    built.summary.keys.emplace(
        it.id,
        identitaet::lookup_identity_key(editor.document.model.identities, "item/" + std::to_string(it.id)));
    // Moved by a binding alone: the item joins the result, so it is counted and tested for
    // overlaps like the others. next_index is not extended, as the lookup for this id is already
    // done.
    if (!entry) {
      result.next.emplace(it.id, it);
      result.following.insert(it.id);
    }
  }
  // An operation that leaves every item equal to its old state and makes no new one is an error,
  // not an empty proposal.
  if (!changed_existing && new_ids.empty()) return fail("Kein Objekt verändert.");

  std::set<std::uint32_t> touched;
  for (const auto& [id, it] : result.next) touched.insert(id);
  if (auto ok = check_overlaps(items, touched); !ok) return std::unexpected(ok.error());
  for (const Item& it : items) {
    if (!is_opening(it) || !touched.contains(it.id)) continue;
    if (!model.walls.contains(it.host) && !model.windows.contains(it.id)) continue;
    if (auto ok = korrektur::check_layer_thickness(items, model, it); !ok)
      return fail(labelled_message(it, ok.error().text));
  }
  // The tokens come before the room book, whose keys are made of the tokens of the walls around a room.
  identitaet::update_identity_tokens(editor.document.items, editor.document.model, items, model);
  // The model is moved in and comes back in the result; until the assignment below it must not be
  // read.
  auto checked =
      raeume::check_model_change(editor.document.items, editor.document.model, items, std::move(model));
  if (!checked) return std::unexpected(checked.error());
  model = std::move(*checked);
  if (auto ok = new_ids.empty() ? identitaet::check_item_identities(items, model)
                                : identitaet::update_item_identities(items, model, new_ids);
      !ok)
    return std::unexpected(ok.error());
  // These flags compare with the editor's state and belong to the summary, so a difference in one
  // of them is enough to stop apply_transform_result.
  built.summary.rooms = !(model.rooms == editor.document.model.rooms);
  built.summary.network = !(model.network == editor.document.model.network);
  built.summary.references = !(model.references == editor.document.model.references);
  built.items = std::move(items);
  built.model = std::move(model);
  return built;
}

grundlage::Result<TransformProposal> transform_proposal_summary(const app::EditorState& editor,
                                                                const TransformSnapshot& snapshot,
                                                                const TransformOperation& op) {
  auto built = build_transform_proposal(editor, snapshot, op);
  if (!built) return std::unexpected(built.error());
  return std::move(built->summary);
}

grundlage::Result<std::vector<std::uint32_t>> apply_transform_result(const TransformProposal& stored,
                                                                     app::EditorState& editor,
                                                                     const app::WindowCalls& calls,
                                                                     const TransformSnapshot& snapshot,
                                                                     const TransformOperation& op) {
  // The numbers are compared exactly, without tolerance, so even a slightly edited value needs a
  // new proposal.
  if (!same_op_numbers(op, stored.request)) return fail("Die Maße wurden geändert. Bitte nochmals prüfen.");
  auto built = build_transform_proposal(editor, snapshot, op);
  if (!built) return std::unexpected(built.error());
  // The summary holds the result, the old items, their identity keys, the stamp and the flags. A
  // difference in any of them ends the call before the editor is touched.
  if (!(built->summary == stored))
    return fail("Die Änderungsfolgen haben sich geändert. Bitte nochmals prüfen.");
  const std::size_t count = built->summary.preview.next.size();
  std::vector<std::uint32_t> created;
  for (const auto& [old_id, new_id] : built->summary.preview.copies) created.push_back(new_id);
  // The notice below promises that one undo takes everything back, which depends on items and
  // model going in together through this single call.
  app::install_model_change(editor, std::move(built->items), std::move(built->model), true, true);
  editor.project_view.inspected = {};
  studio::switch_editor_tool(editor, calls, app::EditorTool::Select);
  app::show_status_notice(editor,
                          describe_transform(op) + " · " + std::to_string(count) +
                              " Objekte. Strg+Z nimmt alles gemeinsam zurück.",
                          0);
  return created;
}

}  // namespace ortval::umformen

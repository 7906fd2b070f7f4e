/*
 * Builds the editing state of a type panel and applies the edited draft to copies of plan and
 * model. begin_type_edit snapshots both and makes one row per item of the kind. apply_type_edit
 * runs apply_rows, which refuses once plan or model differ from the snapshots, and then has
 * record_order_provenance add to the resulting model. apply_rows updates type, links, items, wall
 * specs and counts storey by storey, stores the lists back and only then runs the checks, so a
 * failure just drops the copies.
 */
#include "ortval-plan/src/modell/typen/entwurf/draft.hpp"

#include <cmath>
#include <map>
#include <utility>

#include "ortval-plan/src/daten/gebaeude/id_set.hpp"
#include "ortval-plan/src/daten/gebaeude/names.hpp"
#include "ortval-plan/src/modell/aufbau/check/check.hpp"
#include "ortval-plan/src/modell/aufbau/wall_build_up.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/figures.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/house_rules.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/ifc/export/export.hpp"
#include "ortval-plan/src/modell/kern/items.hpp"
#include "ortval-plan/src/modell/typen/entwurf/order.hpp"
#include "ortval-plan/src/modell/typen/vergleich/type_change.hpp"

namespace ortval::typen::entwurf {
namespace {

using gebaeude::Item;
using gebaeude::Items;
using gebaeude::Kind;
using grundlage::fail;

// In millimetres. Items hold metres, so converting back and forth leaves rounding noise that must
// not count as a change.
constexpr double mm_tol = 1e-5;

bool same_values(const std::array<double, 3>& a, const std::array<double, 3>& b) {
  for (int k = 0; k < 3; ++k)
    if (!(std::abs(a[k] - b[k]) <= mm_tol)) return false;
  return true;
}

double length_of(const Item& it) {
  return std::hypot(it.b.x - it.a.x, it.b.y - it.a.y);
}

// Length × height less the openings the wall hosts in `list`.
double net_face(const Item& wall, const Items& list) {
  // A 5 m wall 2.8 m high hosting a window of 1.2 m × 1.4 m gives 14 − 1.68 = 12.32 m².
  double face = length_of(wall) * wall.height;
  for (const Item& o : list)
    if (o.kind != Kind::wall && o.host == wall.id) face -= length_of(o) * o.height;
  return face;
}

// Millimetres in the column order of DraftRow::values: thickness or width, height, sill. Used only
// when the plan has no component of the kind to take dimensions from.
std::array<double, 3> default_dimensions(Kind kind) {
  if (kind == Kind::door) return {900, 2100, 0};
  if (kind == Kind::window) return {1200, 1400, 900};
  return {240, 2800, 0};
}

// Moves both ends along the opening by half the difference, so the opening keeps its centre.
void set_opening_width(Item& it, double width_m) {
  const double len = length_of(it);
  // Without a length there is no direction to move along and the division below would give NaN, so
  // such an opening stays as it is.
  if (!(len > 0)) return;
  // From 0.9 m to 1.0 m each end moves out by 0.05 m; a smaller width makes half negative and
  // moves the ends inwards.
  const double half = (width_m - len) / 2;
  const double ux = (it.b.x - it.a.x) / len, uy = (it.b.y - it.a.y) / len;
  it.a = {it.a.x - ux * half, it.a.y - uy * half};
  it.b = {it.b.x + ux * half, it.b.y + uy * half};
}

bool holds_kind(const Items& list, Kind kind) {
  for (const Item& it : list)
    if (it.kind == kind) return true;
  return false;
}

// Does not own its list: the pointer leads to the result's items or to an element of the local
// `stored` vector.
struct Storey {
  std::uint64_t n{};
  Items* list{};
};

}  // namespace

TypeDraft begin_type_edit(const Items& working, const projekt::Book& model, Kind kind,
                          std::optional<std::uint32_t> type, std::optional<std::uint32_t> focus) {
  TypeDraft d;
  d.start_items = working;
  d.start_model = gebaeude::clone_model(model);
  d.focus = focus;
  const TypeBook& book = model.types;
  for (std::size_t n = 0; n < gebaeude::storey_count(model); ++n) {
    const Items* list = gebaeude::model_storey_items(model, working, n);
    if (!list) continue;
    for (const Item& it : *list) {
      if (it.kind != kind) continue;
      // A component without a link starts with mask 0, so it would follow the type in every column
      // once marked.
      auto link = book.links.find(it.id);
      d.rows.push_back({n,
                        gebaeude::item_size_mm(it),
                        it,
                        link != book.links.end() ? link->second.local : std::uint8_t{0},
                        false});
    }
  }
  auto stored = type ? book.definitions.find(*type) : book.definitions.end();
  if (stored != book.definitions.end() && stored->second.kind == kind) {
    d.number = *type;
    d.definition = stored->second;
    d.name = stored->second.name;
    for (DraftRow& r : d.rows) {
      auto link = book.links.find(r.item.id);
      r.marked = link != book.links.end() && link->second.source == d.number;
    }
    return d;
  }
  // A number that is no stored type of this kind is no type to edit: a new type takes a fresh number, so
  // that saving never replaces another kind's type.
  d.number = new_type_number(book);
  d.definition.kind = kind;
  d.name = d.definition.name = default_type_name(book, kind);
  const std::uint64_t active = projekt::active_storey(model);
  // The reference row gives a new type its dimensions: the focused component if it has a row, else
  // the first row of the active storey, else the first row at all.
  const DraftRow* reference = nullptr;
  if (focus)
    for (const DraftRow& r : d.rows)
      if (!reference && r.item.id == *focus) reference = &r;
  for (const DraftRow& r : d.rows)
    if (!reference && r.storey == active) reference = &r;
  if (!reference && !d.rows.empty()) reference = &d.rows.front();
  d.definition.mm = reference ? reference->values : default_dimensions(kind);
  // The focused component is marked even when it is linked to another type. Other rows need equal
  // dimensions and no link, so a new type does not draw components away from existing ones
  // unasked.
  for (DraftRow& r : d.rows)
    r.marked = (focus && r.item.id == *focus) ||
               (!book.links.contains(r.item.id) && same_values(r.values, d.definition.mm));
  return d;
}

namespace {

grundlage::Result<TypeApplication> apply_rows(const TypeDraft& draft, const Items& working,
                                              const projekt::Book& model) {
  if (!gebaeude::same_items(draft.start_items, working) || !gebaeude::models_equal(draft.start_model, model))
    return fail("Der Plan hat sich geändert. Typen erneut öffnen.");
  TypeApplication out{working, gebaeude::clone_model(model), {}, {}};
  TypeBook& book = out.model.types;

  // Every storey's list as a changeable copy; stored back into the house at the end.
  std::vector<Items> stored;
  std::vector<Storey> storeys;
  if (!out.model.house) {
    storeys.push_back({0, &out.items});
  } else {
    const auto& h = *out.model.house;
    // Sized once before the loop, because `storeys` keeps pointers to the elements; growing the
    // vector later would leave them dangling.
    stored.resize(h.levels.size());
    for (std::size_t n = 0; n < h.levels.size(); ++n) {
      // The active storey is edited directly in the result's items, which is why finish stores
      // back only the others.
      if (n == h.active) {
        storeys.push_back({n, &out.items});
      } else {
        stored[n] = *gebaeude::storey_items_of(h, out.items, n);
        storeys.push_back({n, &stored[n]});
      }
    }
  }
  // Moves the lists out of `stored`, so they must not be read through `storeys` afterwards; the
  // final checks fetch them from the model again.
  auto finish = [&] {
    if (!out.model.house) return;
    for (const Storey& s : storeys)
      if (s.list != &out.items) gebaeude::store_plan(out.model.house->levels[s.n], std::move(*s.list));
  };

  // Dissolving removes the definition and its links only; the components keep their present
  // dimensions and build-ups.
  if (draft.dissolve) {
    if (!book.definitions.contains(draft.number)) return fail("Dieser Typ ist noch nicht gespeichert.");
    book.definitions.erase(draft.number);
    for (const Storey& s : storeys) {
      DraftStats st;
      for (const Item& it : *s.list) {
        auto link = book.links.find(it.id);
        if (link == book.links.end() || link->second.source != draft.number) continue;
        book.links.erase(link);
        ++st.dissolved;
      }
      out.total.dissolved += st.dissolved;
      // A storey holding the kind is listed even when none of its counts moved.
      if (holds_kind(*s.list, draft.definition.kind)) out.storeys.push_back({s.n, st});
    }
    // Links of components no storey holds any more go with their type.
    std::erase_if(book.links, [&](const auto& l) { return l.second.source == draft.number; });
    finish();
    return out;
  }

  Definition def = draft.definition;
  def.name = draft.name;
  if (auto ok = validate_type_definition(def); !ok) return std::unexpected(ok.error());
  book.definitions[draft.number] = def;
  note_saved_type_number(book, draft.number);

  // Ids are looked up together with their storey, so a row reaches only the component on the
  // storey it was made for.
  std::map<std::pair<std::uint64_t, std::uint32_t>, const DraftRow*> rows;
  for (const DraftRow& r : draft.rows) rows.emplace(std::pair{r.storey, r.item.id}, &r);

  std::vector<gebaeude::IdSet> changed(storeys.size());
  for (std::size_t si = 0; si < storeys.size(); ++si) {
    const Storey& s = storeys[si];
    Items& list = *s.list;
    // Kept unchanged for the face and volume deltas, which need the old wall together with its old
    // openings.
    const Items before = list;
    DraftStats st;
    gebaeude::IdSet changed_walls;
    for (Item& it : list) {
      if (it.kind != def.kind) continue;
      auto row_at = rows.find({s.n, it.id});
      if (row_at == rows.end()) continue;
      const DraftRow& row = *row_at->second;
      auto link = book.links.find(it.id);
      if (!row.marked) {
        // Unmarking releases only a link to this very type; a component linked to another type
        // keeps that link.
        if (link != book.links.end() && link->second.source == draft.number) {
          book.links.erase(link);
          ++st.dissolved;
        }
        continue;
      }
      ++st.assigned;
      if (row.local) ++st.with_exceptions;
      const Link now{draft.number, row.local};
      // Compared before the link is overwritten below. A marked component already linked with the
      // same mask counts as assigned but not as a changed link.
      if (link == book.links.end() || !(link->second == now)) ++st.changed_links;
      book.links[it.id] = now;

      const bool own_thickness = row.local & local_first;
      // Under a type with a build-up, a wall with its own thickness gets no layers from this
      // function. A new thickness for it is therefore refused here and left to the wall's detail.
      if (it.kind == Kind::wall && def.assembly && own_thickness &&
          !(std::abs(it.thick * 1000 - row.values[0]) <= mm_tol))
        return fail("Für " + gebaeude::component_label(it) + " den lokalen Aufbau im Wanddetail bearbeiten.");
      std::array<double, 3> eff{};
      // Bit k of the mask picks the row's own value for column k. With mask 2 the height is the
      // component's own, while width and sill come from the type.
      for (int k = 0; k < 3; ++k) eff[k] = (row.local & (1 << k)) ? row.values[k] : def.mm[k];
      const Item was = it;
      const auto present = gebaeude::item_size_mm(it);
      // Each dimension is written only beyond the tolerance; otherwise rounding alone would make
      // the exact comparison with `was` report a change.
      if (std::abs(eff[0] - present[0]) > mm_tol) {
        if (it.kind == Kind::wall)
          it.thick = eff[0] / 1000;  // the axis stays where it is
        else
          set_opening_width(it, eff[0] / 1000);
      }
      if (std::abs(eff[1] - present[1]) > mm_tol) it.height = eff[1] / 1000;
      if (it.kind != Kind::wall && std::abs(eff[2] - present[2]) > mm_tol) it.sill = eff[2] / 1000;

      bool buildup = false;
      if (it.kind == Kind::wall && def.assembly && !own_thickness) {
        auto spec = out.model.walls.find(it.id);
        const bool had = spec != out.model.walls.end();
        const auto& a = *def.assembly;
        // An existing spec is the starting point, so what the assembly does not set survives. A
        // wall without one starts from the template for the sum of the four layers.
        detail::Spec next =
            had ? spec->second
                : detail::template_spec_for_thickness(a.outside + a.insulation + a.core + a.inside);
        detail::apply_assembly_to_spec(a, next);
        if (!had || !(spec->second == next)) {
          buildup = true;
          ++st.changed_buildups;
          out.model.walls[it.id] = next;
        }
      }
      // A wall whose layers alone changed counts as well, even though the item itself is equal.
      if (!(was == it) || buildup) {
        ++st.changed;
        changed[si].ids.insert(it.id);
        if (it.kind == Kind::wall) changed_walls.ids.insert(it.id);
      }
    }
    // Openings follow the thickness of their changed host.
    if (!changed_walls.ids.empty()) {
      std::map<std::uint32_t, double> thickness;
      for (const Item& w : list)
        if (w.kind == Kind::wall && changed_walls.ids.contains(w.id)) thickness[w.id] = w.thick;
      for (Item& o : list) {
        if (o.kind == Kind::wall) continue;
        auto host = thickness.find(o.host);
        if (host == thickness.end()) continue;
        // Counted for each window with an entry of its own on a changed wall, whether or not its
        // thickness differs.
        if (o.kind == Kind::window && out.model.windows.contains(o.id)) ++st.own_window_details;
        if (o.thick != host->second) {
          o.thick = host->second;
          // Following openings add to the changed count and reach the type change check below; the
          // insert result prevents counting one twice.
          if (changed[si].ids.insert(o.id).second) ++st.changed;
        }
      }
    }
    // Face and volume deltas of the draft's own components.
    std::map<std::uint32_t, const Item*> old_by_id;
    for (const Item& it : before) old_by_id[it.id] = &it;
    for (const Item& it : list) {
      if (it.kind != def.kind || !changed[si].ids.contains(it.id)) continue;
      const Item& was = *old_by_id.at(it.id);
      if (def.kind == Kind::wall) {
        const double old_face = net_face(was, before), new_face = net_face(it, list);
        st.area_delta += new_face - old_face;
        st.volume_delta += it.thick * new_face - was.thick * old_face;
      } else {
        // Openings work against the wall: widening a 1.2 m × 1.4 m window to 1.5 m where thick is
        // 0.24 m adds 0.42 m² of face and takes 0.1008 m³ of volume.
        const double d = length_of(it) * it.height - length_of(was) * was.height;
        st.area_delta += d;
        st.volume_delta -= d * it.thick;
      }
    }
    DraftStats& t = out.total;
    t.assigned += st.assigned;
    t.with_exceptions += st.with_exceptions;
    t.changed += st.changed;
    t.changed_links += st.changed_links;
    t.dissolved += st.dissolved;
    t.changed_buildups += st.changed_buildups;
    t.own_window_details += st.own_window_details;
    t.area_delta += st.area_delta;
    t.volume_delta += st.volume_delta;
    if (holds_kind(list, def.kind)) out.storeys.push_back({s.n, st});
  }
  // Must run before the checks, which read the other storeys from the model's house.
  finish();

  if (auto ok = gebaeude::check_type_book(book, out.items, out.model.house); !ok)
    return std::unexpected(ok.error());
  if (auto deviation = ifc::find_wall_type_deviation(book, out.model.walls)) return fail(*deviation);
  if (out.model.house) {
    if (auto ok = gebaeude::validate_house(*out.model.house, out.items); !ok)
      return std::unexpected(ok.error());
  } else if (auto ok = kern::check_storey_items(out.items); !ok) {
    return std::unexpected(ok.error());
  }
  // `changed` has the same index as `storeys`, so each check gets exactly the ids altered on its
  // storey.
  for (std::size_t si = 0; si < storeys.size(); ++si) {
    const Items* list = gebaeude::model_storey_items(out.model, out.items, storeys[si].n);
    if (auto message = vergleich::check_type_change(*list, out.model, storeys[si].n, changed[si]))
      return fail(*message);
  }
  return out;
}

}  // namespace

grundlage::Result<TypeApplication> apply_type_edit(const TypeDraft& draft, const Items& working,
                                                   const projekt::Book& model) {
  auto out = apply_rows(draft, working, model);
  if (!out) return out;
  // Gets the model from before the edit to resolve the order against, and the result as the place
  // for the history note.
  if (auto ok = record_order_provenance(draft, working, model, out->model); !ok)
    return std::unexpected(ok.error());
  return out;
}

}  // namespace ortval::typen::entwurf

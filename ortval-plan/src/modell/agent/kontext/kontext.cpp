/*
 * Builds the JSON context a language model receives for one drawing order and checks the
 * operations it proposes in return. build_agent_context chooses between a single opening move, the
 * whole storey and a cut-out around the selection, and records in AgentContext which ids were
 * shown and which may be edited. check_proposal_ops needs that context and the same items: it
 * walks the operations in order against those ids, applies them to a copy and has
 * check_outside_effects compare the items that were not shown. The caller's items are never
 * modified.
 */
#include "ortval-plan/src/modell/agent/kontext/kontext.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <unordered_map>

#include "Grundlage/json/json.hpp"
#include "Grundlage/numbers/total_order.hpp"
#include "Grundlage/text/utf8.hpp"
#include "ortval-plan/src/modell/umformen/folge/folge.hpp"

namespace ortval::agent {
namespace {

namespace json = grundlage::json;
using gebaeude::Kind;
using grundlage::fail;
using grundlage::Result;

bool is_opening(Kind k) {
  return k == Kind::door || k == Kind::window;
}
bool is_point_kind(Kind k) {
  return k == Kind::light || k == Kind::air;
}

double distance_to(const Item& it, kern::Pt ref) {
  auto len = [](double x, double y) { return std::hypot(x, y); };
  if (is_point_kind(it.kind)) return len(ref.x - it.a.x, ref.y - it.a.y);
  // A circle has its centre at a and a point of its ring at b. The distance is measured to the
  // ring, so a reference at the centre is one radius away.
  if (it.kind == Kind::circle)
    return std::abs(len(ref.x - it.a.x, ref.y - it.a.y) - len(it.b.x - it.a.x, it.b.y - it.a.y));
  const double dx = it.b.x - it.a.x, dy = it.b.y - it.a.y;
  // Projects the reference onto the segment and clamps to its ends: for (0, 0) to (4, 0) and
  // reference (6, 0), t is 24 / 16 = 1.5, clamped to 1, and the distance is 2. The 1e-18 floor
  // avoids a division by zero; a segment of no length gives t = 0, the distance to a.
  double t = ((ref.x - it.a.x) * dx + (ref.y - it.a.y) * dy) / std::max(dx * dx + dy * dy, 1e-18);
  t = std::clamp(t, 0.0, 1.0);
  return len(ref.x - (it.a.x + t * dx), ref.y - (it.a.y + t * dy));
}

struct Ranked {
  double distance;
  const Item* item;
};
// Nearest first. Equal distances are ordered by id, so the cut-out does not depend on the order of
// items in the storey.
void rank(std::vector<Ranked>& list) {
  std::stable_sort(list.begin(), list.end(), [](const Ranked& l, const Ranked& r) {
    if (grundlage::numbers::total_less(l.distance, r.distance)) return true;
    if (grundlage::numbers::total_less(r.distance, l.distance)) return false;
    return l.item->id < r.item->id;
  });
}

std::string items_json(const std::vector<const Item*>& items) {
  std::string out = "[";
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i) out += ',';
    out += item_context_json(*items[i]);
  }
  return out + "]";
}

// Quotes and escapes the text through the JSON writer; the order is spliced into hand-built JSON,
// which a bare quotation mark would break.
std::string text_json(std::string_view text) {
  return json::write(json::Value(text));
}

// Items by id in one sorted array: one allocation for a whole storey instead of a node per item.
class ItemIndex {
 public:
  // Stores pointers into items, so the storey must outlive the index and must not be resized
  // meanwhile.
  explicit ItemIndex(const Items& items) {
    entries_.reserve(items.size());
    for (const Item& it : items) entries_.emplace_back(it.id, &it);
    std::sort(
        entries_.begin(), entries_.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
  }
  const Item* find(std::uint32_t id) const {
    auto it = std::lower_bound(
        entries_.begin(), entries_.end(), id, [](const auto& e, std::uint32_t v) { return e.first < v; });
    // The search yields the first entry not below id, which may belong to a larger one, hence the
    // comparison.
    return it != entries_.end() && it->first == id ? it->second : nullptr;
  }
  // For ids that must exist; a missing one throws instead of giving null.
  const Item& at(std::uint32_t id) const {
    if (const Item* it = find(id)) return *it;
    throw std::out_of_range("item id");
  }

 private:
  std::vector<std::pair<std::uint32_t, const Item*>> entries_;
};

}  // namespace

// The list is filled only for cut-outs. In the other two modes this is false for every id, and
// check_proposal_ops returns before it would ask.
bool AgentContext::editable(std::uint32_t id) const {
  return std::find(editable_ids.begin(), editable_ids.end(), id) != editable_ids.end();
}

std::string item_context_json(const Item& item) {
  return json::write(json::to_value(item));
}

// True means the item is in the cut-out, including when it was there before. On false the cut-out
// is unchanged, and callers use that as the signal to stop filling.
bool add_to_cut_out(CutOut& cut, const Item& item) {
  if (cut.ids.contains(item.id)) return true;
  if (cut.items.size() >= max_cut_out_items) return false;
  // The extra byte is the comma in the item list. With 4500 bytes used, an item of 120 costs 121
  // and is refused, as 4621 exceeds 4608.
  const std::size_t cost = item_context_json(item).size() + 1;
  if (cut.bytes + cost > max_cut_out_bytes) return false;
  cut.items.push_back(&item);
  cut.ids.insert(item.id);
  cut.bytes += cost;
  return true;
}

std::optional<std::uint32_t> free_item_id(const Items& items) {
  // n items can occupy at most n of the ids 1 to n + 1, so a table of n + 2 entries, with index 0
  // unused, is enough and larger ids can be ignored. Ids 1, 2 and 4 give 3.
  std::vector<bool> used(items.size() + 2, false);
  for (const Item& it : items)
    if (it.id < used.size()) used[it.id] = true;
  for (std::size_t id = 1; id < used.size(); ++id)
    if (!used[id]) return static_cast<std::uint32_t>(id);
  return std::nullopt;
}

Result<AgentContext> build_agent_context(const Items& items, std::optional<std::uint32_t> selection,
                                         std::string_view order_text) {
  const std::string_view order = grundlage::text::trim_white_space(order_text);
  // The limit counts code points after trimming, so an umlaut counts once although it takes two
  // bytes in UTF-8.
  const std::size_t chars = grundlage::text::code_points(order);
  if (chars < 1 || chars > 4000) return fail("Gib einen Auftrag mit 1 bis 4000 Zeichen ein.");
  const Item* selected = nullptr;
  if (selection) {
    for (const Item& it : items)
      if (it.id == *selection) {
        selected = &it;
        break;
      }
    if (!selected) return fail("Das gewählte Objekt fehlt. Wähle es erneut aus.");
  }
  if (auto ok = kern::check_storey_items(items); !ok) return std::unexpected(ok.error());
  const std::string request = text_json(order);

  if (selected && is_opening(selected->kind)) {
    // The reading has three outcomes: a refusal ends here, a recognised move gets the short
    // context below, and anything else goes on to the general contexts.
    OpeningOrderReading reading = read_opening_order(*selected, order);
    if (auto* refused = std::get_if<grundlage::Message>(&reading)) return std::unexpected(*refused);
    if (auto* move = std::get_if<OpeningMoveOrder>(&reading)) {
      AgentContext c;
      c.mode = ContextMode::opening_move;
      c.text = "{\"request\":" + request + ",\"selected\":{\"id\":" + std::to_string(selected->id) +
               ",\"kind\":\"" + (selected->kind == Kind::door ? "door" : "window") + "\"}}";
      c.shown_count = 1;
      c.opening_move_order = *move;
      return c;
    }
  }

  // Both limits must hold. 49 items go to the cut-out however short their text, and so do fewer
  // items whose text passes the byte limit; from there on a selection is required.
  if (items.size() <= max_whole_items) {
    std::vector<const Item*> all;
    for (const Item& it : items) all.push_back(&it);
    std::string text = "{\"doc\":{\"items\":" + items_json(all) + "},\"request\":" + request +
                       ",\"selected\":" + (selected ? std::to_string(selected->id) : std::string("null")) +
                       "}";
    if (text.size() <= max_context_bytes) {
      AgentContext c;
      c.text = std::move(text);
      c.mode = ContextMode::whole;
      c.shown_count = items.size();
      return c;
    }
  }
  if (!selected)
    return fail(
        "Wähle im großen Plan zuerst das betroffene Objekt aus. Die lokale KI erhält dessen Umgebung.");

  std::unordered_map<std::uint32_t, const Item*> by_id;
  by_id.reserve(items.size());
  for (const Item& it : items) by_id.emplace(it.id, &it);
  // An opening is shown with its host as the anchor, while any other selection is its own anchor.
  // The lookup throws if the host is not in the storey.
  const Item* anchor = is_opening(selected->kind) ? by_id.at(selected->host) : selected;
  // Distances are taken from the selection, not from the anchor, so a window in a long wall brings
  // in what lies near the window.
  const kern::Pt ref =
      selected->kind == Kind::circle || is_point_kind(selected->kind)
          ? selected->a
          : kern::Pt{(selected->a.x + selected->b.x) / 2, (selected->a.y + selected->b.y) / 2};
  CutOut cut;
  // The selection goes in first, ahead of everything that competes for space. When it is its own
  // anchor, the second call finds the id present and adds nothing.
  add_to_cut_out(cut, *selected);
  add_to_cut_out(cut, *anchor);

  std::vector<Ranked> hosted, neighbours;
  for (const Item& it : items) {
    // Only the anchor is left out of the ranking. A selected opening stays among the hosted items,
    // so it is counted in the totals of openings below.
    if (it.id == anchor->id) continue;
    (it.host == anchor->id ? hosted : neighbours).push_back({distance_to(it, ref), &it});
  }
  rank(hosted);
  rank(neighbours);

  // Keeps up to five places for neighbours. With five or more of them, hosted items stop at 19 of
  // the 24 places; with two, at 22.
  const std::size_t reserve = std::min<std::size_t>(neighbours.size(), 5);
  for (const Ranked& h : hosted) {
    if (cut.items.size() >= max_cut_out_items - reserve) break;
    if (!add_to_cut_out(cut, *h.item)) break;
  }
  std::size_t shown_openings = 0;
  for (const Ranked& h : hosted) shown_openings += cut.ids.contains(h.item->id);
  // The anchor may be edited only if every item it hosts is shown, because changing it could
  // affect openings the model cannot see. A wall with 30 openings shows at most 18 of them and
  // stays locked, while those 18 can be edited.
  const bool all_openings = shown_openings == hosted.size();
  // Collected before the neighbours are added, which makes them visible to the model but not
  // editable.
  std::vector<std::uint32_t> editable;
  for (const Item* it : cut.items)
    if (it->id != anchor->id || all_openings) editable.push_back(it->id);
  if (editable.empty())
    return fail(
        "Die Wand hat zu viele Öffnungen für eine vollständige Bearbeitung. Wähle ein Fenster oder eine "
        "Tür direkt aus.");

  for (const Ranked& n : neighbours) {
    if (cut.items.size() >= max_cut_out_items) break;
    // A hosted neighbour needs its host in the cut-out first, so no opening appears without its
    // wall. Filling ends at the first item that does not fit, even if a smaller one further away
    // would.
    if (n.item->host != 0 && !add_to_cut_out(cut, *by_id.at(n.item->host))) break;
    if (!add_to_cut_out(cut, *n.item)) break;
  }

  json::Array editable_json;
  for (std::uint32_t id : editable) editable_json.emplace_back(static_cast<std::uint64_t>(id));
  const auto free = free_item_id(items);
  const bool wall_anchor = anchor->kind == Kind::wall;
  // Tells the model that it sees only a part: shown against total, and shown_openings against
  // openings. The wall entry is null when the anchor is of another kind.
  json::Object scope{
      {"editable", std::move(editable_json)},
      {"free_id", free ? json::Value(static_cast<std::uint64_t>(*free)) : json::Value(nullptr)},
      {"mode", "selection"},
      {"openings", static_cast<std::uint64_t>(hosted.size())},
      {"partial", true},
      {"shown", static_cast<std::uint64_t>(cut.items.size())},
      {"shown_openings", static_cast<std::uint64_t>(shown_openings)},
      {"total", static_cast<std::uint64_t>(items.size())},
      {"wall", wall_anchor ? json::Value(static_cast<std::uint64_t>(anchor->id)) : json::Value(nullptr)}};
  std::string text = "{\"doc\":{\"items\":" + items_json(cut.items) + "},\"request\":" + request +
                     ",\"scope\":" + json::write(json::Value(std::move(scope))) +
                     ",\"selected\":" + std::to_string(selected->id) + "}";
  if (text.size() > max_context_bytes)
    return fail("Bitte kürze den Auftrag. Der Ausschnitt bleibt unverändert.");
  AgentContext c;
  c.text = std::move(text);
  c.mode = wall_anchor ? ContextMode::wall_cut_out : ContextMode::cut_out;
  c.anchor_id = anchor->id;
  c.shown_ids = std::move(cut.ids);
  c.editable_ids = std::move(editable);
  // Only the id set was moved out of the cut-out; its item list is still intact and gives the
  // count.
  c.shown_count = cut.items.size();
  return c;
}

// Keeps number and order of the operations, since later ones may refer to items that earlier ones
// create.
std::vector<kern::Op> edit_ops(const std::vector<Op>& ops) {
  std::vector<kern::Op> edit;
  edit.reserve(ops.size());
  for (const Op& op : ops)
    std::visit(
        [&](const auto& o) {
          using T = std::decay_t<decltype(o)>;
          if constexpr (std::is_same_v<T, Add>) edit.push_back(kern::AddOp{o.item});
          if constexpr (std::is_same_v<T, Set>) edit.push_back(kern::SetOp{o.item});
          if constexpr (std::is_same_v<T, Move>) edit.push_back(kern::MoveOp{o.id, o.dx, o.dy});
          if constexpr (std::is_same_v<T, Delete>) edit.push_back(kern::DeleteOp{o.id});
        },
        static_cast<const std::variant<Add, Set, Move, Delete>&>(op));
  return edit;
}

Result<Items> apply_agent_ops(const Items& items, const std::vector<Op>& ops) {
  return kern::apply_item_ops(items, edit_ops(ops));
}

// Requires each item that was not shown to be present in the result with identical geometry, host
// and kind. The comparison is exact, without tolerance. Items that exist only in the result are
// not looked at.
Result<void> check_outside_effects(const AgentContext& context, const Items& items, const Items& result) {
  std::optional<ItemIndex> after;                         // built only once an item is not at its old place
  auto same = [](double a, double b) { return a == b; };  // NaN never equals
  for (std::size_t i = 0; i < items.size(); ++i) {
    const Item& before = items[i];
    if (context.shown_ids.contains(before.id)) continue;
    const Item* now = nullptr;
    // Items normally keep their position, which makes this a plain comparison. Deleting an early
    // item shifts the later ones, and the index then finds them by id.
    if (i < result.size() && result[i].id == before.id) {
      now = &result[i];
    } else {
      if (!after) after.emplace(result);
      now = after->find(before.id);
    }
    if (!now || !same(now->a.x, before.a.x) || !same(now->a.y, before.a.y) || !same(now->b.x, before.b.x) ||
        !same(now->b.y, before.b.y) || !same(now->thick, before.thick) || !same(now->height, before.height) ||
        !same(now->sill, before.sill) || now->host != before.host || now->back_swing != before.back_swing ||
        now->kind != before.kind)
      return fail(
          "Die Änderung würde weitere Bauteile außerhalb des Ausschnitts betreffen. Wähle den Anschluss "
          "direkt aus oder bearbeite ihn im Plan.");
  }
  return {};
}

// On success the operations come back unchanged; the applied copies serve only for checking. In
// whole mode applying them without error is enough, as nothing was hidden from the model.
Result<std::vector<Op>> check_proposal_ops(const AgentContext& context, const Items& items,
                                           const std::vector<Op>& ops) {
  if (context.mode == ContextMode::opening_move)
    return fail("Für diese Öffnung wird nur ein einzelner Versatz geprüft.");
  if (context.mode == ContextMode::whole) {
    auto applied = apply_agent_ops(items, ops);
    if (!applied) return std::unexpected(applied.error());
    return ops;
  }
  struct Entry {
    Kind kind;
    std::uint32_t host;
  };
  const ItemIndex existing(items);
  // The items a step may refer to at its point in the list. It starts with the editable ones and
  // follows the additions, changes and deletions step by step.
  std::unordered_map<std::uint32_t, Entry> available;
  for (std::uint32_t id : context.editable_ids) available[id] = {existing.at(id).kind, existing.at(id).host};
  // The anchor wall is listed even when locked, so that new openings can name it as host. Changing
  // the wall itself still fails the editable test below.
  if (context.mode == ContextMode::wall_cut_out)
    available[context.anchor_id] = {existing.at(context.anchor_id).kind, existing.at(context.anchor_id).host};
  std::set<std::uint32_t> created;
  bool moves_walls = false;
  for (std::size_t i = 0; i < ops.size(); ++i) {
    const std::string step = "Schritt " + std::to_string(i + 1) + " – ";
    std::optional<std::uint32_t> target;
    const Item* item = nullptr;
    bool add = false;
    if (auto* o = std::get_if<Add>(&ops[i])) item = &o->item, add = true;
    if (auto* o = std::get_if<Set>(&ops[i])) item = &o->item, target = o->item.id;
    if (auto* o = std::get_if<Move>(&ops[i])) target = o->id;
    if (auto* o = std::get_if<Delete>(&ops[i])) target = o->id;
    if (target) {
      const std::uint32_t t = *target;
      // Two separate conditions: the target must still exist at this step, and it must be editable
      // or created by this same list.
      if (!available.contains(t) || !(context.editable(t) || created.contains(t))) {
        if (context.mode == ContextMode::wall_cut_out && t == context.anchor_id && !context.editable(t))
          return fail(
              "Diese Wand hat weitere Öffnungen außerhalb des Ausschnitts. Ändere einzelne Öffnungen oder "
              "bearbeite die Wand im Plan.");
        return fail(step + "Objekt " + std::to_string(t) +
                    " ist im Ausschnitt nicht bearbeitbar. Wähle das gewünschte Objekt direkt aus.");
      }
      if (std::holds_alternative<Move>(ops[i])) {
        // A wall created in this list is not found here and does not count as moved; this concerns
        // walls that were there before.
        const Item* e = existing.find(t);
        moves_walls = moves_walls || (e && e->kind == Kind::wall);
        continue;
      }
      if (std::holds_alternative<Delete>(ops[i])) {
        // Hosted items go along with their host: after wall 3 is deleted, a later step that moves
        // its door 7 is refused.
        std::erase_if(available, [&](const auto& kv) { return kv.first == t || kv.second.host == t; });
        continue;
      }
    }
    // Moves and deletions have left the loop pass by now, so item is set. An added or changed
    // opening needs a wall available at this step: adding wall 9 and then a door with host 9
    // passes, the reverse order does not.
    if (is_opening(item->kind)) {
      auto h = available.find(item->host);
      if (item->host == 0 || h == available.end() || h->second.kind != Kind::wall)
        return fail(
            step + "Bezugswand " + std::to_string(item->host) +
            " ist im Ausschnitt nicht verfügbar. Gib die Wand-ID ausdrücklich an oder lege die Wand zuerst "
            "mit eigener ID an.");
    }
    if (!add) moves_walls = moves_walls || item->kind == Kind::wall;
    // Id 0 means none was given, so no later step can refer to this item and there is nothing to
    // record.
    if (add && item->id == 0) continue;
    if (add) {
      // Checked against the whole storey, so an id used outside the cut-out is refused too. An id
      // created in this list stays taken even after a later deletion.
      if (existing.find(item->id) || created.contains(item->id))
        return fail(step + "Kennung " + std::to_string(item->id) +
                    " ist belegt. Für neue Objekte id 0 oder die angebotene freie ID verwenden.");
      created.insert(item->id);
    }
    // A change may alter kind or host, so later steps are judged by the new values.
    available[item->id] = {item->kind, item->host};
  }
  auto applied = apply_agent_ops(items, ops);
  if (!applied) return std::unexpected(applied.error());
  if (auto ok = check_outside_effects(context, items, *applied); !ok) return std::unexpected(ok.error());
  // Changed or moved walls can carry dependent geometry along. The operations are run a second
  // time with that update, and its result must leave the items outside the cut-out untouched as
  // well.
  if (moves_walls) {
    auto carried = umformen::update_dependent_geometry(items, edit_ops(ops), true);
    if (!carried) return std::unexpected(carried.error());
    if (auto ok = check_outside_effects(context, items, *carried); !ok) return std::unexpected(ok.error());
  }
  return ops;
}

}  // namespace ortval::agent

/*
 * Carries a wall build-up from a detail draft into a type draft and later into the model's
 * history. type_draft_from_detail accepts an order that changes the layers alone, opens a draft
 * through begin_type_edit and keeps a copy of the order in it. When the type is applied,
 * record_order_provenance resolves that order with the type's final assembly and takes over the
 * resulting note.
 */
#include "ortval-plan/src/modell/typen/entwurf/order.hpp"

#include <algorithm>
#include <cstdio>

#include "ortval-plan/src/modell/aufbau/wall_build_up.hpp"
#include "ortval-plan/src/modell/detail/uebernahme/adopt.hpp"

namespace ortval::typen::entwurf {
namespace {

using gebaeude::Items;
using grundlage::fail;

constexpr std::size_t labels_per_line = 24;

// Pads to at least two digits: 7 becomes "07", 123 stays "123".
std::string two_digits(std::uint32_t id) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02u", id);
  return buf;
}
std::string wall_label(std::uint32_t id) {
  return "W-" + two_digits(id);
}

// The storey of the order's wall: its slab context names it; storey 0 without a building.
std::uint64_t order_storey(const detail::DetailDraft& order) {
  return order.plate ? order.plate->storey : 0;
}

// Id and storey must both match. The result points into draft.rows, or is null when the wall has
// no row there.
const DraftRow* source_row(const TypeDraft& draft, const detail::DetailDraft& order) {
  for (const DraftRow& r : draft.rows)
    if (r.item.id == order.basis.id && r.storey == order_storey(order)) return &r;
  return nullptr;
}

}  // namespace

grundlage::Result<TypeDraft> type_draft_from_detail(const detail::DetailDraft& order, const Items& items,
                                                    const projekt::Book& model) {
  const detail::Basis& b = order.basis;
  if (b.id != b.wall || order.floor_target) return fail("Für den Typ ein Wanddetail wählen.");
  const auto link = model.types.links.find(b.wall);
  const bool follows = link != model.types.links.end();
  // With the first local bit set the wall would not take the type's layers, so its order cannot
  // stand for the type.
  if (follows && (link->second.local & local_first))
    return fail(
        "Die Wand hat eine eigene Dicke oder einen eigenen Aufbau. Für eine gemeinsame Änderung zuerst eine "
        "Wand "
        "ohne diese Ausnahme wählen.");
  const detail::Assembly a = detail::assembly_from_spec(order.current);
  // Putting only the new layers onto the base must reproduce the current spec; any remainder is a
  // change a type cannot carry. A result equal to the base means no layer changed.
  detail::Spec check = order.base;
  detail::apply_assembly_to_spec(a, check);
  if (!(check == order.current) || check == order.base)
    return fail(
        "Für den gemeinsamen Typ nur Wandlagen, Baustoff oder Fensterlage ändern. Boden und Sockel separat "
        "prüfen.");
  // Run only as a check; its result is dropped, as the draft makes the change later.
  if (auto adopted = detail::resolve_detail(order, items, model); !adopted)
    return std::unexpected(adopted.error());

  TypeDraft draft = begin_type_edit(items,
                                    model,
                                    gebaeude::Kind::wall,
                                    follows ? std::optional(link->second.source) : std::nullopt,
                                    b.wall);
  // The type gets its first build-up here. Walls whose stored layers differ from the source wall's
  // former ones become local, so that applying the type does not overwrite them.
  if (!draft.definition.assembly) {
    const detail::Assembly before = detail::assembly_from_spec(order.base);
    for (DraftRow& r : draft.rows) {
      if (r.local & local_first) {
        // apply_rows demands the present thickness from such rows once the type has a build-up.
        r.values[0] = r.item.thick * 1000;
        continue;
      }
      auto own = model.walls.find(r.item.id);
      if (own != model.walls.end() && !(detail::assembly_from_spec(own->second) == before))
        r.local |= local_first;
    }
  }
  // Set after begin_type_edit, so a new type's rows were marked by the wall's old dimensions and
  // include its equals from before the change.
  draft.definition.mm[0] = typen::aufbau::assembly_layer_sum(a);
  draft.definition.assembly = a;
  draft.order = order;
  return draft;
}

grundlage::Result<void> record_order_provenance(const TypeDraft& draft, const Items& items,
                                                const projekt::Book& model, projekt::Book& result) {
  if (!draft.order) return {};
  const Definition& def = draft.definition;
  if (!def.assembly || draft.dissolve || def.kind != gebaeude::Kind::wall)
    return fail("Den vorgeschlagenen Aufbau im Typ belassen oder zum Detail zurückkehren.");
  const std::uint32_t w = draft.order->basis.id;
  const DraftRow* row = source_row(draft, *draft.order);
  // The source wall has to take the type's layers itself, or the note would record a change it
  // never received.
  if (!row || !row->marked || (row->local & local_first))
    return fail("Die Ausgangswand " + wall_label(w) + " muss den Aufbau des Typs erhalten.");

  detail::DetailDraft copy = *draft.order;
  detail::apply_assembly_to_spec(*def.assembly, copy.current);
  if (*def.assembly == detail::assembly_from_spec(copy.base))
    return fail("Gegenüber dem Ausgangsdetail hat sich kein Aufbau geändert.");
  // Marks the order as edited when the type's layers were altered after it was handed over.
  if (!(copy.current == draft.order->current)) copy.edited = true;
  auto adopted = detail::resolve_detail(copy, items, model);
  if (!adopted) return std::unexpected(adopted.error());
  if (adopted->model.history.empty()) return fail("Nachweis des Entwurfs fehlt.");
  // The order is resolved against the model from before the edit for this last note alone; the
  // rest of that result is discarded.
  detail::Note note = std::move(adopted->model.history.back());

  std::vector<std::string> labels;
  for (const DraftRow& r : draft.rows)
    if (r.marked && !(r.local & local_first)) labels.push_back(wall_label(r.item.id));
  note.origin.insert(
      note.origin.begin(),
      "Typ W-T" + two_digits(draft.number) + " · " + draft.name + " · Ausgangswand " + wall_label(w));
  // 50 walls give lines of 24, 24 and 2 labels.
  for (std::size_t i = 0; i < labels.size(); i += labels_per_line) {
    std::string line;
    for (std::size_t k = i; k < std::min(labels.size(), i + labels_per_line); ++k)
      line += (k > i ? ", " : "") + labels[k];
    note.origin.push_back(std::move(line));
  }
  note.changes.insert(note.changes.begin(),
                      "Gemeinsamer Aufbau · " + draft.name + " · " + std::to_string(labels.size()) +
                          (labels.size() == 1 ? " Wand" : " Wände"));
  // Drops entries from the front, the oldest, so that the history holds exactly the maximum after
  // the push; a full one loses one entry.
  if (result.history.size() >= detail::max_history_notes)
    result.history.erase(result.history.begin(),
                         result.history.begin() + static_cast<std::ptrdiff_t>(result.history.size() -
                                                                              detail::max_history_notes + 1));
  result.history.push_back(std::move(note));
  return {};
}

std::string order_title(const TypeDraft& draft) {
  if (!draft.order) return {};
  const detail::Spec& proposal = draft.order->suggested ? *draft.order->suggested : draft.order->current;
  std::string title = std::string(draft.order->ai ? "KI-Vorschlag" : "Manueller Entwurf") + " · " +
                      wall_label(draft.order->basis.wall);
  // A draft without a build-up also counts as having left the proposal.
  const bool left_proposal =
      !draft.definition.assembly || !(*draft.definition.assembly == detail::assembly_from_spec(proposal));
  if (left_proposal || draft.order->edited) title += " · korrigiert";
  return title;
}

}  // namespace ortval::typen::entwurf
